/*
 * Books money that has no goods behind it as one journal entry plus the same signed change on the
 * three totals. The kind supplies the sign, texts and uid, so income and refund share one path.
 * BookMoneyEntry keeps the old state, writes the entry, books the totals and then commits.
 */
#include "app/income_refund.h"

#include <cmath>

#include "app/journal.h"
#include "app/schema.h"
#include "app/settings.h"
#include "app/settings_keys.h"
#include "app/till_unit.h"
#include "foundation/cp1251.h"
#include "foundation/tvariant.h"
#include "platform/clock.h"

const MoneyEntryKind& IncomeEntry() {
    static const MoneyEntryKind kind{+1,
                                     "----- ПРИНЯТЬ ПЛАТЕЖ -----"_w,
                                     "INCOM",
                                     "Начисление на сумму: "_w,
                                     "ОШИБКА НАЧИСЛЕНИЯ ДЕНЕГ"_w,
                                     kMoneyTakenIn};
    return kind;
}

// Sign and uid must agree: the sign moves the totals, while the journal export negates the count
// for uid 0.
const MoneyEntryKind& RefundEntry() {
    static const MoneyEntryKind kind{-1,
                                     "----- ПРИНЯТЬ ВОЗВРАТ -----"_w,
                                     "RETURN",
                                     "Возврат на сумму: "_w,
                                     "ОШИБКА ИЗЪЯТИЯ ДЕНЕГ"_w,
                                     kMoneyPaidOut};
    return kind;
}

MoneyEntryOutcome BookMoneyEntry(TTill& till, const MoneyEntryKind& kind, double amount,
                                 const TString& name) {
    MoneyEntryOutcome outcome;
    double delta = kind.sign * amount;
    if (delta == 0) return outcome;
    uint32_t now = platform::NowSeconds();
    TTillUnit unit(till, kNeedsJournal);
    JournalEntry entry;
    entry.time = now;
    entry.name = name;
    entry.level = 1;
    // The amount stays as typed and the uid gives the direction: a refund of -5 is stored as price
    // -5, uid 0; the export makes the count -1, so price x count is +5, equal to delta.
    entry.price = amount;
    entry.count = 1;
    entry.uid = kind.uid;
    // The journal's end and the settings are kept in the unit's journal together.
    unit.KeepEnd(till.journal);
    KeepSettingsFile(unit, SettingsPath(TString(kSettingsName)));
    BookingOutcome booking;
    // KeepAhead must precede the first write. If it or the entry fails, booking keeps its default
    // kNothingDone, so the test below catches that too.
    if (unit.KeepAhead() == Status::kDone && AddJournalEntry(till, entry) == Status::kDone)
        booking = BookMoney(unit, Booking::OnAllTotals(delta, true), now);
    if (booking.status != Status::kDone || unit.Commit() != Status::kDone) {
        outcome.status = MoneyEntryOutcome::Status::kNotBooked;
        return outcome;
    }
    outcome.status = MoneyEntryOutcome::Status::kBooked;
    outcome.totals = booking.totals;
    return outcome;
}

TString MoneyEntryDoneText(const MoneyEntryKind& kind, double amount, const TString& name) {
    double delta = kind.sign * amount;
    TString text(kind.done);
    // The variant's sign and the amount's combine: the sign says which way the money went.
    text.Append(delta < 0 ? "-" : "+");
    text.Append(MoneyText(std::fabs(amount)));
    text.Append("\r\n");
    text.Append(name);
    return text;
}
