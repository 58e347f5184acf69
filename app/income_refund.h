// Income and refund: money received or paid back outside a sale of listed goods. Each changes the
// three money totals like a sale does (the day rollover first, each total held at 0 or above) and
// writes one entry of the sales journal with the name the operator left; no goods row changes.
// Both work in editor mode too.
#pragma once

#include <cstdint>

#include "app/money.h"
#include "app/till.h"

struct MoneyEntryKind {
    int32_t sign;             // +1 income, -1 refund
    const char* prompt;       // of the amount dialog
    const char* defaultName;  // filled into the name field in advance
    const char* done;         // the success message, before the amount
    const char* zeroAmount;   // the message for an amount of 0
    int32_t uid;              // of the journal entry: money taken in or paid out
};

const MoneyEntryKind& IncomeEntry();
const MoneyEntryKind& RefundEntry();

struct MoneyEntryOutcome {
    enum class Status {
        kZeroAmount,  // nothing to book: nothing changed
        kNotBooked,   // the settings could not be opened, or a write failed: nothing changed
        kBooked,
    };
    Status status = Status::kZeroAmount;
    MoneyTotals totals;  // as booked (only when booked)
};

// Books `amount` as typed (a negative one works the other way round) under `name`, at the present
// moment. The journal entry and the totals are one unit (app/till_unit.h): an entry never stands
// for money that was not booked, nor money for an entry that was not written.
MoneyEntryOutcome BookMoneyEntry(TTill& till, const MoneyEntryKind& kind, double amount,
                                 const TString& name);

// The success message: the change of the till with its sign (an income of -5 shows "-5.00", a
// refund of -5 "+5.00"), CR LF, the name.
TString MoneyEntryDoneText(const MoneyEntryKind& kind, double amount, const TString& name);
