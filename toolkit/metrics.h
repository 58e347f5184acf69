// Dialog units to pixels. A dialog unit is a quarter of the dialog font's average character width
// horizontally and an eighth of its height vertically. Each dialog template names its font and
// size; the font is the handheld's at that size scaled by the display factor, so every window
// keeps the handheld's proportions. DejaVu Sans, which has Cyrillic glyphs and is on every Debian
// desktop, stands in for whatever family the template names.
#pragma once

#include <QFont>
#include <QRect>

namespace ui {

// The factor by which the handheld's layout is scaled up; 2.5 makes the 160 x 179 unit main
// window about 570 x 720 pixels, comfortable on a 1920 x 1080 desktop.
double DisplayScale();
void SetDisplayScale(double scale);

// The largest scale (in steps of 0.05, at least 1) at which a template of `widthUnits` x
// `heightUnits` dialog units of the 8-point font fits `area`: the kiosk's whole screen, or the
// room a desktop leaves a window.
double ScaleToFit(QSize area, int widthUnits, int heightUnits);

// The stand-in font of a template's font of `points` points (8 is the main window's).
QFont DialogFont(int points = 8);
// Average character width and height of a font, in pixels.
QSize BaseUnits(const QFont& font = DialogFont());
QRect DialogUnitsToPixels(QSize baseUnits, int x, int y, int width, int height);
// In the units of the 8-point font.
QRect DialogUnitsToPixels(int x, int y, int width, int height);

}  // namespace ui
