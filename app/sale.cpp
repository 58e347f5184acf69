/*
 * Keeps the order's stored lines and turns them into a sale. Changes of the order run inside a
 * TTillUnit, and the uid counter and the sum in till.state move after its commit, so the state
 * follows what is stored. PayOrder walks the same table and carries success along in one flag to a
 * single commit. The functions share the cursors of till.order and till.goods, so looking up a
 * line or goods moves the cursor for the caller as well.
 */
#include "app/sale.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/journal.h"
#include "app/schema.h"
#include "app/settings_keys.h"
#include "app/side_file.h"
#include "app/till_unit.h"
#include "db/exchange.h"
#include "foundation/c_number.h"
#include "foundation/cp1251.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "platform/clock.h"

namespace {

// Looking an item up and paying for it both pass the level through here, so the price shown and
// the stock moved belong to the same level: a stored 0 or 7 acts as 1.
int32_t SoldLevel(int32_t level) {
    return level == 2 || level == 3 ? level : 1;
}

TString CountText(int32_t count) {
    TString text;
    FormatEx(text, "%L", count);
    return text;
}

// 46001234 as "46 001 234".
TString GroupedCount(int32_t count) {
    std::string digits = CountText(count).CStr();
    std::string grouped;
    std::size_t begin = !digits.empty() && digits[0] == '-' ? 1 : 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The test against `begin` keeps a space from following a minus sign or opening the text.
        // For 46001234 the spaces go in where 6 and then 3 digits are left.
        if (i > begin && (digits.size() - i) % 3 == 0) grouped += ' ';
        grouped += digits[i];
    }
    return TString(grouped.c_str());
}

// The first `length` bytes of the text (Windows-1251: one byte a character).
TString Head(const TString& text, uint32_t length) {
    TString out;
    out.Append(text, std::min(length, text.Length()));
    return out;
}

// The last argument gives the direction: 0 reads the field into the variable, 1 writes it. Reading
// stops at the first field that fails, which leaves the line partly filled.
bool ReadLine(IRecordset* rs, OrderLine& line) {
    return ExchangeLong(kOrderId, line.goodsId, rs, 0) &&
           ExchangeText(kOrderText, line.text, rs, 0) &&
           ExchangeLong(kOrderLevel, line.level, rs, 0) &&
           ExchangeDouble(kOrderPrice, line.price, rs, 0) &&
           ExchangeLong(kOrderCount, line.count, rs, 0) && ExchangeLong(kOrderUid, line.uid, rs, 0);
}

// Keeps every row the payment will change in the unit's journal at once: the goods rows of the
// order's lines, the end of the journal, the order and the settings file.
bool KeepPaymentAhead(TTill& till, TTillUnit& unit, const TSettings& settings) {
    KeepSideFile(unit, till.goods.GetDatabase(), kSalesSideFile);
    // This walk moves the cursors of both the order and the goods, so the payment starts its own
    // walk from the first line again. A line whose goods row is gone has no goods row to keep.
    for (bool more = till.order.MoveFirst(); more && !till.order.IsEOF();
         more = till.order.MoveNext()) {
        int32_t goodsId = 0;
        if (ExchangeLong(kOrderId, goodsId, till.order.GetRecordset(), 0) &&
            till.FindGoods(goodsId))
            unit.KeepRow(till.goods);
    }
    unit.KeepEnd(till.journal);
    unit.KeepAllRows(till.order);
    KeepSettingsFile(unit, settings.Path());
    return unit.KeepAhead() == Status::kDone;
}

// Leaves the order's cursor on the row found; changing and deleting a line rely on that.
bool FindLine(TTill& till, uint32_t uid) {
    TVariant key(static_cast<long>(static_cast<int32_t>(uid)));
    return till.order.Find(&key, kOrderUid, 1, 0);
}

}  // namespace

std::optional<SaleItem> FindSaleItem(TTill& till, int32_t goodsId, int32_t level) {
    if (!till.FindGoods(goodsId)) return std::nullopt;
    IRecordset* rs = till.goods.GetRecordset();
    SaleItem item;
    item.level = SoldLevel(level);
    ExchangeLong(kGoodsId, item.goodsId, rs, 0);
    ExchangeText(kGoodsGroupName, item.group, rs, 0);
    ExchangeDouble(GoodsPrice(item.level), item.price, rs, 0);
    ExchangeText(GoodsPriceName(item.level), item.priceName, rs, 0);
    ExchangeText(kGoodsDescription, item.description, rs, 0);
    ExchangeLong(GoodsCount(item.level), item.stock, rs, 0);
    return item;
}

