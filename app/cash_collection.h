// Cash collection: money taken out of the till or put into it outside a sale. Only the money in
// the till (SUMM) changes; the sales total, the day's takings (apart from the day rollover), the
// goods and the sales journal stay as they are.
#pragma once

#include <cstdint>
#include <optional>

#include "app/money.h"
#include "app/till.h"

enum CashMode : int32_t { kCashTakeOut = 0, kCashPutIn = 1 };

// The totals the cash dialog shows. When a new day has begun since DT_SUMM_DAY, the day's takings
// start again from 0 and that is saved at once, whatever the operator does next. Settings that
// cannot be opened give zeros.
MoneyTotals ReadCashTotals(TTill& till);

// The change of the money in the till that collecting `amount` makes: -amount to take out, +amount
// to put in. A take-out of more than `cash` is refused (none); exactly `cash` is allowed. A
// negative amount turns one into the other, and nothing limits it.
std::optional<double> CashDelta(int32_t mode, double amount, double cash);

// The text of the password prompt: what is done and the amount as typed.
TString CashPasswordPrompt(int32_t mode, double amount);

// Books the delta on the money in the till alone (which may go below 0), as one operation of
// the till core (app/till_unit.h) like every other. kDone when the settings were saved; when not,
// the file is as it was.
Status BookCashCollection(TTill& till, double delta);
