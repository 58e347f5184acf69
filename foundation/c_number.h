// Numbers read and written by the C library's rules, the same whatever the locale: the decimal
// point is always ".", there are no thousands marks. These stand for the "text to double" and
// "%.*g" of the dialogs and of the sum, as opposed to the till's own number text
// (foundation/number_text.h), which skips every non-digit.
//
// A text that reads as infinite or as not a number ("inf", "nan", "1e400") is no number here: an
// amount that is not finite must never reach a total.
#pragma once

#include <cstdint>

#include "foundation/tstring.h"

// The leading part of the text that reads as a decimal number: spaces and tabs, an optional sign,
// digits with an optional "." and fraction, an optional exponent. 0 when no number leads the
// text, or when it is beyond a double's range.
double LeadingNumber(const char* text);

// Whether the whole text, spaces and tabs around it aside, is one such number; the number goes
// to `value` only then.
bool ReadNumber(const char* text, double& value);

// A number as the operator types it into a field: ReadNumber's rules, with a "," read as the
// decimal point, as a Russian keypad types it ("10,50" is 10.5). A text that holds more than one
// separator ("1,234.50", "1,2,3") is no number: nothing after a separator is ever dropped.
bool ReadTypedNumber(const char* text, double& value);

// Whether the whole text, spaces and tabs around it aside, is an optional sign and decimal digits
// within the signed 32-bit range; the number goes to `value` only then.
bool ReadWholeNumber(const char* text, int32_t& value);

// The number as "%.*g" writes it with the given precision (1 to 17): 1.0 gives "1", 0.1 + 0.2
// with 15 gives "0.3", 1e20 gives "1e+20". A value that is not finite gives "0".
TString NumberText(double value, int precision);