std::optional<int32_t> FirstNamedLevel(TTill& till, int32_t goodsId) {
    if (!till.FindGoods(goodsId)) return std::nullopt;
    for (int32_t level = 1; level <= 3; ++level) {
        TString name;
        ExchangeText(GoodsPriceName(level), name, till.goods.GetRecordset(), 0);
        if (name.Length() > 0) return level;
    }
    return std::nullopt;
}

// The closing space matters: LineText puts the quantity straight after it.
TString LineHead(const TString& group, const SaleItem& item) {
    TString head(group);
    head.Append(" ");
    head.Append(item.description);
    head.Append(" ");
    head.Append(item.priceName);
    head.Append(" ");
    return head;
}

TString LineText(const TString& head, int32_t count, double price) {
    TString tail = CountText(count);
    tail.Append("шт. "_w);
    tail.Append(MoneyText(count * price));
    // The bytes left for the head once the tail is placed; the test keeps the unsigned subtraction
    // from wrapping. Were the slot 60 bytes and the tail 15, the room would be 45, and a head of
    // 50 would become its first 44 bytes and a space. With no room the head is dropped and the
    // tail stands alone.
    uint32_t room = kOrderTextMax > tail.Length() ? kOrderTextMax - tail.Length() : 0;
    TString text = head;
    if (text.Length() > room) {
        // Cut in the head, with the space before the quantity kept.
        text = Head(head, room > 0 ? room - 1 : 0);
        if (room > 0) text.Append(" ");
    }
    text.Append(tail);
    return text;
}

TString AddLinePrompt(const TString& head, const SaleItem& item) {
    TString prompt("----- ДОБАВИТЬ ПОЗИЦИЮ -----\r\n"_w);
    prompt.Append(head);
    prompt.Append("\r\nцена: "_w);
    prompt.Append(MoneyText(item.price));
    prompt.Append("\r\nостаток: "_w);
    prompt.Append(CountText(item.stock));
    prompt.Append("шт"_w);
    return prompt;
}

TString ChangeLinePrompt(const TString& head, double price) {
    TString prompt("----- ПОМЕНЯТЬ ПОЗИЦИЮ -----\r\n"_w);
    prompt.Append(head);
    prompt.Append("\r\nцена: "_w);
    prompt.Append(MoneyText(price));
    prompt.Append("\r\nдля удаления поставить 0"_w);
    return prompt;
}

QuantityCheck CheckQuantity(double number, int32_t& count) {
    double whole = std::trunc(number);
    // The negated test refuses NaN too, which fails both comparisons. It has to come before the
    // cast, which is undefined for a double outside the range. 2.9 gives 2, while 0.5 and -0.5
    // truncate to zero and count as kZero. `count` is left alone unless the result is kWhole.
    if (!(whole >= 0.0 && whole <= 2147483647.0)) return QuantityCheck::kOutOfRange;
    if (whole == 0.0) return QuantityCheck::kZero;
    count = static_cast<int32_t>(whole);
    return QuantityCheck::kWhole;
}

bool IsLargeQuantity(int32_t count) {
    return count > kLargeQuantity;
}

TString LargeQuantityQuestion(int32_t count) {
    TString text("Добавить "_w);
    text.Append(GroupedCount(count));
    text.Append(" шт.?"_w);
    return text;
}

TString LargeChangeQuestion(int32_t count) {
    TString text("Изменить количество на "_w);
    text.Append(GroupedCount(count));
    text.Append(" шт.?"_w);
    return text;
}

double SumAfterChange(double sum, double oldAmount, double newAmount) {
    double rest = sum - oldAmount;
    // The clamp acts before the new amount goes on: with a sum of 100, an old amount of 120 and a
    // new one of 50 the result is 50, not 30.
    if (rest < 0) rest = 0.0;
    return rest + newAmount;
}

void SetOrderSum(TTill& till, double sum) {
    // Going through the money text drops the digits that the text does not show, so they do not
    // build up in the sum over repeated changes.
    till.state.orderSum = LeadingNumber(MoneyText(sum).CStr());
}

bool OrderHasLines(TTill& till) {
    return till.order.GetRecordCount() > 0;
}

LineOutcome AddOrderLine(TTill& till, const SaleItem& item, int32_t count) {
    return AddOrderLine(till, item, count, till.state.currentGroup);
}

