// Form 102, the main window: 160 x 179 dialog units, no caption, no border (the program gives it
// a caption and a border on a desktop, where it may be made larger); the status line and the
// search field are the program's own.
#pragma once

#include "toolkit/layout.h"
#include "toolkit/menu.h"

namespace res {

ui::DialogTemplate MainDialogLayout();

// The search field over the goods list (kSearchEdit) takes this much of the list's top while it
// shows: the list's place with it and without it, in dialog units.
inline constexpr int kSearchHeight = 12;
struct UnitRect {
    int x, y, width, height;
};
inline constexpr UnitRect kGoodsListPlace{1, 13, 156, 103};
inline constexpr UnitRect kGoodsListUnderSearch{1, 13 + kSearchHeight, 156, 103 - kSearchHeight};
// The three pop-ups of menu 130, numbered 0 to 2.
const ui::MenuSpec& MainMenuPopup(int index);

}  // namespace res
