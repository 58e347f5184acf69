#include "app/price_reset.h"

#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/till_unit.h"
#include "db/exchange.h"

Status ResetPricesAndSales(TTill& till) {
    TSettings settings;
    if (!OpenSettings(kSettingsName, settings)) return Status::kNothingDone;
    TTillUnit unit(till, kNeedsGoods);
    TWcConnection& goods = till.goods;
    bool written = true;
    auto sold = [&](IRecordset* rs) {
        bool any = false;
        for (int k = 1; k <= 3; ++k) {
            int32_t count = 0;
            written = written && ExchangeLong(GoodsSold(k), count, rs, 0);
            any = any || count != 0;
        }
        return any;
    };
    // The rows to reset and the settings are kept in the unit's journal together, flushed once.
    for (goods.MoveFirst(); written && !goods.IsEOF(); goods.MoveNext()) {
        if (sold(goods.GetRecordset())) unit.KeepRow(goods);
    }
    KeepSettingsFile(unit, settings.Path());
    written = written && unit.KeepAhead() == Status::kDone;
    for (goods.MoveFirst(); written && !goods.IsEOF(); goods.MoveNext()) {
        IRecordset* rs = goods.GetRecordset();
        // A row with nothing sold is not written: on a shop of many goods every write costs its
        // bytes in the unit's journal.
        if (!sold(rs)) continue;
        for (int k = 1; k <= 3; ++k) {
            int32_t zero = 0;
            written = written && ExchangeLong(GoodsSold(k), zero, rs, 1);
        }
        written = written && goods.Update();
    }
    for (const char* key : {kKeyCash, kKeySales, kKeyDaySales}) settings.Set(key, TVariant(0.0));
    if (!written || !settings.Save(unit)) return Status::kNothingDone;
    return unit.Commit();
}
