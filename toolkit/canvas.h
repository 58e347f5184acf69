// Drawing over a control after it has painted itself: one-pixel lines and frames in a colour.
#pragma once

#include <QColor>
#include <cstdint>

class QPainter;

namespace ui {

// 0x00RRGGBB
constexpr uint32_t Rgb(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

inline QColor ColorOf(uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

class Canvas {
  public:
    explicit Canvas(QPainter& painter) : m_painter(painter) {}
    // A one-pixel line from (x0, y0) to (x1, y1), both ends included.
    void Line(int x0, int y0, int x1, int y1, uint32_t rgb);
    // A frame `thickness` pixels wide just inside the rectangle.
    void Frame(int x, int y, int width, int height, uint32_t rgb, int thickness);

  private:
    QPainter& m_painter;
};

}  // namespace ui
