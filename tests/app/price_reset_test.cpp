// The price reset and editor mode without a window.
#include "app/price_reset.h"

#include <gtest/gtest.h>

#include "app/editor_mode.h"
#include "foundation/cp1251.h"
#include "platform/files.h"
#include "tests/support/back_office_fixture.h"
#include "tests/support/fault_file_system.h"

namespace {

using testing_support::GoodsRow;
using testing_support::kTestNow;

class PriceResetTest : public testing_support::BackOfficeFixture {
  protected:
    // Every row has a sold count above 0, so a reset that skips a row is noticed. The second row's
    // stock is below 0 to show that such a count is left alone too.
    void FillTwo() {
        AddGoods({{1, "A", "a1", {"x", "y", "z"}, {1.5, 2.5, 3.5}, {10, 20, 30}, {1, 2, 3}},
                  {2, "B", "b1", {"x", "", ""}, {9, 0, 0}, {-4, 0, 0}, {7, 0, 0}}});
    }
    // Needs an open till, since the rows go through its own journal and order tables.
    void AddJournalAndOrderRows() {
        ASSERT_EQ(till.journal.AddNew(), 1);
        // The exchange calls take their value by reference, so these are variables and not
        // literals.
        int32_t when = 5, id = 1;
        ExchangeLong(kJournalTime, when, till.journal.GetRecordset(), 1);
        ExchangeLong(kJournalId, id, till.journal.GetRecordset(), 1);
        ASSERT_EQ(till.journal.Update(), 1);
        ASSERT_EQ(till.order.AddNew(), 1);
        ExchangeLong(kOrderId, id, till.order.GetRecordset(), 1);
        ASSERT_EQ(till.order.Update(), 1);
    }
};

TEST_F(PriceResetTest, TotalsAndSoldCountsGoPricesStockOrderAndJournalStay) {
    // The totals and goods are written before the till opens, the journal and order rows after it.
    WriteTotals(120.5, 300, 45.25, kTestNow - 3600);
    FillTwo();
    ASSERT_EQ(till.Open(), Status::kDone);
    AddJournalAndOrderRows();
    Status outcome = ResetPricesAndSales(till);
    EXPECT_EQ(outcome, Status::kDone);
    EXPECT_EQ(Setting(kKeyCash), "0.00");
    EXPECT_EQ(Setting(kKeySales), "0.00");
    EXPECT_EQ(Setting(kKeyDaySales), "0.00");
    // The day's start stays an hour back: the reset clears the day's money without beginning a new
    // day.
    EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow - 3600));
    std::vector<GoodsRow> goods = Goods();
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[0].sold, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(goods[1].sold, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(goods[0].prices, (std::array<double, 3>{1.5, 2.5, 3.5}));
    EXPECT_EQ(goods[0].stock, (std::array<int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(goods[1].stock[0], -4);
    EXPECT_EQ(goods[1].description, "b1");
    EXPECT_EQ(Journal().size(), 1u);
    EXPECT_EQ(till.order.GetRecordCount(), 1);
}

// Having no goods rows to clear does not count as a failure, and the totals are still set to 0.
TEST_F(PriceResetTest, AnEmptyGoodsTableStillResetsTheTotals) {
    WriteTotals(120.5, 300, 45.25);
    ASSERT_EQ(till.Open(), Status::kDone);
    Status outcome = ResetPricesAndSales(till);
    EXPECT_EQ(outcome, Status::kDone);
    EXPECT_EQ(Setting(kKeySales), "0.00");
}

TEST_F(PriceResetTest, AFailedSaveResetsNothing) {
    WriteTotals(120.5, 300, 45.25);
    FillTwo();
    ASSERT_EQ(till.Open(), Status::kDone);
    std::string before = ReadAll(SettingsFile());
    testing_support::SetWriteBudget(0);
    Status outcome = ResetPricesAndSales(till);
    // The limit is lifted before anything is read or checked, so it cannot outlast the call under
    // test.
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(outcome, Status::kNothingDone);
    EXPECT_EQ(ReadAll(SettingsFile()), before);
    EXPECT_EQ(GoodsById(1).sold, (std::array<int32_t, 3>{1, 2, 3}));
}

// The sold counts and the totals are one unit: a write that fails anywhere -- a goods row's or the
// settings' -- leaves all of them as they were, and the next try resets everything.
TEST_F(PriceResetTest, AWriteThatFailsAnywhereResetsNothing) {
    WriteTotals(120.5, 300, 45.25);
    FillTwo();
    ASSERT_EQ(till.Open(), Status::kDone);
    const std::string settingsBefore = ReadAll(SettingsFile());
    int failures = 0;
    // Step 1 makes the first file operation of the reset fail, step 2 the second, and so on. The
    // loop ends at the first reset that reports kDone. Each failed try must leave the settings and
    // both goods rows untouched, and the next try uses the same open till, so a failure must not
    // leave it unusable either.
    for (int64_t step = 1;; ++step) {
        // Stops the test if the reset never succeeds, as the loop has no other limit.
        ASSERT_LT(step, 200);
        testing_support::SetFault(testing_support::Fault::kFailOnce, step);
        Status outcome = ResetPricesAndSales(till);
        // The fault is cleared before the files are read back, or it could strike the checks.
        testing_support::SetFault(testing_support::Fault::kNone, 0);
        if (outcome == Status::kDone) break;
        ++failures;
        EXPECT_EQ(ReadAll(SettingsFile()), settingsBefore) << step;
        std::vector<GoodsRow> goods = Goods();
        ASSERT_EQ(goods.size(), 2u);
        EXPECT_EQ(goods[0].sold, (std::array<int32_t, 3>{1, 2, 3})) << step;
        EXPECT_EQ(goods[1].sold[0], 7) << step;
    }
    EXPECT_GT(failures, 4);  // both goods rows and the settings save failed at some step
    // These values come from the try that ended the loop, which had to clear everything after all
    // the failed ones.
    EXPECT_EQ(Setting(kKeyCash), "0.00");
    EXPECT_EQ(Goods()[1].sold[0], 0);
}

TEST_F(PriceResetTest, EditorModeNeedsThePasswordAndGoesOffWithout) {
    WriteTotals(0, 0, 0);
    // The wrong number comes first, while the mode is still off, so the check after it shows that
    // a refusal does not turn it on. Switching off takes no password.
    EXPECT_EQ(SwitchEditorOn(till, 904), Status::kNothingDone);
    EXPECT_FALSE(till.state.editorMode);
    EXPECT_EQ(SwitchEditorOn(till, 905), Status::kDone);
    EXPECT_TRUE(till.state.editorMode);
    SwitchEditorOff(till);
    EXPECT_FALSE(till.state.editorMode);
}

}  // namespace
