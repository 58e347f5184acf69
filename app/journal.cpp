/*
 * Appends one row to the journal through the table's record set, inside whatever unit the caller
 * has begun.
 */
#include "app/journal.h"

#include <algorithm>

#include "app/schema.h"
#include "db/exchange.h"

Status AddJournalEntry(TTill& till, const JournalEntry& entry) {
    TString name;
    name.Append(entry.name, std::min(entry.name.Length(), kJournalTextMax));
    // The exchange calls take variables they could also read into (last argument 0 reads, 1
    // writes), so the const entry is copied first.
    int32_t time = static_cast<int32_t>(entry.time), id = entry.goodsId, level = entry.level;
    int32_t count = entry.count, uid = entry.uid;
    double price = entry.price;
    if (!till.journal.AddNew()) return Status::kNothingDone;
    IRecordset* rs = till.journal.GetRecordset();
    ExchangeLong(kJournalTime, time, rs, 1);
    ExchangeLong(kJournalId, id, rs, 1);
    ExchangeText(kJournalName, name, rs, 1);
    ExchangeLong(kJournalLevel, level, rs, 1);
    ExchangeDouble(kJournalPrice, price, rs, 1);
    ExchangeLong(kJournalCount, count, rs, 1);
    ExchangeLong(kJournalUid, uid, rs, 1);
    return DoneIf(till.journal.Update());
}
