// The goods list's corrections without a window: the stock change, the take-back prompt and the
// storing of an edited cell.
#include "app/goods_changes.h"

#include <gtest/gtest.h>

#include "foundation/cp1251.h"
#include "tests/support/back_office_fixture.h"

namespace {

using testing_support::GoodsRow;

class GoodsChangesTest : public testing_support::BackOfficeFixture {
  protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        AddGoods({{0, "Прочее"_w, "Нулевой"_w, {"шт"_w, "", ""}, {1, 0, 0}, {4, 0, 0}, {}},
                  {7,
                   "Напитки"_w,
                   "Чай"_w,
                   {"чашка"_w, "", "кружка"_w},
                   {25, 0, 40},
                   {5, 0, 9},
                   {2, 0, 1}}});
        ASSERT_EQ(till.Open(), 1);
        till.state.currentGroup = TString("Напитки"_w);
    }
};

TEST_F(GoodsChangesTest, TheStockPromptNamesTheCellAndTheGoods) {
    std::optional<StockChange> change = BeginStockChange(till, true, 7, TString("5"));
    ASSERT_TRUE(change);
    EXPECT_STREQ(change->prompt.CStr(),
                 "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: 5\r\nНапитки: Чай"_w);
    EXPECT_EQ(change->old, 5);
    // Beside the level cells only the first line, and the count starts from 0.
    change = BeginStockChange(till, false, 0, TString("whatever"));
    ASSERT_TRUE(change);
    EXPECT_STREQ(change->prompt.CStr(), "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: "_w);
    EXPECT_EQ(change->old, 0);
    // A goods row that is gone shows nothing.
    EXPECT_FALSE(BeginStockChange(till, true, 8, TString("5")));
}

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
    EXPECT_STREQ(prompt->CStr(),
                 "----- ПОМЕНЯТЬ ИТОГ -----\r\nвычесть от итога: 1\r\nНапитки Чай кружка "_w);
    EXPECT_FALSE(TakeBackPrompt(till, 7, 2));  // level 2 has no price name
    EXPECT_FALSE(TakeBackPrompt(till, 9, 1));  // no such goods row
}

TEST_F(GoodsChangesTest, AnEditedCellIsStoredOnlyInEditorModeAndNeverForIdZero) {
    const struct {
        bool editor;
        uint32_t id;
        int32_t field, type;
        const char* text;
        int stored;
        double tea1;  // the price of level 1 of goods 7 afterwards
    } cases[] = {
        {false, 7, GoodsPrice(1), kVtDouble, "99.00", 0, 25},    // editor mode off
        {true, 0, GoodsPrice(1), kVtDouble, "99.00", 0, 25},     // a row with id 0 is never changed
        {true, 9, GoodsPrice(1), kVtDouble, "99.00", 0, 25},     // no such row
        {true, 7, kGoodsDescription, kVtText, "Кофе"_w, 1, 25},  // updated, text not written
        {true, 7, GoodsPrice(1), kVtDouble, "4567.25", 1, 4567.25},
        {true, 7, GoodsCount(3), kVtLong, "12abc", 1, 4567.25},
    };
    for (const auto& c : cases) {
        till.state.editorMode = c.editor;
        EXPECT_EQ(StoreEditedCell(till, c.id, c.field, c.type, TString(c.text)), c.stored)
            << c.text << " into " << c.id;
        EXPECT_DOUBLE_EQ(GoodsById(7).prices[0], c.tea1) << c.text << " into " << c.id;
    }
    GoodsRow tea = GoodsById(7);
    EXPECT_EQ(tea.description, "Чай"_w);
    EXPECT_EQ(tea.stock[2], 12);
    EXPECT_EQ(tea.stock[0], 5);
    GoodsRow zero = GoodsById(0);
    EXPECT_DOUBLE_EQ(zero.prices[0], 1);
}

}  // namespace
