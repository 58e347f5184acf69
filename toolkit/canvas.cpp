/*
 * Draws lines and frames with the caller's painter, whose pen and brush stay changed afterwards.
 */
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

void Canvas::Frame(int x, int y, int width, int height, uint32_t rgb, int thickness) {
    // Each pass draws a ring one pixel further in; a 5 by 5 frame ends at i = 2, its centre pixel.
    for (int i = 0; i < thickness && 2 * i < width && 2 * i < height; ++i) {
        int left = x + i, top = y + i, right = x + width - 1 - i, bottom = y + height - 1 - i;
        Line(left, top, right, top, rgb);
        Line(left, bottom, right, bottom, rgb);
        Line(left, top, left, bottom, rgb);
        Line(right, top, right, bottom, rgb);
    }
}

}  // namespace ui
