// Cash collection: money taken out of the till or put into it outside a sale. Only the money in
// the till (SUMM) changes; the sales total, the day's takings (apart from the day rollover), the
// goods and the sales journal stay as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The day's cash collections kept beside the store (the journal has no row for them), in the side
// file "cash.$sid$": one "CASH=<moment>;<delta>" line each, the delta as booked on SUMM.
inline constexpr const char* kCashSideFile = "cash.$sid$";
struct CashMovement {
    uint32_t moment = 0;  // seconds since 1970 UTC
    double delta = 0.0;   // + put in, - taken out
};
std::string CashMovementsText(const std::vector<CashMovement>& movements);
std::vector<CashMovement> ReadCashMovementsText(const std::string& text);
// What the side file holds (the collections of the day of the last one); none when there is none.
std::vector<CashMovement> ReadCashMovements(TTill& till);

// Books the delta on the money in the till alone (which may go below 0), and keeps it with its
// moment among the day's collections (those of an earlier day are dropped), as one operation of
// the till core (app/till_unit.h) like every other. kDone when the settings and the side file
// were saved; when not, both are as they were.
Status BookCashCollection(TTill& till, double delta);
