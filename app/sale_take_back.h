// The last sale taken back whole: every line of the last payment at once, as one unit (app/
// till_unit.h) over the goods, the journal, the settings and the side file of the receipts. The
// stock comes back, the sold counts go down, the money of the whole sale is paid back in one
// booking (each total held at 0 or above, as a take-back of sold goods), and each line gets a
// journal row of money paid out (uid 0), so that the journal's money adds up. The taking back has
// a receipt of its own ("ВОЗВРАТ"), numbered after the sale's.
//
// It is allowed while the journal still holds the sale (no export or import has taken its rows
// out) and only once.
#pragma once

#include <optional>

#include "app/money.h"
#include "app/receipt.h"
#include "app/till.h"

struct SaleTakeBackOutcome {
    enum class Status {
        kNoSale,         // no payment has a receipt yet: nothing to take back
        kTakenBackOnce,  // the last sale was taken back already
        kNotInJournal,   // its rows have left the journal (exported, or a goods import)
        kNotBooked,      // the settings could not be opened, or a write failed: nothing changed
        kTakenBack,
    };
    Status status = Status::kNoSale;
    std::optional<Receipt> sale;     // the sale in question (every status but kNoSale)
    std::optional<Receipt> receipt;  // the taking back's receipt (kTakenBack)
    MoneyTotals totals;              // as booked (kTakenBack)
};

// What taking the last sale back would meet, without changing anything: kTakenBack when it may
// be done (the password asked for next).
SaleTakeBackOutcome CheckSaleTakeBack(TTill& till);
// The password prompt for taking `sale` back: what is done, the receipt's number and its total.
TString TakeBackSalePrompt(const Receipt& sale);
// Takes the last sale back at the present moment.
SaleTakeBackOutcome TakeBackLastSale(TTill& till);
