// The two formatters that fill a TString. Both empty the target first and append the produced
// text, so a failed call leaves the target empty.
//
// Format: a printf subset. Flags "+" and " " set a sign character, "-" and "0" are ignored,
//   widths are read and ignored ("*" skips an argument), "l"/"L" 32 bits, "h" 16 bits; conversions
//   d i u x X s c %. An unknown conversion letter stays as ordinary text. No padding is ever added.
//   Returns 1 when the text is not empty, else 0.
//
// FormatEx: the till's own directives, "%" [+] [?] [width] [.precision] [B|O|X|x] letter with the
//   letters L (32-bit), I (low 16 bits), C (low 8 bits; a character without a base), s (text; with
//   X/x a hex dump of `width` bytes), S (UTF-16 text), F/f (nothing). Numbers are never padded,
//   which is why two-digit fields are written "0%L". Any other letter fails the whole call.
//   Returns the produced length, 0 for an empty text or an invalid format.
//
// Every numeric argument takes one int-sized slot; texts are const char* (S: const char16_t*).
#pragma once

#include "foundation/tstring.h"

int Format(TString& target, const char* format, ...);
int FormatEx(TString& target, const char* format, ...);
