// The till core without a window: opening the till, the group buttons' pages and the views.
#include "app/till.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/goods_views.h"
#include "app/group_pages.h"
#include "app/schema.h"
#include "db/exchange.h"
#include "foundation/cp1251.h"
#include "tests/support/temp_dir.h"

namespace {

// One goods row for Fill. The pointers are borrowed, so the strings behind them have to outlive
// the call.
struct Item {
    int32_t id;
    const char* group;
    const char* priceName1;
};

// The till member starts out closed. A test puts its rows in with Fill first and opens the till
// afterwards, because Open already picks the current group from the first row.
class TillTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        // The base goes first: EnsureSchema makes the tables inside the temporary directory that
        // it sets up.
        TempDirTest::SetUp();
        EnsureSchema();
    }

    // Works through a connection of its own that ends with the call. Rows are added to those
    // already there, nothing is cleared. A failed ASSERT leaves only this function, and the
    // calling test runs on.
    static void Fill(const std::vector<Item>& items) {
        TWcConnection goods;
        ASSERT_EQ(goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", ""), 1);
        ASSERT_EQ(goods.OpenTable(), 1);
        for (const Item& item : items) {
            ASSERT_EQ(goods.AddNew(), 1);
            IRecordset* rs = goods.GetRecordset();
            // The exchange functions take variables they could also read into, so the const item
            // is copied first.
            int32_t id = item.id;
            TString group(item.group), name(item.priceName1), empty;
            ExchangeLong(kGoodsId, id, rs, 1);
            ExchangeText(kGoodsGroupName, group, rs, 1);
            ExchangeText(GoodsPriceName(1), name, rs, 1);
            // Written although empty, since a new row can take its unset columns from the row last
            // loaded.
            ExchangeText(GoodsPriceName(2), empty, rs, 1);
            ExchangeText(GoodsPriceName(3), empty, rs, 1);
            ASSERT_EQ(goods.Update(), 1);
        }
    }

    // Groups named G1, G2, ... with one item each.
    static void FillGroups(int count) {
        static std::vector<std::string> names;
        names.clear();
        // All names are in place before the first c_str() is taken. Growing the vector moves its
        // strings, and a short one such as "G1" may keep its characters inside itself, which would
        // leave the pointer dangling.
        for (int i = 1; i <= count; ++i)
            names.push_back(std::string("G").append(std::to_string(i)));
        std::vector<Item> items;
        for (int i = 0; i < count; ++i) items.push_back({i + 1, names[i].c_str(), "x"});
        Fill(items);
    }

    // The page as the buttons show it: "*" for the button of all groups.
    static std::vector<std::string> Captions(const GroupPage& page) {
        std::vector<std::string> out;
        // A page whose allSlot lies outside 0 to 7 yields no "*" at all.
        for (int slot = 0; slot < 8; ++slot)
            out.push_back(slot == page.allSlot ? "*" : page.captions[slot].CStr());
        return out;
    }

    TTill till;
};

TEST_F(TillTest, OpenSelectsTheFirstRowsGroupAndOpensTheThreeTables) {
    Fill({{2, "B", "x"}, {1, "A", "x"}});
    ASSERT_EQ(till.Open(), Status::kDone);
    EXPECT_STREQ(till.state.currentGroup.CStr(), "A");  // rows are kept in id order
    EXPECT_EQ(till.goods.GetRecordCount(), 2);
    EXPECT_EQ(till.order.GetRecordCount(), 0);
    EXPECT_EQ(till.journal.GetRecordCount(), 0);
    EXPECT_EQ(till.order.GetDatabase(), till.goods.GetDatabase());
    till.Close();
    EXPECT_FALSE(till.goods.IsConnected());
    EXPECT_EQ(till.order.GetRecordCount(), 0);
}

TEST_F(TillTest, OpenOnAMissingDatabaseReportsFailureWithAnEmptyGroup) {
    // Takes away the database that SetUp has just made.
    std::filesystem::remove_all(Dir() / "FlashDisk");
    EXPECT_EQ(till.Open(), Status::kNothingDone);
    EXPECT_EQ(till.state.currentGroup.Length(), 0u);
}

