/*
 * Collects typed keys in till.state.code and, on Enter, turns them into a new order line or a
 * larger existing one. EnterCode makes its checks before it touches the order, so a refusal leaves
 * the order alone. Most of its results pass through Ended, which clears the entry; the question
 * about a large quantity does not, because the confirmed call needs the same entry again.
 */
#include "app/code_entry.h"

#include <cstdlib>

#include "app/barcode_index.h"
#include "foundation/cp1251.h"
#include "platform/clock.h"

namespace {

// The code as a goods id: its digits within the 32-bit range.
std::optional<int32_t> AsGoodsId(const std::string& code) {
    // INT32_MAX has ten digits, and strtoll cannot overflow on that many. Leading zeros count
    // towards the length: "00000000012" is refused although its value is 12.
    if (code.empty() || code.size() > 10) return std::nullopt;
    int64_t id = std::strtoll(code.c_str(), nullptr, 10);
    if (id > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(id);
}

std::optional<int32_t> GoodsOfCode(TTill& till, const std::string& code) {
    // The index wins over a goods id with the same digits. Its id is returned without looking the
    // goods up; EnterCode refuses it later if no sellable item is found.
    if (std::optional<int32_t> id = FindBarcode(till.goods.GetDatabase(), code)) return id;
    std::optional<int32_t> id = AsGoodsId(code);
    if (id && till.FindGoods(*id)) return id;
    return std::nullopt;
}

// The newest line of these goods at this level.
std::optional<OrderLine> LineToRaise(TTill& till, const SaleItem& item) {
    // The first match is returned, so the choice of line rests on the order in which ReadOrder
    // gives them.
    for (const OrderLine& line : ReadOrder(till)) {
        if (line.goodsId == item.goodsId && line.level == item.level) return line;
    }
    return std::nullopt;
}

CodeOutcome Ended(TTill& till, CodeOutcome outcome, CodeOutcome::Status status) {
    DropCode(till);
    outcome.status = status;
    return outcome;
}

}  // namespace

bool TypeCodeKey(TTill& till, char key) {
    // Comes before the key is judged, so even a key that is then refused clears an entry left too
    // long.
    DropStaleCode(till);
    CodeEntry& entry = till.state.code;
    if (key == '*') {
        if (entry.times || entry.code.empty()) return false;
        // After "12*" the quantity is "12" and the code is empty again; the digits that follow
        // build the code.
        entry.quantity = entry.code;
        entry.code.clear();
        entry.times = true;
    } else if (key >= '0' && key <= '9') {
        if (entry.code.size() >= kCodeMaxDigits) return false;
        entry.code += key;
    } else {
        return false;
    }
    entry.lastKey = platform::NowSeconds();
    return true;
}

void EraseCodeKey(TTill& till) {
    CodeEntry& entry = till.state.code;
    if (!entry.code.empty()) {
        entry.code.pop_back();
    } else if (entry.times) {
        // Takes back the "*": "12*" becomes the code "12" again, and the next backspace leaves
        // "1".
        entry.code = entry.quantity;
        entry.quantity.clear();
        entry.times = false;
    }
    entry.lastKey = platform::NowSeconds();
}

void DropCode(TTill& till) {
    till.state.code = CodeEntry{};
}

bool DropStaleCode(TTill& till) {
    const CodeEntry& entry = till.state.code;
    // With the last key at second 100, the entry still stands at 104 and is dropped at 105.
    if (entry.Empty() || platform::NowSeconds() - entry.lastKey < kCodePauseSeconds) return false;
    DropCode(till);
    return true;
}

TString CodeEntryText(const TillState& state) {
    const CodeEntry& entry = state.code;
    if (entry.Empty()) return TString();
    TString text("Код: "_w);
    if (entry.times) {
        text.Append(entry.quantity.c_str());
        text.Append("*");
    }
    text.Append(entry.code.c_str());
    return text;
}

CodeOutcome EnterCode(TTill& till, bool confirmed) {
    CodeOutcome outcome;
    // A copy, because Ended clears the entry in the till's state.
    const CodeEntry entry = till.state.code;
    if (entry.code.empty()) {
        // "3*" and Enter: no code to add.
        if (entry.times) DropCode(till);
        return outcome;
    }
    outcome.code = TString(entry.code.c_str());
    if (till.state.editorMode) return Ended(till, outcome, CodeOutcome::Status::kLockedByEditor);
    // A quantity too long for 64 bits comes back as the largest value, which the range check below
    // refuses.
    int64_t count = entry.times ? std::strtoll(entry.quantity.c_str(), nullptr, 10) : 1;
    if (count < 1 || count > INT32_MAX)
        return Ended(till, outcome, CodeOutcome::Status::kOutOfRange);
    outcome.count = static_cast<int32_t>(count);
    std::optional<int32_t> id = GoodsOfCode(till, entry.code);
    if (!id) return Ended(till, outcome, CodeOutcome::Status::kUnknownCode);
    std::optional<int32_t> level = FirstNamedLevel(till, *id);
    std::optional<SaleItem> item = level ? FindSaleItem(till, *id, *level) : std::nullopt;
    if (!item || !item->Sellable()) return Ended(till, outcome, CodeOutcome::Status::kNotSellable);
    std::optional<OrderLine> raised = LineToRaise(till, *item);
    // Added in 64 bits, so 2147483647 + 1 is refused here and the 32-bit sum passed to
    // ChangeOrderLine cannot overflow.
    if (raised && int64_t{raised->count} + count > INT32_MAX)
        return Ended(till, outcome, CodeOutcome::Status::kOutOfRange);
    // Asked after the other checks, so the operator confirms only pieces that passed them. The
    // confirmed call runs them all again.
    if (IsLargeQuantity(outcome.count) && !confirmed) {
        outcome.status = CodeOutcome::Status::kAskFirst;
        return outcome;
    }
    // ChangeOrderLine gets the new total, not the difference: 3 more pieces on a line of 2 pass 5.
    LineOutcome stored = raised ? ChangeOrderLine(till, static_cast<uint32_t>(raised->uid), *item,
                                                  raised->count + outcome.count, item->group)
                                : AddOrderLine(till, *item, outcome.count, item->group);
    if (stored.status != LineOutcome::Status::kStored)
        return Ended(till, outcome, CodeOutcome::Status::kNotStored);
    outcome.line = stored.line;
    return Ended(till, outcome,
                 raised ? CodeOutcome::Status::kRaised : CodeOutcome::Status::kAdded);
}
