// Forms 131, 134 and 135 (a number under a prompt, with "+" and "-" and, in 134 and 135, a second
// field) and form 133 (the payment of an order): borderless, in Tahoma 11.
#pragma once

#include "toolkit/layout.h"

namespace res {

// Form 131, 134 or 135; any other number gives form 131.
ui::DialogTemplate CountDialogLayout(int form);
ui::DialogTemplate PaymentDialogLayout();

}  // namespace res
