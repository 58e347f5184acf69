// Entries of the sales journal "[operations_data]" written outside a sale: an income or refund and
// sold goods taken back. uid 1 marks money taken in, 0 money paid out; `type` is not written.
#pragma once

#include <cstdint>

#include "app/till.h"

struct JournalEntry {
    uint32_t time = 0;  // seconds since 1970 UTC
    int32_t goodsId = 0;
    TString name;
    int32_t level = 1;
    double price = 0.0;
    int32_t count = 0;
    int32_t uid = 0;
};

inline constexpr int32_t kMoneyTakenIn = 1;
inline constexpr int32_t kMoneyPaidOut = 0;

// Appends the entry; a name longer than the row's text slot is shortened to fit, so the entry is
// never lost for its name. kDone when the row was written.
Status AddJournalEntry(TTill& till, const JournalEntry& entry);
