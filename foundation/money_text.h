// The money text: how every amount is shown, exported and read back. The whole part, ".", and two
// cent digits truncated (never rounded); a negative amount is "-" and the text of its magnitude.
// The till shows and exports amounts through MoneyText, which nudges the amount by 0.001 first;
// the office reads the exported text back as whole cents.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/tstring.h"

// The money text of an amount. A magnitude beyond 9.2e18 (past the 64-bit range of the whole
// part) is shown as 9.2e18; one that is not finite as 0.
TString MoneyAmountText(double amount);
// What every display of an amount uses: the amount plus 0.001 away from zero, so that 19.99 held
// just below its decimal value does not show a cent short.
TString MoneyText(double amount);

// Reads a money text exactly as MoneyAmountText writes it ("12.50", "-0.05", "0.00": digits
// without leading zeros, ".", two digits) into cents. False for any other text, and for an
// amount whose cents do not fit in 64 bits; `cents` is then unchanged.
bool ReadMoneyText(std::string_view text, int64_t& cents);
