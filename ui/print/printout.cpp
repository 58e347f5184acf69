/*
 * Sets text lines in a monospace font on a paged device, either a PDF writer over a memory buffer
 * or a printer. Both entry points go through LayOutAndPaint, which fits the font to the column
 * count, builds the page from that font and then draws. The order matters because a roll's length
 * follows from the font's line height. A failed step leaves `done` false and sets an error text
 * for the operator.
 */
#include "ui/print/printout.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include "foundation/cp1251.h"
#include "resources/texts.h"

namespace ui {
namespace {

constexpr double kMarginMm = 2.0;
constexpr double kPointsPerMm = 72.0 / 25.4;

QString Line(const std::string& text) {
    return QString::fromStdString(cp1251::ToUtf8(text));
}

// The font whose `columns` characters fill the printable width of the page; a line is its height.
QFont FontFor(QPaintDevice& device, double printableMm, int columns) {
    QFont font("DejaVu Sans Mono");
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(10.0);
    QFontMetricsF metrics(font, &device);
    // The printable width in device dots: 76 mm at 300 dpi is about 898.
    const double wanted = printableMm * device.logicalDpiX() / 25.4;
    // Measures a full row; a count below 1 is taken as 1, so the division below has a width to
    // divide by.
    const double advance = metrics.horizontalAdvance(QString(columns > 0 ? columns : 1, 'M'));
    // Width is taken as proportional to size: a row half as wide as wanted at 10 points gets 20.
    font.setPointSizeF(10.0 * wanted / advance);
    return font;
}

double PrintableMm(int widthMm) {
    // Widths other than 58 and 80 count as A4. The margin comes off both sides, so 58 leaves 54.
    return (widthMm == 58 || widthMm == 80 ? widthMm : 210) - 2 * kMarginMm;
}

// The page: a roll as wide as its paper and as long as the lines need in `font`, or A4.
QPageLayout PageFor(QPaintDevice& device, const QFont& font, std::size_t lines, int widthMm) {
    const QMarginsF margins(kMarginMm, kMarginMm, kMarginMm, kMarginMm);
    if (widthMm != 58 && widthMm != 80)
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                           QPageLayout::Millimeter);
    QFontMetricsF metrics(font, &device);
    const double lineMm = metrics.lineSpacing() * 25.4 / device.logicalDpiY();
    // Allows one line more than there are: 20 lines of 4 mm give 4 + 84 = 88 mm.
    const double length = 2 * kMarginMm + lineMm * static_cast<double>(lines + 1);
    return QPageLayout(
        QPageSize(QSizeF(widthMm, length), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, margins, QPageLayout::Millimeter);
}

// Sets the lines on the device's pages from the top, a new page when one is full.
bool Paint(QPagedPaintDevice& device, const std::vector<std::string>& lines, const QFont& font) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setFont(font);
    QFontMetricsF metrics(font, &device);
    const double step = metrics.lineSpacing();
    const double bottom = painter.viewport().height();
    // drawText places the baseline, so the first one sits an ascent below the top edge.
    double y = metrics.ascent();
    for (const std::string& line : lines) {
        // Tests the descent too, so a line that would be cut at the bottom moves whole to the next
        // page.
        if (y + metrics.descent() > bottom) {
            device.newPage();
            y = metrics.ascent();
        }
        painter.drawText(QPointF(0, y), Line(line));
        y += step;
    }
    return painter.end();
}

// Lays the lines out on the device and paints them.
bool LayOutAndPaint(QPagedPaintDevice& device, const std::vector<std::string>& lines, int columns,
                    int widthMm) {
    const QFont font = FontFor(device, PrintableMm(widthMm), columns);
    // Must come before Paint, since the first page takes its size when painting begins.
    if (!device.setPageLayout(PageFor(device, font, lines.size(), widthMm))) return false;
    return Paint(device, lines, font);
}

}  // namespace

PrintedOut PdfOfLines(const std::vector<std::string>& lines, int columns, int widthMm) {
    PrintedOut out;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read.
        QPdfWriter pdf(&buffer);
        pdf.setCreator("kolvaro");
        pdf.setResolution(300);
        out.done = LayOutAndPaint(pdf, lines, columns, widthMm);
    }
    if (!out.done) {
        out.error = res::kPdfNotMade;
        return out;
    }
    out.pdf = buffer.data().toStdString();
    return out;
}

PrintedOut PrintLines(const std::vector<std::string>& lines, int columns, int widthMm,
                      const std::string& printer) {
    PrintedOut out;
    const QString name = QString::fromStdString(printer);
    if (QPrinterInfo::printerInfo(name).isNull()) {
        out.error = res::kNoSuchPrinter;
        return out;
    }
    QPrinter device(QPrinter::HighResolution);
    device.setPrinterName(name);
    device.setDocName("kolvaro");
    // Keeps the painter's origin at the corner of the printable area, from which Paint counts.
    device.setFullPage(false);
    if (!device.isValid()) {
        out.error = res::kPrinterUnusable;
        return out;
    }
    out.done = LayOutAndPaint(device, lines, columns, widthMm);
    if (!out.done) out.error = res::kPrinterRefused;
    return out;
}

}  // namespace ui
