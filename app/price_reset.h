// The price reset: a new accounting period. The three money totals and every sold count of every
// goods row become 0; prices, stock counts, the order and the sales journal stay as they are.
#pragma once

#include <cstdint>

#include "app/till.h"

// Sets the sold counts of every goods row and SUMM, SUMM_REL and SUMM_DAY of the settings
// "Kolvaro" to 0 (DT_SUMM_DAY stays), all as one unit (app/till_unit.h). kNothingDone when the
// settings could not be opened or a write of a goods row or of the settings failed: nothing was
// reset, the goods and the totals are as they were.
Status ResetPricesAndSales(TTill& till);
