/*
 * Turns dialog units into pixels by way of a font: point size and scale give a font, the font
 * gives its base units, and these multiply the dialog units. DialogFont reads the shared scale on
 * each call, so a font made before SetDisplayScale keeps its old size. ScaleToFit tries scales of
 * its own and leaves the shared one alone.
 */
#include "toolkit/metrics.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

double g_scale = 2.5;

QFont FontAtScale(int points, double scale) {
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    // Points at 96 dots per inch, scaled.
    font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0 * scale)));
    return font;
}

}  // namespace

double DisplayScale() {
    return g_scale;
}

void SetDisplayScale(double scale) {
    // Zero, a negative number and NaN all fail the test and give 1.0.
    g_scale = scale > 0 ? scale : 1.0;
}

double ScaleToFit(QSize area, int widthUnits, int heightUnits) {
    auto size = [&](double scale) {
        return DialogUnitsToPixels(BaseUnits(FontAtScale(8, scale)), 0, 0, widthUnits, heightUnits)
            .size();
    };
    // Sizes grow about in proportion with the scale; the font's whole pixels decide the last
    // steps, walked down from a little above the estimate.
    QSize one = size(1.0);
    if (one.isEmpty()) return 1.0;
    double scale = std::min(static_cast<double>(area.width()) / one.width(),
                            static_cast<double>(area.height()) / one.height());
    // A ratio of 2.37 is cut to 2.35, and the walk down starts at 3.35, twenty steps higher.
    scale = std::floor(scale * 20) / 20 + 1.0;
    while (scale > 1.0) {
        QSize at = size(scale);
        if (at.width() <= area.width() && at.height() <= area.height()) break;
        scale -= 0.05;
    }
    return std::max(scale, 1.0);
}

QFont DialogFont(int points) {
    return FontAtScale(points, g_scale);
}

QSize BaseUnits(const QFont& font) {
    QFontMetrics metrics(font);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters over 26 give twice the average width, which is then halved with rounding: an
    // advance of 390 gives 15, then 8.
    int width = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return QSize(width, metrics.height());
}

QRect DialogUnitsToPixels(QSize base, int x, int y, int width, int height) {
    // Adding half the divisor rounds to nearest: 7 units on a base width of 9 give (63 + 2) / 4 =
    // 16.
    auto px = [](int units, int b, int div) { return (units * b + div / 2) / div; };
    return QRect(px(x, base.width(), 4), px(y, base.height(), 8), px(width, base.width(), 4),
                 px(height, base.height(), 8));
}

QRect DialogUnitsToPixels(int x, int y, int width, int height) {
    return DialogUnitsToPixels(BaseUnits(), x, y, width, height);
}

}  // namespace ui
