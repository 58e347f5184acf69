// Editor mode: the state in which prices are corrected in place in the goods list and stock and
// sold counts from it without typing the password again. It locks adding to the order, cash
// collection, the price reset and the goods import and export; income, refund, paying,
// cancelling and changing the order still work. It is off at every start and never saved.
#pragma once

#include "app/till.h"

// Switches editor mode on when the typed number is the operator password (kDone); otherwise it
// stays off.
Status SwitchEditorOn(TTill& till, double typedPassword);
// Switches it off, without a question.
void SwitchEditorOff(TTill& till);
