// Dialog units to pixels. A dialog unit is a quarter of the dialog font's average character width
// horizontally and an eighth of its height vertically; the dialog font is the handheld's 8-point
// font scaled by the display factor, so the whole window keeps the handheld's proportions.
#pragma once

#include <QFont>
#include <QRect>

namespace ui {

// The factor by which the handheld's layout is scaled up; 2.5 makes the 160 x 179 unit main
// window about 570 x 720 pixels, comfortable on a 1920 x 1080 desktop.
double DisplayScale();
void SetDisplayScale(double scale);

QFont DialogFont();
// Average character width and height of the dialog font, in pixels.
QSize BaseUnits();
QRect DialogUnitsToPixels(int x, int y, int width, int height);

}  // namespace ui
