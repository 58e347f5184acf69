// Form 102, the main window: 160 x 179 dialog units, no caption, no border.
#pragma once

#include "toolkit/layout.h"
#include "toolkit/menu.h"

namespace res {

ui::DialogTemplate MainDialogLayout();
// The three pop-ups of menu 130, numbered 0 to 2.
const ui::MenuSpec& MainMenuPopup(int index);

}  // namespace res