LineOutcome AddOrderLine(TTill& till, const SaleItem& item, int32_t count, const TString& group) {
    LineOutcome outcome;
    OrderLine& line = outcome.line;
    line.goodsId = item.goodsId;
    line.level = item.level;
    line.price = item.price;
    line.count = count;
    line.uid = till.state.nextLineUid;
    line.text = LineText(LineHead(group, item), count, item.price);
    TTillUnit unit(till, kNeedsOrder);
    if (!till.order.AddNew()) return outcome;
    IRecordset* rs = till.order.GetRecordset();
    ExchangeLong(kOrderId, line.goodsId, rs, 1);
    ExchangeText(kOrderText, line.text, rs, 1);
    ExchangeLong(kOrderLevel, line.level, rs, 1);
    ExchangeDouble(kOrderPrice, line.price, rs, 1);
    ExchangeLong(kOrderCount, line.count, rs, 1);
    ExchangeLong(kOrderUid, line.uid, rs, 1);
    if (!till.order.Update() || unit.Commit() != Status::kDone) return outcome;
    // The state moves after the commit, so a failed attempt leaves the uid for the next one.
    ++till.state.nextLineUid;
    SetOrderSum(till, line.Amount() + till.state.orderSum);
    outcome.status = LineOutcome::Status::kStored;
    return outcome;
}

std::optional<OrderLine> FindOrderLine(TTill& till, uint32_t uid) {
    OrderLine line;
    if (!FindLine(till, uid) || !ReadLine(till.order.GetRecordset(), line)) return std::nullopt;
    return line;
}

LineOutcome ChangeOrderLine(TTill& till, uint32_t uid, const SaleItem& item, int32_t count) {
    return ChangeOrderLine(till, uid, item, count, till.state.currentGroup);
}

LineOutcome ChangeOrderLine(TTill& till, uint32_t uid, const SaleItem& item, int32_t count,
                            const TString& group) {
    LineOutcome outcome;
    // Besides giving the old values, this puts the order's cursor on the row that Update writes
    // below; nothing in between may move it.
    std::optional<OrderLine> line = FindOrderLine(till, uid);
    if (!line) {
        outcome.status = LineOutcome::Status::kNotFound;
        return outcome;
    }
    const double oldAmount = line->Amount();
    line->count = count;
    // The price stays the one stored with the line, even when the item brings another; the item
    // lends just its description and price name to the text.
    line->text = LineText(LineHead(group, item), count, line->price);
    TTillUnit unit(till, kNeedsOrder);
    IRecordset* rs = till.order.GetRecordset();
    ExchangeLong(kOrderCount, line->count, rs, 1);
    ExchangeText(kOrderText, line->text, rs, 1);
    if (!till.order.Update() || unit.Commit() != Status::kDone) return outcome;
    SetOrderSum(till, SumAfterChange(till.state.orderSum, oldAmount, line->Amount()));
    outcome.status = LineOutcome::Status::kStored;
    outcome.line = *line;
    return outcome;
}

Status DeleteOrderLine(TTill& till, uint32_t uid) {
    if (!FindLine(till, uid)) return Status::kNothingDone;
    OrderLine line;
    // Read while the row still exists: its amount has to come off the sum afterwards.
    ReadLine(till.order.GetRecordset(), line);
    TTillUnit unit(till, kNeedsOrder);
    int32_t before = till.order.GetRecordCount();
    till.order.Delete();
    // Delete reports 0 when it removed the last row; the count tells.
    if (till.order.GetRecordCount() != before - 1 || unit.Commit() != Status::kDone)
        return Status::kNothingDone;
    SetOrderSum(till, SumAfterChange(till.state.orderSum, line.Amount(), 0));
    return Status::kDone;
}

std::vector<OrderLine> ReadOrder(TTill& till) {
    std::vector<OrderLine> lines;
    for (bool more = till.order.MoveFirst(); more && !till.order.IsEOF();
         more = till.order.MoveNext()) {
        OrderLine line;
        if (ReadLine(till.order.GetRecordset(), line)) lines.push_back(line);
    }
    // Stable, so lines that share a uid keep their table order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const OrderLine& a, const OrderLine& b) { return a.uid > b.uid; });
    return lines;
}

double OrderTotal(const std::vector<OrderLine>& lines) {
    double total = 0.0;
    for (const OrderLine& line : lines) total += line.Amount();
    return total;
}

Status CancelOrder(TTill& till) {
    TTillUnit unit(till, kNeedsOrder);
    if (!till.order.ClearTable() || unit.Commit() != Status::kDone) return Status::kNothingDone;
    SetOrderSum(till, 0.0);
    return Status::kDone;
}

