// The goods list's corrections without a window: the stock change, the take-back prompt and the
// storing of an edited cell.
#include "app/goods_changes.h"

#include <gtest/gtest.h>

#include "foundation/cp1251.h"
#include "storage/file.h"
#include "tests/support/back_office_fixture.h"
#include "tests/support/fault_file_system.h"

namespace {

using testing_support::GoodsRow;
using testing_support::JournalRow;
using testing_support::kTestNow;

// In seconds, the unit of kTestNow, so kTestNow - kDay is the same time one day earlier.
constexpr uint32_t kDay = 86400;

// Every test here starts from the two goods rows of SetUp and an open till whose current group is
// the one goods 7 belongs to.
class GoodsChangesTest : public testing_support::BackOfficeFixture {
  protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        // Goods 7 has a gap at level 2: no price name, price 0 and stock 0. The last triple is the
        // sold counts, 2 at level 1 and 1 at level 3; the take-back tests build on them and on the
        // price of 25.
        AddGoods({{0, "Прочее"_w, "Нулевой"_w, {"шт"_w, "", ""}, {1, 0, 0}, {4, 0, 0}, {}},
                  {7,
                   "Напитки"_w,
                   "Чай"_w,
                   {"чашка"_w, "", "кружка"_w},
                   {25, 0, 40},
                   {5, 0, 9},
                   {2, 0, 1}}});
        ASSERT_EQ(till.Open(), Status::kDone);
        till.state.currentGroup = TString("Напитки"_w);
    }
};

TEST_F(GoodsChangesTest, TheStockPromptNamesTheCellAndTheGoods) {
    // With the flag true the text of the stock cell is read as the old count, so "5" appears in
    // the prompt and comes back as old.
    std::optional<StockChange> change = BeginStockChange(till, true, 7, TString("5"));
    ASSERT_TRUE(change);
    EXPECT_STREQ(change->prompt.CStr(),
                 "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: 5\r\nНапитки: Чай"_w);
    EXPECT_EQ(change->old, 5);
    // Beside the level cells only the first line, and the count starts from 0.
    change = BeginStockChange(till, false, 0, TString("whatever"));
    // SetUp adds a row with id 0, so the short prompt is not the answer to a missing row.
    ASSERT_TRUE(change);
    EXPECT_STREQ(change->prompt.CStr(), "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: "_w);
    EXPECT_EQ(change->old, 0);
    // A goods row that is gone shows nothing.
    EXPECT_FALSE(BeginStockChange(till, true, 8, TString("5")));
}

