#include "toolkit/canvas.h"

#include <QPainter>

namespace ui {

void Canvas::Line(int x0, int y0, int x1, int y1, uint32_t rgb) {
    QPen pen(ColorOf(rgb));
    pen.setWidth(1);
    pen.setCosmetic(true);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawLine(x0, y0, x1, y1);
}

}  // namespace ui
