#include "app/price_reset.h"

#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "db/exchange.h"

PriceResetOutcome ResetPricesAndSales(TTill& till) {
    PriceResetOutcome outcome;
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) return outcome;
    for (const char* key : {kKeyCash, kKeySales, kKeyDaySales}) settings.Set(key, TVariant(0.0));
    // The totals first: a reset whose totals could not be saved leaves the sold counts that
    // match them.
    if (settings.Save() != 1) return outcome;
    outcome.saved = true;

    TWcConnection& goods = till.goods;
    goods.MoveFirst();
    while (!goods.IsEOF()) {
        IRecordset* rs = goods.GetRecordset();
        bool written = true;
        for (int k = 1; k <= 3; ++k) {
            int32_t zero = 0;
            written &= ExchangeLong(GoodsSold(k), zero, rs, 1) == 1;
        }
        if (!written || goods.Update() != 1) ++outcome.rowsNotWritten;
        goods.MoveNext();
    }
    return outcome;
}
