// The rule by which every password prompt of the till checks what the operator typed. The
// operator types the password as a number; the number, taken as a signed 32-bit whole number (a
// fraction dropped toward zero), is written as decimal text (a minus sign when negative, no
// leading zeros), and that text must match the password of the settings "Kolvaro". So 0905 passes
// for 905, and a stored password that begins with a zero can never be typed (the build refuses
// such a default).
#pragma once

#include "app/settings.h"

// The decimal text that a typed number stands for.
TString TypedPasswordText(double typed);

// Whether the typed number is the operator password of `settings`.
bool CheckTypedPassword(const TSettings& settings, double typed);
// The same against the settings "Kolvaro", opened for the check; settings that cannot be opened
// fail it.
bool CheckTypedPassword(double typed);