// The sum is cut to the range 0 to INT32_MAX, since converting a double beyond int32_t is
// undefined in C++. The case 5 and -2.5 shows the order: 2.5 truncates to 2, while truncating the
// typed number first would give 3.
TEST(NewStockCount, TheTypedNumberIsAddedBeforeTruncationAndNeverGoesBelowZero) {
    const struct {
        int32_t old;
        double typed;
        int32_t count;
    } cases[] = {{5, -2, 3}, {5, -9, 0},   {5, 2.7, 7},          {5, -2.5, 2},
                 {5, -5, 0}, {0, 0.99, 0}, {1, 1e12, INT32_MAX}, {3, -1e12, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NewStockCount(c.old, c.typed), c.count) << c.old << " + " << c.typed;
}

TEST_F(GoodsChangesTest, TheTakeBackPromptNeedsADescriptionAndAPriceName) {
    std::optional<TString> prompt = TakeBackPrompt(till, 7, 3);
    ASSERT_TRUE(prompt);
    // The whole text is compared, with the space that follows the level name at its end.
    EXPECT_STREQ(prompt->CStr(),
                 "----- ПОМЕНЯТЬ ИТОГ -----\r\nвычесть от итога: 1\r\nНапитки Чай кружка "_w);
    EXPECT_FALSE(TakeBackPrompt(till, 7, 2));  // level 2 has no price name
    EXPECT_FALSE(TakeBackPrompt(till, 9, 1));  // no such goods row
}

TEST_F(GoodsChangesTest, AnEditedCellIsStoredOnlyInEditorModeAndNeverForIdZero) {
    // The cases run in order on one store without a reset: once 4567.25 is stored, the next case
    // expects that price too.
    const struct {
        bool editor;
        uint32_t id;
        int32_t field, type;
        const char* text;
        EditedCell stored;
        double tea1;  // the price of level 1 of goods 7 afterwards
    } cases[] = {
        {false, 7, GoodsPrice(1), kVtDouble, "99.00", EditedCell::kNothingToStore, 25},  // off
        // A row with id 0 is never changed.
        {true, 0, GoodsPrice(1), kVtDouble, "99.00", EditedCell::kNothingToStore, 25},
        {true, 9, GoodsPrice(1), kVtDouble, "99.00", EditedCell::kNothingToStore, 25},  // no row
        // Updated, the text not written.
        {true, 7, kGoodsDescription, kVtText, "Кофе"_w, EditedCell::kStored, 25},
        {true, 7, GoodsPrice(1), kVtDouble, "4567.25", EditedCell::kStored, 4567.25},
        {true, 7, GoodsCount(3), kVtLong, "12abc", EditedCell::kStored, 4567.25},
    };
    for (const auto& c : cases) {
        till.state.editorMode = c.editor;
        EXPECT_EQ(StoreEditedCell(till, c.id, c.field, c.type, TString(c.text)), c.stored)
            << c.text << " into " << c.id;
        EXPECT_DOUBLE_EQ(GoodsById(7).prices[0], c.tea1) << c.text << " into " << c.id;
    }
    GoodsRow tea = GoodsById(7);
    // The description case reported kStored, yet the old text is still there.
    EXPECT_EQ(tea.description, "Чай"_w);
    // "12abc" is read up to its first non-digit, which gives 12.
    EXPECT_EQ(tea.stock[2], 12);
    EXPECT_EQ(tea.stock[0], 5);
    GoodsRow zero = GoodsById(0);
    EXPECT_DOUBLE_EQ(zero.prices[0], 1);
}

// The typed number is truncated and limited to the sold count, then that many times the price of
// 25 leaves the totals. Typing 3 with 2 sold takes back 2: cash 120.50 - 50 = 70.50, sales 300 -
// 50 = 250, and the day's 45.25 - 50 stops at 0. A negative number runs the other way: -2 raises
// sold to 4, lowers stock to 3 and adds 50 to each total.
TEST_F(GoodsChangesTest, TakingBackReturnsGoodsToStockAndTakesTheirMoneyOut) {
    struct Case {
        const char* what;
        double typed;
        int32_t count;  // taken back
        int32_t sold, stock;
        const char *cash, *sales, *day;
    } cases[] = {
        {"3 of 2 sold", 3, 2, 0, 7, "70.50", "250.00", "0.00"},  // the day's takings stop at 0
        {"a fraction", 1.9, 1, 1, 6, "95.50", "275.00", "20.25"},
        {"a negative number", -2, -2, 4, 3, "170.50", "350.00", "95.25"},
        {"nothing", 0, 0, 2, 5, "120.50", "300.00", "45.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes the journal, the totals and the goods row, so all three are set back
        // before the next one.
        till.journal.ClearTable();
        WriteTotals(120.5, 300, 45.25);
        // FindGoods comes first because the two exchanges fill the fields of the row it found, and
        // Update then stores them.
        ASSERT_TRUE(till.FindGoods(7));
        int32_t sold = 2, stock = 5;
        ExchangeLong(GoodsSold(1), sold, till.goods.GetRecordset(), 1);
        ExchangeLong(GoodsCount(1), stock, till.goods.GetRecordset(), 1);
        ASSERT_EQ(till.goods.Update(), 1);
        TakeBackOutcome outcome = TakeBackSold(till, 7, 1, c.typed);
        // Typing 0 also ends as taken back, and the checks below expect a journal row with count 0
        // for it.
        EXPECT_EQ(outcome.status, TakeBackOutcome::Status::kTakenBack);
        EXPECT_EQ(outcome.count, c.count);
        GoodsRow after = GoodsById(7);
        EXPECT_EQ(after.sold, (std::array<int32_t, 3>{c.sold, 0, 1}));
        EXPECT_EQ(after.stock, (std::array<int32_t, 3>{c.stock, 0, 9}));
        EXPECT_EQ(Setting(kKeyCash), c.cash);
        EXPECT_EQ(Setting(kKeySales), c.sales);
        EXPECT_EQ(Setting(kKeyDaySales), c.day);
        std::vector<JournalRow> journal = Journal();
        ASSERT_EQ(journal.size(), 1u);
        EXPECT_EQ(journal[0].time, static_cast<int32_t>(kTestNow));
        EXPECT_EQ(journal[0].id, 7);
        EXPECT_EQ(journal[0].name, "");
        EXPECT_EQ(journal[0].level, 1);
        // The journal holds the price of one piece, not the amount; the count stands beside it.
        EXPECT_DOUBLE_EQ(journal[0].price, 25);
        EXPECT_EQ(journal[0].count, c.count);
        EXPECT_EQ(journal[0].uid, 0);  // money paid out
    }
}

TEST_F(GoodsChangesTest, TheTotalsNeverFallBelowZeroAndANewDayStartsAgain) {
    // The totals are dated a day back. Two pieces at 25 take out 50, more than the 10 in cash and
    // the 30 in sales. The day's 45.25 would end at 0 on the old day as well, so only the renewed
    // start time below proves that a new day began.
    WriteTotals(10, 30, 45.25, kTestNow - kDay);
    TakeBackSold(till, 7, 1, 2);
    EXPECT_EQ(Setting(kKeyCash), "0.00");
    EXPECT_EQ(Setting(kKeySales), "0.00");
    EXPECT_EQ(Setting(kKeyDaySales), "0.00");
    EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow));
}

TEST_F(GoodsChangesTest, AnEditedCellThatCannotBeWrittenSaysSo) {
    till.state.editorMode = true;
    // A budget of 0 makes the store's writes fail; -1 lifts the limit again. The setting outlives
    // the call, so it is lifted before the test goes on.
    testing_support::SetWriteBudget(0);
    EXPECT_EQ(StoreEditedCell(till, 7, GoodsPrice(1), kVtDouble, TString("30.00")),
              EditedCell::kNotStored);
    testing_support::SetWriteBudget(-1);
    EXPECT_DOUBLE_EQ(GoodsById(7).prices[0], 25);
}

TEST_F(GoodsChangesTest, ATakeBackThatCannotBeBookedChangesNothing) {
    // The settings file is compared byte for byte, so a change to any setting would show, not just
    // one to the three totals.
    std::string before = ReadAll(SettingsFile());
    testing_support::SetWriteBudget(0);
    TakeBackOutcome outcome = TakeBackSold(till, 7, 1, 1);
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(outcome.status, TakeBackOutcome::Status::kNotBooked);
    EXPECT_EQ(ReadAll(SettingsFile()), before);
    EXPECT_EQ(GoodsById(7).sold[0], 2);
    EXPECT_EQ(GoodsById(7).stock[0], 5);
    EXPECT_TRUE(Journal().empty());
    // Writing works again by now, so the unchanged settings show that a missing goods row is
    // turned down before any total is touched.
    EXPECT_EQ(TakeBackSold(till, 8, 1, 1).status, TakeBackOutcome::Status::kGone);
    EXPECT_EQ(ReadAll(SettingsFile()), before);
}

}  // namespace
