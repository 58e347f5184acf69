// Income and refund without a window: the totals with their floor and the day rollover, the
// journal entry, and what a zero amount or a failed save leaves.
#include "app/income_refund.h"

#include <gtest/gtest.h>

#include "app/schema.h"
#include "foundation/cp1251.h"
#include "tests/support/back_office_fixture.h"
#include "tests/support/fault_file_system.h"

namespace {

using testing_support::JournalRow;
using testing_support::kTestNow;

// Taken off kTestNow, this makes the stored day start one day old, which is what triggers the
// rollover in the tests below.
constexpr uint32_t kDay = 86400;

class IncomeRefundTest : public testing_support::BackOfficeFixture {
  protected:
    // The override replaces the base set-up, so that has to be called by hand. The till is opened
    // after it, and a failed ASSERT here keeps the test body from running on a closed till.
    void SetUp() override {
        BackOfficeFixture::SetUp();
        ASSERT_EQ(till.Open(), Status::kDone);
    }
};

TEST_F(IncomeRefundTest, TheTotalsMoveByTheAmountAndNeverBelowZero) {
    // Every case starts from cash 120.50, sales 300.00 and day 45.25. The floor applies to each
    // total separately: a refund of 200 takes cash (-79.50) and the day (-154.75) to 0.00, while
    // sales still drop to 100.00.
    struct Case {
        const char* what;
        bool income;
        double amount;
        const char *cash, *sales, *day;
        // Follows the kind of entry, not the sign of the amount: an income of -5 lowers the totals
        // but keeps uid 1.
        int32_t uid;
    } cases[] = {
        {"income", true, 10, "130.50", "310.00", "55.25", 1},
        {"refund", false, 10, "110.50", "290.00", "35.25", 0},
        {"income of -5", true, -5, "115.50", "295.00", "40.25", 1},
        {"refund of -5", false, -5, "125.50", "305.00", "50.25", 0},
        {"refund larger than the till", false, 200, "0.00", "100.00", "0.00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, rows from earlier cases would break the check for exactly one row.
        till.journal.ClearTable();
        WriteTotals(120.5, 300, 45.25);
        const MoneyEntryKind& kind = c.income ? IncomeEntry() : RefundEntry();
        MoneyEntryOutcome outcome = BookMoneyEntry(till, kind, c.amount, TString(kind.defaultName));
        EXPECT_EQ(outcome.status, MoneyEntryOutcome::Status::kBooked);
        EXPECT_EQ(Setting(kKeyCash), c.cash);
        EXPECT_EQ(Setting(kKeySales), c.sales);
        EXPECT_EQ(Setting(kKeyDaySales), c.day);
        std::vector<JournalRow> journal = Journal();
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].time, static_cast<int32_t>(kTestNow));
        EXPECT_EQ(journal[0].id, 0);
        EXPECT_EQ(journal[0].name, c.income ? "INCOM" : "RETURN");
        EXPECT_EQ(journal[0].level, 1);
        // Refunding 200 is journalled in full although cash fell by only 120.50.
        EXPECT_DOUBLE_EQ(journal[0].price, c.amount);  // the amount as typed
        EXPECT_EQ(journal[0].count, 1);
        EXPECT_EQ(journal[0].uid, c.uid);
    }
}

TEST_F(IncomeRefundTest, OnANewDayTheDaysTakingsStartAgain) {
    // The old 45.25 is dropped before the amount is applied, so the day ends at 10.00 and not
    // 55.25.
    WriteTotals(120.5, 300, 45.25, kTestNow - kDay);
    BookMoneyEntry(till, IncomeEntry(), 10, TString("INCOM"));
    EXPECT_EQ(Setting(kKeyDaySales), "10.00");
    EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow));
    // The first booking moved the day start to kTestNow, so it must be made stale again for the
    // refund to meet a rollover.
    WriteTotals(120.5, 300, 45.25, kTestNow - kDay);
    BookMoneyEntry(till, RefundEntry(), 10, TString("RETURN"));
    EXPECT_EQ(Setting(kKeyDaySales), "0.00");
    // Only the day's figure restarts; cash carries over, 120.50 - 10.
    EXPECT_EQ(Setting(kKeyCash), "110.50");
}

TEST_F(IncomeRefundTest, TheNameIsWhatTheOperatorLeftShortenedToItsSlot) {
    // The shortening is exercised only while kJournalTextMax is below 150; with a larger limit
    // substr returns the whole name.
    std::string longName(150, 'x');
    // An empty name is stored empty and not replaced by the default, and a name of exactly
    // kJournalTextMax characters loses nothing.
    const struct {
        std::string name, stored;
    } cases[] = {
        {"Аренда"_w, "Аренда"_w},
        {"", ""},
        {std::string(kJournalTextMax, 'y'), std::string(kJournalTextMax, 'y')},
        {longName, longName.substr(0, kJournalTextMax)},
    };
    for (const auto& c : cases) {
        till.journal.ClearTable();
        MoneyEntryOutcome outcome = BookMoneyEntry(till, IncomeEntry(), 1, TString(c.name.c_str()));
        EXPECT_EQ(outcome.status, MoneyEntryOutcome::Status::kBooked) << c.name.size();
        std::vector<JournalRow> journal = Journal();
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].name, c.stored);
    }
}

TEST_F(IncomeRefundTest, AZeroAmountOrAFailedSaveBooksNothing) {
    WriteTotals(120.5, 300, 45.25);
    // Comparing the whole file catches a change to any setting, not just to the three totals.
    std::string before = ReadAll(SettingsFile());
    for (const MoneyEntryKind* kind : {&IncomeEntry(), &RefundEntry()}) {
        EXPECT_EQ(BookMoneyEntry(till, *kind, 0, TString("x")).status,
                  MoneyEntryOutcome::Status::kZeroAmount);
        // A budget of 0 makes the save fail, and -1 lifts the limit again before the next round.
        testing_support::SetWriteBudget(0);
        MoneyEntryOutcome outcome = BookMoneyEntry(till, *kind, 10, TString("x"));
        testing_support::SetWriteBudget(-1);
        EXPECT_EQ(outcome.status, MoneyEntryOutcome::Status::kNotBooked);
    }
    EXPECT_EQ(ReadAll(SettingsFile()), before);
    EXPECT_TRUE(Journal().empty());
}

// The wording comes from the kind, but the sign is the direction combined with the amount's own
// sign, so a refund of -5 reads +5.00. Both kinds get the name INCOM, which shows that the second
// line is the argument.
TEST(MoneyEntryDoneText, TheSignSaysWhichWayTheMoneyWent) {
    const struct {
        bool income;
        double amount;
        const char* text;
    } cases[] = {
        {true, 19.99, "Начисление на сумму: +19.99\r\nINCOM"_w},
        {false, 19.99, "Возврат на сумму: -19.99\r\nINCOM"_w},
        {true, -5, "Начисление на сумму: -5.00\r\nINCOM"_w},
        {false, -5, "Возврат на сумму: +5.00\r\nINCOM"_w},
    };
    for (const auto& c : cases) {
        const MoneyEntryKind& kind = c.income ? IncomeEntry() : RefundEntry();
        EXPECT_STREQ(MoneyEntryDoneText(kind, c.amount, TString("INCOM")).CStr(), c.text);
    }
}

}  // namespace
