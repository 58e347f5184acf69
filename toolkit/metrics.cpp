#include "toolkit/metrics.h"

#include <QFontMetrics>
#include <cmath>

namespace ui {
namespace {

double g_scale = 2.5;

}  // namespace

double DisplayScale() {
    return g_scale;
}

void SetDisplayScale(double scale) {
    g_scale = scale > 0 ? scale : 1.0;
}

QFont DialogFont(int points) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    // Points at 96 dots per inch, scaled.
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0 * g_scale)));
    return font;
}

QSize BaseUnits(const QFont& font) {
    QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int width = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return QSize(width, metrics.height());
}

QRect DialogUnitsToPixels(QSize base, int x, int y, int width, int height) {
    auto px = [](int units, int b, int div) { return (units * b + div / 2) / div; };
    return QRect(px(x, base.width(), 4), px(y, base.height(), 8), px(width, base.width(), 4),
                 px(height, base.height(), 8));
}

QRect DialogUnitsToPixels(int x, int y, int width, int height) {
    return DialogUnitsToPixels(BaseUnits(), x, y, width, height);
}

}  // namespace ui
