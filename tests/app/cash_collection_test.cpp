// Cash collection without a window: the totals shown with the day rollover, the limit on taking
// out, the prompt, and the booking of SUMM alone.
#include "app/cash_collection.h"

#include <gtest/gtest.h>

#include "foundation/cp1251.h"
#include "storage/file.h"
#include "tests/support/back_office_fixture.h"
#include "tests/support/fault_file_system.h"

namespace {

using testing_support::kTestNow;

constexpr uint32_t kDay = 86400;

class CashCollectionTest : public testing_support::BackOfficeFixture {
  protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        ASSERT_EQ(till.Open(), Status::kDone);
    }
};

TEST_F(CashCollectionTest, TheTotalsOfTheSameDayAreShownAsStored) {
    WriteTotals(120.5, 300, 45.25);
    MoneyTotals totals = ReadCashTotals(till);
    EXPECT_DOUBLE_EQ(totals.cash, 120.5);
    EXPECT_DOUBLE_EQ(totals.sales, 300);
    EXPECT_DOUBLE_EQ(totals.day, 45.25);
    EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow));
}

TEST_F(CashCollectionTest, ANewDayStartsTheDaysTakingsAgainAndIsSavedAtOnce) {
    // Yesterday, and the same day of the month a month ago: both are another day.
    for (uint32_t started : {kTestNow - kDay, kTestNow - 31 * kDay}) {
        WriteTotals(120.5, 300, 45.25, started);
        MoneyTotals totals = ReadCashTotals(till);
        EXPECT_DOUBLE_EQ(totals.day, 0) << started;
        EXPECT_DOUBLE_EQ(totals.cash, 120.5);
        EXPECT_EQ(Setting(kKeyDaySales), "0.00");
        EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow));
        EXPECT_EQ(Setting(kKeyCash), "120.50");
    }
}

TEST_F(CashCollectionTest, SettingsThatCannotBeOpenedShowZeros) {
    WriteTotals(120.5, 300, 45.25);
    TFile holder(SettingsFile().c_str(), platform::kAccessReadWrite, platform::kOpenAlways,
                 platform::kShareNone);
    ASSERT_TRUE(holder.IsOpen());
    MoneyTotals totals = ReadCashTotals(till);
    EXPECT_EQ(totals.cash, 0);
    EXPECT_EQ(totals.sales, 0);
    EXPECT_EQ(totals.day, 0);
    EXPECT_EQ(BookCashCollection(till, 10), Status::kNothingDone);
}

TEST(CashDelta, TakingOutIsLimitedByTheTillPuttingInIsNot) {
    const struct {
        int32_t mode;
        double amount, cash;
        std::optional<double> delta;
    } cases[] = {
        {kCashTakeOut, 100, 100, -100},  // exactly the till
        {kCashTakeOut, 100.01, 100, std::nullopt},
        {kCashTakeOut, 0.01, 0, std::nullopt},
        {kCashTakeOut, 40, 100, -40},
        {kCashTakeOut, -5, 100, 5},             // a negative take-out puts in
        {kCashTakeOut, -5, -20, std::nullopt},  // still more than a till below 0 holds
        {kCashPutIn, 1e9, 0, 1e9},              // no upper limit
        {kCashPutIn, -5, 0, -5},                // may take the till below 0
        {kCashPutIn, 0, 10, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CashDelta(c.mode, c.amount, c.cash), c.delta)
            << c.mode << " " << c.amount << " of " << c.cash;
    }
}

TEST(CashPasswordPrompt, SaysWhatIsDoneAndTheAmountAsTyped) {
    EXPECT_STREQ(CashPasswordPrompt(kCashTakeOut, 19.99).CStr(),
                 "ИЗЪЯТИЕ ДЕНЕГ\r\nСУММА: 19.99\r\nВВЕДИТЕ ПАРОЛЬ"_w);
    EXPECT_STREQ(CashPasswordPrompt(kCashPutIn, 250).CStr(),
                 "НАЧИСЛЕНИЕ ДЕНЕГ\r\nСУММА: 250.00\r\nВВЕДИТЕ ПАРОЛЬ"_w);
    // A negative amount shows its minus sign and the money text of its magnitude.
    EXPECT_STREQ(CashPasswordPrompt(kCashPutIn, -5).CStr(),
                 "НАЧИСЛЕНИЕ ДЕНЕГ\r\nСУММА: -5.00\r\nВВЕДИТЕ ПАРОЛЬ"_w);
}

TEST_F(CashCollectionTest, BookingChangesOnlyTheMoneyInTheTill) {
    WriteTotals(120.5, 300, 45.25);
    ASSERT_EQ(BookCashCollection(till, -120.5), Status::kDone);
    EXPECT_EQ(Setting(kKeyCash), "0.00");
    ASSERT_EQ(BookCashCollection(till, 1000), Status::kDone);
    EXPECT_EQ(Setting(kKeyCash), "1000.00");
    EXPECT_EQ(Setting(kKeySales), "300.00");
    EXPECT_EQ(Setting(kKeyDaySales), "45.25");
    EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow));
    ASSERT_EQ(BookCashCollection(till, -1005), Status::kDone);
    EXPECT_EQ(Setting(kKeyCash), "-5.00");  // a negative amount may take it below 0
}

TEST_F(CashCollectionTest, AFailedSaveBooksNothing) {
    WriteTotals(120.5, 300, 45.25);
    std::string before = ReadAll(SettingsFile());
    testing_support::SetWriteBudget(0);
    EXPECT_EQ(BookCashCollection(till, 50), Status::kNothingDone);
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(ReadAll(SettingsFile()), before);
}

}  // namespace
