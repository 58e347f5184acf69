/*
 * Carries out the goods list's corrections. The two prompt functions only read, and their dialogs'
 * answers go to NewStockCount and StoreStockCount or to TakeBackSold; StoreEditedCell stores a
 * cell directly. Each write first places the goods cursor with FindGoods, then opens a TTillUnit,
 * and counts as done only when Commit succeeds.
 */
#include "app/goods_changes.h"

#include "app/goods_search.h"
#include "app/journal.h"
#include "app/money.h"
#include "app/sale.h"
#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/till_unit.h"
#include "db/exchange.h"
#include "foundation/c_number.h"
#include "foundation/cp1251.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "platform/clock.h"

namespace {

const char* const kCrLf = "\r\n";

}  // namespace

std::optional<StockChange> BeginStockChange(TTill& till, bool onCell, uint32_t id,
                                            const TString& cellText) {
    StockChange change;
    change.prompt = TString("----- ПОМЕНЯТЬ ОСТАТОК -----"_w);
    change.prompt.Append(kCrLf);
    change.prompt.Append("прибавить к остатку: "_w);
    if (!onCell) return change;
    if (!till.FindGoods(static_cast<int32_t>(id))) return std::nullopt;
    IRecordset* rs = till.goods.GetRecordset();
    change.prompt.Append(cellText);
    change.prompt.Append(kCrLf);
    // The old count is taken from the cell's text, not from the goods row, so the typed number is
    // added to what the operator saw.
    change.old = TextToInt(cellText.CStr());
    TString group, description;
    ExchangeText(kGoodsGroupName, group, rs, 0);
    ExchangeText(kGoodsDescription, description, rs, 0);
    change.prompt.Append(group);
    change.prompt.Append(": ");
    change.prompt.Append(description);
    return change;
}

int32_t NewStockCount(int32_t old, double typed) {
    // The sum is made in double, where two large counts cannot overflow an int32_t. For example, 2
    // and -5 give -3, which is stored as 0.
    int32_t count = TruncateToLong(static_cast<double>(old) + typed);
    return count < 0 ? 0 : count;
}

Status StoreStockCount(TTill& till, uint32_t id, int32_t level, int32_t count) {
    // The level is checked before GoodsCount turns it into a field.
    if (id == 0 || level < 1 || level > 3 || !till.FindGoods(static_cast<int32_t>(id)))
        return Status::kNothingDone;
    TTillUnit unit(till, kNeedsGoods);
    ExchangeLong(GoodsCount(level), count, till.goods.GetRecordset(), 1);
    // A failed Update skips Commit, so the unit ends uncommitted.
    return DoneIf(till.goods.Update() && unit.Commit() == Status::kDone);
}

std::optional<TString> TakeBackPrompt(TTill& till, uint32_t id, int32_t level) {
    if (!till.FindGoods(static_cast<int32_t>(id))) return std::nullopt;
    IRecordset* rs = till.goods.GetRecordset();
    TString description, priceName, group;
    int32_t sold = 0;
    ExchangeText(kGoodsDescription, description, rs, 0);
    ExchangeText(GoodsPriceName(level), priceName, rs, 0);
    ExchangeLong(GoodsSold(level), sold, rs, 0);
    ExchangeText(kGoodsGroupName, group, rs, 0);
    if (description.Length() == 0 || priceName.Length() == 0) return std::nullopt;
    // Replaces the goods' own group, read above, with the one LineGroup picks from the till's
    // state.
    group = LineGroup(till.state, group);
    TString prompt("----- ПОМЕНЯТЬ ИТОГ -----"_w);
    prompt.Append(kCrLf);
    prompt.Append("вычесть от итога: "_w);
    TString count;
    FormatEx(count, "%L", sold);
    prompt.Append(count);
    prompt.Append(kCrLf);
    for (const TString* part : {&group, &description, &priceName}) {
        prompt.Append(*part);
        prompt.Append(" ");
    }
    return prompt;
}

TakeBackOutcome TakeBackSold(TTill& till, uint32_t id, int32_t level, double typed) {
    TakeBackOutcome outcome;
    if (!till.FindGoods(static_cast<int32_t>(id))) return outcome;
    IRecordset* rs = till.goods.GetRecordset();
    // The money is worked out from the goods row's present price, not from the price of the
    // earlier sale.
    double price = 0.0;
    int32_t stock = 0, sold = 0;
    ExchangeDouble(GoodsPrice(level), price, rs, 0);
    ExchangeLong(GoodsCount(level), stock, rs, 0);
    ExchangeLong(GoodsSold(level), sold, rs, 0);
    int32_t n = TruncateToLong(typed);
    // Only the upper end is limited: with 5 sold, 7.9 becomes 7 and then 5, while -2 stays -2 and
    // moves items from stock to sold.
    if (n > sold) n = sold;
    outcome.count = n;

    uint32_t now = platform::NowSeconds();
    TTillUnit unit(till, kNeedsGoods | kNeedsJournal);
    // The goods row, the journal's end and the settings are kept in the unit's journal together.
    unit.KeepRow(till.goods);
    unit.KeepEnd(till.journal);
    KeepSettingsFile(unit, SettingsPath(TString(kSettingsName)));
    // Worked out in 64 bits so that the step itself cannot overflow, then brought back to a 32-bit
    // count. Sold 5, stock 10 and n 2 give 3 and 12.
    sold = WrappedCount(int64_t{sold} - n);
    stock = WrappedCount(int64_t{stock} + n);
    // The order of this chain matters: KeepAhead must succeed before the goods row is first
    // written, and a failure skips all that follows, Commit included.
    bool written = unit.KeepAhead() == Status::kDone &&
                   ExchangeLong(GoodsSold(level), sold, rs, 1) &&
                   ExchangeLong(GoodsCount(level), stock, rs, 1) && till.goods.Update();
    JournalEntry entry;
    entry.time = now;
    entry.goodsId = static_cast<int32_t>(id);
    entry.level = level;
    entry.price = price;
    entry.count = n;
    entry.uid = kMoneyPaidOut;
    // The booked amount is negative, so 2 items at 15 change the totals by -30. The entry itself
    // keeps a positive count and is marked as paid out by its uid. Both use the same moment.
    written =
        written && AddJournalEntry(till, entry) == Status::kDone &&
        BookMoney(unit, Booking::OnAllTotals(-(n * price), true), now).status == Status::kDone;
    outcome.status = written && unit.Commit() == Status::kDone
                         ? TakeBackOutcome::Status::kTakenBack
                         : TakeBackOutcome::Status::kNotBooked;
    return outcome;
}

EditedCell StoreEditedCell(TTill& till, uint32_t id, int32_t field, int32_t type,
                           const TString& text) {
    if (!till.state.editorMode || id == 0 || !till.FindGoods(static_cast<int32_t>(id)))
        return EditedCell::kNothingToStore;
    TTillUnit unit(till, kNeedsGoods);
    IRecordset* rs = till.goods.GetRecordset();
    // The field's type picks the parser: "12.5" is stored as 12 in a count and as 12.5 in a price.
    if (type == kVtLong) {
        int32_t count = TextToInt(text.CStr());
        ExchangeLong(field, count, rs, 1);
    } else if (type == kVtDouble) {
        double price = LeadingNumber(text.CStr());
        ExchangeDouble(field, price, rs, 1);
    }
    bool stored = till.goods.Update() && unit.Commit() == Status::kDone;
    return stored ? EditedCell::kStored : EditedCell::kNotStored;
}
