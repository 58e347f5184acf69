/*
 * Undoes the last payment as a single till unit. CheckSaleTakeBack only reads: the sales record
 * says whether there is a sale and whether it was taken back, and the journal says whether its
 * rows are still there. TakeBackLastSale repeats that check, since things may have changed while
 * the password was being asked for, then registers everything it will change, writes goods,
 * journal, money and sales record in that order, and commits. A failed step skips the writes after
 * it and leaves the unit uncommitted.
 */
#include "app/sale_take_back.h"

#include "app/journal.h"
#include "app/sale.h"
#include "app/schema.h"
#include "app/settings_keys.h"
#include "app/side_file.h"
#include "app/till_unit.h"
#include "db/exchange.h"
#include "foundation/cp1251.h"
#include "foundation/money_text.h"
#include "platform/clock.h"

namespace {

// Whether the journal holds a row of the sale's moment: its rows leave the journal together
// (an export writes a moment's rows into one file, an import empties the journal).
bool InJournal(TTill& till, uint32_t moment) {
    // The journal's time column is a signed 32-bit long, so the moment is brought to the same form
    // before the search: 2147483648 is looked up as -2147483648.
    TVariant key(static_cast<long>(static_cast<int32_t>(moment)));
    return till.journal.Find(&key, kJournalTime, 0, 0) == 1;
}

}  // namespace

SaleTakeBackOutcome CheckSaleTakeBack(TTill& till) {
    SaleTakeBackOutcome outcome;
    SalesRecord record = ReadSalesRecord(till);
    if (!record.sale) return outcome;
    outcome.sale = record.sale;
    // This test comes before the journal search, so a sale already taken back is reported as such
    // even when its rows have since left the journal.
    if (record.takeBack)
        outcome.status = SaleTakeBackOutcome::Status::kTakenBackOnce;
    else if (!InJournal(till, record.sale->moment))
        outcome.status = SaleTakeBackOutcome::Status::kNotInJournal;
    else
        outcome.status = SaleTakeBackOutcome::Status::kTakenBack;
    return outcome;
}

TString TakeBackSalePrompt(const Receipt& sale) {
    TString prompt("ОТМЕНА ПОСЛЕДНЕЙ ПРОДАЖИ"_w);
    prompt.Append("\r\n");
    prompt.Append(("ЧЕК № "_w + std::to_string(sale.number)).c_str());
    prompt.Append("\r\n");
    prompt.Append("СУММА: "_w);
    prompt.Append(MoneyText(sale.total));
    prompt.Append("\r\n");
    prompt.Append("ВВЕДИТЕ ПАРОЛЬ"_w);
    return prompt;
}

SaleTakeBackOutcome TakeBackLastSale(TTill& till) {
    SaleTakeBackOutcome outcome = CheckSaleTakeBack(till);
    if (outcome.status != SaleTakeBackOutcome::Status::kTakenBack) return outcome;
    // From here on an early return reports kNotBooked, with the sale still filled in; only a
    // successful Commit changes that.
    outcome.status = SaleTakeBackOutcome::Status::kNotBooked;
    // One moment serves the journal rows, the booking and the new receipt, so that they can be
    // matched later.
    const uint32_t now = platform::NowSeconds();
    SalesRecord record = ReadSalesRecord(till);
    const Receipt& sale = *record.sale;

    TTillUnit unit(till, kNeedsGoods | kNeedsJournal);
    // Goods no longer in the table have no row to keep, and the loop that writes skips them by the
    // same test.
    for (const ReceiptLine& line : sale.lines)
        if (till.FindGoods(line.goodsId)) unit.KeepRow(till.goods);
    unit.KeepEnd(till.journal);
    KeepSettingsFile(unit, SettingsPath(TString(kSettingsName)));
    KeepSideFile(unit, till.goods.GetDatabase(), kSalesSideFile);
    // Everything registered above is kept before the first write; if that fails, no goods row is
    // touched.
    bool written = unit.KeepAhead() == Status::kDone;
    IRecordset* goods = till.goods.GetRecordset();
    for (const ReceiptLine& line : sale.lines) {
        if (!written) break;
        // A line whose goods row is gone changes no stock, but it still gets its journal row below
        // and its money is still part of the total paid back.
        if (till.FindGoods(line.goodsId)) {
            int32_t stock = 0, sold = 0;
            ExchangeLong(GoodsCount(line.level), stock, goods, 0);
            ExchangeLong(GoodsSold(line.level), sold, goods, 0);
            // The sums are made in 64 bits, so they cannot overflow before WrappedCount brings
            // them back to 32. With stock 10, sold 5 and a line of 2, the row ends at stock 12 and
            // sold 3.
            sold = WrappedCount(int64_t{sold} - line.count);
            stock = WrappedCount(int64_t{stock} + line.count);
            written = ExchangeLong(GoodsCount(line.level), stock, goods, 1) &&
                      ExchangeLong(GoodsSold(line.level), sold, goods, 1) && till.goods.Update();
        }
        written =
            written && AddJournalEntry(till, {now, line.goodsId, line.name, line.level, line.price,
                                              line.count, kMoneyPaidOut}) == Status::kDone;
    }
    // The new receipt keeps the sale's lines and its positive total; its kind marks it as a
    // return, and no cash given or change applies to it.
    Receipt back = sale;
    back.kind = Receipt::Kind::kReturn;
    back.number = record.nextNumber;
    back.moment = now;
    back.given = back.change = 0.0;
    BookingOutcome booked;
    if (written) {
        // The total goes in negated: a sale of 250.00 is booked as -250.00.
        booked = BookMoney(unit, Booking::OnAllTotals(-sale.total, true), now);
        written = booked.status == Status::kDone;
    }
    // The return uses up a receipt number: if the next one was 8, the return is 8 and the
    // following sale gets 9. These changes are in memory until the side file is written.
    record.nextNumber = back.number + 1;
    record.takeBack = back;
    written = written && WriteSideFile(unit, till.goods.GetDatabase(), kSalesSideFile,
                                       SalesRecordText(record)) == Status::kDone;
    // Commit is reached only when every write succeeded, and the receipt and totals are handed out
    // only after it.
    if (!written || unit.Commit() != Status::kDone) return outcome;
    outcome.status = SaleTakeBackOutcome::Status::kTakenBack;
    outcome.receipt = back;
    outcome.totals = booked.totals;
    return outcome;
}