PaymentOutcome PayOrder(TTill& till, std::optional<double> given) {
    // One moment for the whole payment: its journal rows, its receipt and the day it is booked on.
    const uint32_t moment = platform::NowSeconds();
    PaymentOutcome outcome;
    // The next receipt number comes from this record and advances on disk within the payment's
    // unit, so a refused payment leaves it for the next try.
    SalesRecord record = ReadSalesRecord(till);
    Receipt receipt;
    TSettings settings;
    // Opened before the unit, so giving up here leaves nothing to roll back.
    if (!OpenSettings(kSettingsName, settings)) {
        outcome.status = PaymentOutcome::Status::kSettingsUnavailable;
        return outcome;
    }
    int32_t minimum = settings.Get(kKeyMinimumStock, kVtLong).RawLong();
    TTillUnit unit(till, kNeedsAllTables);
    // From here `written` carries success along: once it turns false the loop ends, the later
    // writes are skipped and the payment is refused at the bottom. It starts false when the rows
    // could not be kept ahead, and then no row is changed.
    bool written = KeepPaymentAhead(till, unit, settings);
    IRecordset* goods = till.goods.GetRecordset();
    for (bool more = till.order.MoveFirst(); written && more && !till.order.IsEOF();
         more = till.order.MoveNext()) {
        OrderLine line;
        if (!ReadLine(till.order.GetRecordset(), line)) continue;
        TString name = line.text;
        if (till.FindGoods(line.goodsId)) {
            int32_t k = SoldLevel(line.level);
            int32_t stock = 0, sold = 0;
            ExchangeLong(GoodsCount(k), stock, goods, 0);
            ExchangeLong(GoodsSold(k), sold, goods, 0);
            ExchangeText(kGoodsDescription, name, goods, 0);
            // The sums are made in 64 bits and then wrapped. Stock may go below zero: 3 in stock
            // less 5 sold gives -2, and the sale goes on.
            sold = WrappedCount(int64_t{sold} + line.count);
            stock = WrappedCount(int64_t{stock} - line.count);
            outcome.total += static_cast<uint32_t>(line.count) * line.price;
            ExchangeLong(GoodsCount(k), stock, goods, 1);
            ExchangeLong(GoodsSold(k), sold, goods, 1);
            written = till.goods.Update();
            // The receipt names the level too: a cup and a pot of one tea are two things.
            TString levelName, receiptName = name;
            ExchangeText(GoodsPriceName(k), levelName, goods, 0);
            if (levelName.Length() > 0) {
                receiptName.Append(" ");
                receiptName.Append(levelName);
            }
            // The receipt takes the level actually sold, the journal below the level as stored: a
            // stored 0 appears as 1 here and as 0 there. The price is the order line's, not the
            // goods row's.
            receipt.lines.push_back({line.goodsId, k, receiptName, line.count, line.price});
            // Compared with the stock after the sale, equality included: with a minimum of 5,
            // going from 7 to 5 warns.
            if (minimum >= stock) {
                outcome.warning.Append("товара: "_w);
                outcome.warning.Append(name);
                outcome.warning.Append(" осталось: "_w);
                outcome.warning.Append(CountText(stock));
                outcome.warning.Append("\r\n");
            }
        }
        written =
            written && AddJournalEntry(till, {moment, line.goodsId, name, line.level, line.price,
                                              line.count, kMoneyTakenIn}) == Status::kDone;
        ++outcome.lines;
    }
    written = written && till.order.ClearTable();
    if (written && outcome.total > 0) {
        // The totals are saved through the unit, so they stand or fall with the goods and the
        // journal.
        written = ApplyBooking(settings, Booking::OnAllTotals(outcome.total, false), moment) &&
                  settings.Save(unit);
        outcome.booked = true;
        outcome.totals = ReadTotals(settings);
    }
    // When no line's goods were found there is no receipt, no number is used and the earlier last
    // sale stays in the side file.
    if (written && !receipt.lines.empty()) {
        receipt.number = record.nextNumber;
        receipt.moment = moment;
        receipt.total = outcome.total;
        // With a total of 350, 500 handed over gives change of 150; 300, or no sum given, is shown
        // as 350 with change 0.
        receipt.given = given && *given > outcome.total ? *given : outcome.total;
        receipt.change = receipt.given - receipt.total;
        record.nextNumber = receipt.number + 1;
        record.sale = receipt;
        // Clears the taking back of the previous sale; left in place, LastReceipt would return it
        // instead of this receipt.
        record.takeBack.reset();
        written = WriteSideFile(unit, till.goods.GetDatabase(), kSalesSideFile,
                                SalesRecordText(record)) == Status::kDone;
        outcome.receipt = receipt;
    }
    if (!written || unit.Commit() != Status::kDone) {
        // The refusal is a fresh outcome, since the working one may already hold a total, warnings
        // or a receipt of a sale that did not happen.
        PaymentOutcome refused;
        refused.status = PaymentOutcome::Status::kNotBooked;
        return refused;
    }
    if (outcome.total > 0) SetOrderSum(till, 0.0);
    return outcome;
}