TEST_F(TillTest, GroupPagesPutTheAllButtonAfterAGap) {
    struct Case {
        int groups;
        int32_t offset;
        std::vector<std::string> captions;
    };
    // With n groups left from the offset on, they fill slots 0 to n-1, slot n stays blank and the
    // button of all groups takes slot n+1. Ten groups from offset 4 leave six: G5 to G10 in slots
    // 0 to 5, a gap in 6, "*" in 7. With none left the button lands in slot 1.
    const Case cases[] = {
        {0, 0, {"", "*", "", "", "", "", "", ""}},
        {3, 0, {"G1", "G2", "G3", "", "*", "", "", ""}},
        {6, 0, {"G1", "G2", "G3", "G4", "G5", "G6", "", "*"}},
        {7, 0, {"G1", "G2", "G3", "G4", "G5", "G6", "G7", ""}},  // no slot left for it
        {10, 0, {"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8"}},
        {10, 4, {"G5", "G6", "G7", "G8", "G9", "G10", "", "*"}},
        {10, 10, {"", "*", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.groups << " groups from " << c.offset);
        {
            // The cases share one directory and Fill only adds, so the rows of the case before are
            // cleared here. The inner scope ends this connection before FillGroups opens its own.
            TWcConnection goods;
            goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "");
            goods.OpenTable();
            goods.ClearTable();
        }
        FillGroups(c.groups);
        ASSERT_EQ(till.Open(), Status::kDone);
        GroupPage page = ReadGroupPage(till.goods, c.offset);
        EXPECT_EQ(Captions(page), c.captions);
        // A page is full only when a group sits in the last slot. Seven groups leave that slot
        // blank, so the page is not full even though "*" found no room.
        EXPECT_EQ(page.full(), !c.captions[7].empty() && c.captions[7] != "*");
        till.Close();
    }
}

TEST_F(TillTest, PagingMovesByOneColumnAndStopsAtTheStart) {
    EXPECT_EQ(NextPageOffset(0), 2);
    EXPECT_EQ(NextPageOffset(6), 8);
    EXPECT_EQ(PreviousPageOffset(4), 2);
    // One step is two groups. Going back from 1 would give -1, so the result is held at 0.
    EXPECT_EQ(PreviousPageOffset(1), 0);
    EXPECT_EQ(PreviousPageOffset(0), 0);
}

TEST_F(TillTest, SelectViewHeadsTheColumnsAndRemembersTheView) {
    Fill({{1, "A", "чашка"_w}, {2, "B", "шт."_w}});
    ASSERT_EQ(till.Open(), Status::kDone);
    EXPECT_FALSE(till.state.shownView.has_value());

    till.state.currentGroup = TString("B");
    // The headers come from a row of the current group: "шт." is the first price name of group B,
    // not the "чашка" of group A. Column 0 is the name, and columns 1 to 3 belong to levels 1 to
    // 3.
    auto columns = SelectView(till, kStockView);
    ASSERT_TRUE(columns.has_value());
    EXPECT_STREQ((*columns)[0].header.CStr(), "Имя"_w);
    EXPECT_STREQ((*columns)[1].header.CStr(), "шт."_w);
    EXPECT_EQ((*columns)[1].field, GoodsCount(1));
    EXPECT_EQ((*columns)[3].field, GoodsCount(3));
    EXPECT_EQ((*columns)[3].type, kVtLong);
    EXPECT_EQ(till.state.viewMode, kStockView);
    EXPECT_EQ(till.state.shownView, kStockView);

    till.state.currentGroup = TString();  // all groups: the level headers
    columns = SelectView(till, kSalesView);
    ASSERT_TRUE(columns.has_value());
    EXPECT_STREQ((*columns)[2].header.CStr(), "кол. 2"_w);
    EXPECT_EQ((*columns)[1].field, GoodsPrice(1));
    EXPECT_EQ((*columns)[1].type, kVtDouble);

    // A group that no row carries changes nothing.
    till.state.currentGroup = TString("gone");
    EXPECT_FALSE(SelectView(till, kTotalsView).has_value());
    EXPECT_EQ(till.state.viewMode, kSalesView);
    EXPECT_EQ(till.state.shownView, kSalesView);
}

}  // namespace
