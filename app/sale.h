// The sale: the lines of the order in "[operations_select]" (one row per line, found again by its
// uid), adding, changing and deleting them, cancelling the order, and paying it, which takes the
// goods out of stock, counts them as sold, writes one journal row per line, books the money and
// tells which goods are running low. The window asks the operator; these functions do the work
// and say what came of it.
//
// A line's text is what the order list shows and what its row stores: the selected group, the
// goods' description and the level's price name (the head), the quantity and the amount. A text
// longer than its slot is shortened in its head; the quantity and the amount stay whole.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/money.h"
#include "app/receipt.h"
#include "app/till.h"

// A stock or sold count held in 32 bits: wraps as the stored field does, instead of overflowing.
inline int32_t WrappedCount(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// One price level of a goods row, as a line sells it.
struct SaleItem {
    int32_t goodsId = 0;
    TString group;      // the goods row's own group
    int32_t level = 1;  // 1 to 3
    double price = 0.0;
    TString priceName;
    TString description;
    int32_t stock = 0;

    // A level without a price name, or goods without a description, cannot be sold.
    bool Sellable() const { return description.Length() > 0 && priceName.Length() > 0; }
};

// A stored line of the order.
struct OrderLine {
    int32_t goodsId = 0;
    int32_t level = 0;  // as stored; payment sells any level but 2 and 3 from level 1
    double price = 0.0;
    int32_t count = 0;
    int32_t uid = 0;
    TString text;

    double Amount() const { return count * price; }
};

// The goods row `goodsId` at `level`; none when there is no such row. A level other than 2 or 3
// reads level 1, as payment sells it.
std::optional<SaleItem> FindSaleItem(TTill& till, int32_t goodsId, int32_t level);

// The first of the goods row's three levels that has a price name: the level that Enter on the
// goods list acts on. None when the row is gone or no level has a name.
std::optional<int32_t> FirstNamedLevel(TTill& till, int32_t goodsId);

// group " " description " " price name " ".
TString LineHead(const TString& group, const SaleItem& item);
// head, count "шт. ", the money text of count x price; the head cut so that it fits the slot.
TString LineText(const TString& head, int32_t count, double price);
// The quantity dialog's prompts for a new line and for a change of one.
TString AddLinePrompt(const TString& head, const SaleItem& item);
TString ChangeLinePrompt(const TString& head, double price);

enum class QuantityCheck {
    kZero,        // no line: nothing to do
    kOutOfRange,  // below 0 or above 2 147 483 647: refused
    kWhole,       // `count` holds it
};
// The dialog's number as a line quantity, truncated toward zero.
QuantityCheck CheckQuantity(double number, int32_t& count);

// More pieces than this in one go are asked about once more: a scanned code typed into the
// quantity is a number of that size.
inline constexpr int32_t kLargeQuantity = 9999;
bool IsLargeQuantity(int32_t count);
// "Добавить 46 001 234 шт.?" (the thousands apart), for a line added or raised by `count`, and
// "Изменить количество на 46 001 234 шт.?" for a line changed to it.
TString LargeQuantityQuestion(int32_t count);
TString LargeChangeQuestion(int32_t count);

// The sum after a line of `oldAmount` became one of `newAmount`: the old amount comes off, the
// sum never going below 0, then the new one goes on.
double SumAfterChange(double sum, double oldAmount, double newAmount);

// The order's sum becomes `sum` as the window shows it (TillState::orderSum).
void SetOrderSum(TTill& till, double sum);
// Whether the order table holds lines.
bool OrderHasLines(TTill& till);

// Each change of the order below, and the payment, is one unit of work (app/till_unit.h): when it
// reports failure, nothing of it is on disk, the order's sum is as it was, and the till's cursors
// count what is.

struct LineOutcome {
    enum class Status {
        kStored,
        kNotFound,   // no stored line has the uid: nothing changed
        kNotStored,  // the row could not be written: nothing changed
    };
    Status status = Status::kNotStored;
    OrderLine line;  // as stored (kStored)
};

// Stores a line of `count` (1 or more) of the item under `group` (the selected group when not
// given), with the state's next uid, which then grows, and adds its amount to the order's sum.
LineOutcome AddOrderLine(TTill& till, const SaleItem& item, int32_t count);
LineOutcome AddOrderLine(TTill& till, const SaleItem& item, int32_t count, const TString& group);
// The first stored line with this uid.
std::optional<OrderLine> FindOrderLine(TTill& till, uint32_t uid);
// The line gets a new quantity (1 or more) and the text it is shown with now, and the sum its new
// amount in place of the old (SumAfterChange). The stored text follows the shown one, so that an
// order restored after a restart shows what was last shown.
LineOutcome ChangeOrderLine(TTill& till, uint32_t uid, const SaleItem& item, int32_t count);
// The same with the line's text under `group`.
LineOutcome ChangeOrderLine(TTill& till, uint32_t uid, const SaleItem& item, int32_t count,
                            const TString& group);
// Deletes the line; its amount comes off the sum. kNothingDone when there is no such line or it
// could not be deleted.
Status DeleteOrderLine(TTill& till, uint32_t uid);
// The stored lines, highest uid first, as the order list shows them.
std::vector<OrderLine> ReadOrder(TTill& till);
double OrderTotal(const std::vector<OrderLine>& lines);
// Empties the order; the sum is 0.
Status CancelOrder(TTill& till);

struct PaymentOutcome {
    enum class Status {
        kPaid,
        // The settings could not be opened: nothing was sold, the order is as it was.
        kSettingsUnavailable,
        // A write of the goods, the journal, the order or the settings failed (a full disk): the
        // whole payment was rolled back, nothing was sold and the order is as it was. Every other
        // field is empty.
        kNotBooked,
    };
    Status status = Status::kPaid;
    int32_t lines = 0;   // order lines sold (journalled)
    double total = 0.0;  // the money of the lines whose goods were there
    // One line per goods whose stock fell to MIN_COUNT or below: "товара: " description
    // " осталось: " the count, CR LF. Empty when none did.
    TString warning;
    // The money booked (only when the total is above 0: a total of 0 books nothing).
    bool booked = false;
    MoneyTotals totals;
    // The payment's receipt, numbered, when a line was sold; the side file "sales.$sid$" holds
    // it as the last sale, written in the payment's unit.
    std::optional<Receipt> receipt;
};

// Sells every stored line at the present moment: the level's stock falls and its sold count
// grows by the line's quantity, one journal row per line carries the moment (a line
// whose goods row is gone is journalled with its own text and moves no stock or money), the order
// is emptied, and a total above 0 is booked on the three money totals. All of it is one unit: a
// crash or a failed write leaves the goods, the journal, the order and the totals as before, so
// the order can be paid again and is booked once.
// A payment whose total is above 0 leaves the order's sum at 0. While the goods, the order or
// the journal is not open, nothing is sold (kNotBooked). `given` is the money handed over (none:
// the total), which the receipt shows with the change; less than the total counts as the total.
PaymentOutcome PayOrder(TTill& till, std::optional<double> given = std::nullopt);
