// The price reset: a new accounting period. The three money totals and every sold count of every
// goods row become 0; prices, stock counts, the order and the sales journal stay as they are.
#pragma once

#include <cstdint>

#include "app/till.h"

struct PriceResetOutcome {
    // Whether the totals were saved. When not, nothing was reset: the goods are not touched.
    bool saved = false;
    // Goods rows whose sold counts could not be written; the reset goes on past each.
    int32_t rowsNotWritten = 0;
};

// Sets SUMM, SUMM_REL and SUMM_DAY of the settings "Kolvaro" to 0 (DT_SUMM_DAY stays), then the
// sold counts of every goods row.
PriceResetOutcome ResetPricesAndSales(TTill& till);
