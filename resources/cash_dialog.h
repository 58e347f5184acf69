// Form 132, the cash dialog: the three money totals, the amount to put in or take out, and the
// choice between the two. 116 x 128 dialog units, no caption, no border.
#pragma once

#include "toolkit/layout.h"

namespace res {

ui::DialogTemplate CashDialogLayout();

}  // namespace res
