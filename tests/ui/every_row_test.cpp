// Every row of a group in the goods list, under a scroll bar: a group of 40 goods, far more than
// the list has room for, with every row reached by the scroll bar, the keys and the mouse, and
// each of them sold, restocked, taken back and edited in place as the first rows are.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <set>

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "tests/support/back_office_fixture.h"
#include "tests/support/scripted_operator.h"
#include "toolkit/list_box.h"
#include "toolkit/text.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/operations/select_count_dlg.h"

namespace {

using testing_support::GoodsRow;
using testing_support::ScriptedOperator;
using testing_support::TypeText;

constexpr int kGroupSize = 40;

std::string Name(int id) {
    return "item " + std::to_string(id);
}

class EveryRowTest : public testing_support::BackOfficeFixture {
  protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        // Group A: ids 1 to 40 at prices of 1 to 40; then B, whose rows the list of A leaves out.
        std::vector<GoodsRow> rows;
        for (int id = 1; id <= kGroupSize; ++id)
            rows.push_back(
                {id, "A", Name(id), {"one", "", ""}, {double(id), 0, 0}, {100, 0, 0}, {5, 0, 0}});
        rows.push_back({41, "B", "other", {"one", "", ""}, {1, 0, 0}, {1, 0, 0}});
        AddGoods(rows);
    }
    void TearDown() override {
        EXPECT_EQ(op.Unused(), 0u);
        BackOfficeFixture::TearDown();
    }
    void Run(std::function<void(CKolvaroDlg&)> script) {
        op.OnDialog([script](ui::Dialog& d) { script(static_cast<CKolvaroDlg&>(d)); });
        CKolvaroDlg dialog(till);
        dialog.DoModal();
    }
    // The prompt of the next dialog, which is then answered with `typed` (and "905" in a password
    // field when it has one) and Enter.
    void Answer(std::string& prompt, const char* typed) {
        op.OnDialog([&prompt, typed](ui::Dialog& q) {
            prompt = static_cast<CSelectCountDlg&>(q).m_strPrompt.CStr();
            if (auto* password = q.ControlAs<QLineEdit>(res::kSecondEdit))
                TypeText(password, "905");
            q.FocusControl(res::kCountEdit);
            TypeText(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
    }

    static bool InSight(CDBListCtrl2& list, int row) {
        return list.viewport()->rect().contains(list.CellRect(row, 1));
    }
    static void DoubleClickCell(CDBListCtrl2& list, int row, int column) {
        list.scrollTo(list.model()->index(row, column));
        ASSERT_TRUE(InSight(list, row));
        testing_support::DoubleClick(list.viewport(), list.CellRect(row, column).center());
    }

    ScriptedOperator op;
};

TEST_F(EveryRowTest, AllFortyAreListedInTableOrderUnderAScrollBar) {
    Run([&](CKolvaroDlg& d) {
        CDBListCtrl2& list = d.GoodsList();
        ASSERT_EQ(list.GetItemCount(), kGroupSize);
        for (int row = 0; row < kGroupSize; ++row) {
            EXPECT_EQ(list.GetItemData(row), static_cast<uint32_t>(row + 1));
            EXPECT_EQ(std::string(list.GetItemText(row, 0).CStr()), Name(row + 1));
            EXPECT_STREQ(list.GetItemText(row, 1).CStr(),
                         (std::to_string(row + 1) + ".00").c_str());
        }
        EXPECT_EQ(list.GetSelectionMark(), 0);
        EXPECT_FALSE(InSight(list, kGroupSize - 1));
        QScrollBar* bar = list.verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        bar->setValue(bar->maximum());
        EXPECT_TRUE(InSight(list, kGroupSize - 1));

        // Every view lists the 40; "все" adds the row of B.
        for (int command : {res::kCmdStockView, res::kCmdTotalsView, res::kCmdSalesView}) {
            d.SendCommand(command);
            EXPECT_EQ(list.GetItemCount(), kGroupSize) << command;
            EXPECT_EQ(list.GetItemData(kGroupSize - 1), static_cast<uint32_t>(kGroupSize));
        }
        d.SendCommand(res::kGroupLower1);  // B
        EXPECT_EQ(list.GetItemCount(), 1);
        d.SendCommand(res::kGroupLower2);  // "все"
        EXPECT_EQ(list.GetItemCount(), kGroupSize + 1);
    });
}

// The last rows are sold by keys (down to the end, Enter) and by a double-click after scrolling.
TEST_F(EveryRowTest, TheLastRowsAreSold) {
    Run([&](CKolvaroDlg& d) {
        CDBListCtrl2& list = d.GoodsList();
        list.setFocus();
        for (int i = 0; i < kGroupSize - 1; ++i) QTest::keyClick(&list, Qt::Key_Down);
        EXPECT_EQ(list.GetSelectionMark(), kGroupSize - 1);
        EXPECT_TRUE(InSight(list, kGroupSize - 1));
        std::string prompt;
        Answer(prompt, "2");
        QTest::keyClick(&list, Qt::Key_Return);
        EXPECT_NE(prompt.find("A item 40 one"), std::string::npos) << prompt;

        Answer(prompt, "1");
        DoubleClickCell(list, 37, 1);
        EXPECT_NE(prompt.find("A item 38 one"), std::string::npos) << prompt;
        auto* order = d.ControlAs<ui::ListBox>(res::kOrderList);
        ASSERT_EQ(order->GetCount(), 2);
        EXPECT_STREQ(d.GetControlText(res::kSumText).CStr(), "118.00");
    });
    std::set<int32_t> ids;
    for (const auto& line : StoredOrder()) ids.insert(line.id);
    EXPECT_EQ(ids, (std::set<int32_t>{38, 40}));
}

// A stock change and a take-back on rows far down change those rows and no other; a price edited
// in place there is stored in its own row.
TEST_F(EveryRowTest, RowsFarDownAreRestockedTakenBackAndEditedInPlace) {
    Run([&](CKolvaroDlg& d) {
        CDBListCtrl2& list = d.GoodsList();
        std::string prompt;
        d.SendCommand(res::kCmdStockView);
        Answer(prompt, "7");
        DoubleClickCell(list, 35, 1);
        EXPECT_NE(prompt.find("A: item 36"), std::string::npos) << prompt;
        EXPECT_STREQ(list.GetItemText(35, 1).CStr(), "107");

        d.SendCommand(res::kCmdTotalsView);
        Answer(prompt, "2");
        DoubleClickCell(list, 38, 1);
        EXPECT_NE(prompt.find("A item 39 one"), std::string::npos) << prompt;

        d.Till().state.editorMode = true;
        d.SendCommand(res::kCmdSalesView);
        DoubleClickCell(list, 33, 1);
        ASSERT_TRUE(list.IsEditing());
        EXPECT_TRUE(list.viewport()->rect().contains(list.EditBox().geometry().center()));
        TypeText(&list.EditBox(), "77");
        QTest::keyClick(&list.EditBox(), Qt::Key_Return);
        EXPECT_FALSE(list.IsEditing());
        EXPECT_EQ(list.GetSelectionMark(), 33);
        EXPECT_STREQ(list.GetItemText(33, 1).CStr(), "77.00");
    });
    EXPECT_TRUE(op.Messages().empty());
    for (const GoodsRow& g : Goods()) {
        if (g.id > kGroupSize) continue;
        SCOPED_TRACE(g.id);
        EXPECT_EQ(g.stock[0], g.id == 36 ? 107 : g.id == 39 ? 102 : 100);  // taken back: in stock
        EXPECT_EQ(g.sold[0], g.id == 39 ? 3 : 5);
        EXPECT_EQ(g.prices[0], g.id == 34 ? 77.0 : double(g.id));
    }
}

}  // namespace

// A group whose rows lie in runs far apart, between long runs of other groups: its list holds
// every row of it in table order, found past each run of others as row by row would find them.
class RunsOfGroupsTest : public testing_support::BackOfficeFixture {
  protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        // A x3, B x100, A x2, C x70, A x1, B x10: runs of others longer than the list reads one
        // by one before it searches.
        const std::vector<std::pair<const char*, int>> runs = {{"A", 3},  {"B", 100}, {"A", 2},
                                                               {"C", 70}, {"A", 1},   {"B", 10}};
        std::vector<GoodsRow> rows;
        int id = 0;
        for (const auto& [group, count] : runs) {
            for (int i = 0; i < count; ++i) {
                ++id;
                rows.push_back(
                    {id, group, Name(id), {"one", "", ""}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
                (group == std::string("A") ? a : group == std::string("B") ? b : c).push_back(id);
            }
        }
        AddGoods(rows);
    }
    std::vector<uint32_t> Listed(CDBListCtrl2& list) {
        std::vector<uint32_t> ids;
        for (int row = 0; row < list.GetItemCount(); ++row) ids.push_back(list.GetItemData(row));
        return ids;
    }
    std::vector<uint32_t> a, b, c;
    ScriptedOperator op;
};

TEST_F(RunsOfGroupsTest, EveryRowOfTheGroupIsListedPastLongRunsOfOthers) {
    op.OnDialog([&](ui::Dialog& dialog) {
        auto& d = static_cast<CKolvaroDlg&>(dialog);
        CDBListCtrl2& list = d.GoodsList();
        // The buttons show the runs column by column: A, B, A, C, A, B.
        d.SendCommand(res::kGroupUpper1);
        EXPECT_EQ(Listed(list), a);
        d.SendCommand(res::kGroupLower1);
        EXPECT_EQ(Listed(list), b);
        d.SendCommand(res::kGroupLower2);
        EXPECT_EQ(Listed(list), c);
        d.SendCommand(res::kCmdStockView);
        EXPECT_EQ(Listed(list), c);
        d.EndDialog(ui::kIdCancel);
    });
    CKolvaroDlg dialog(till);
    dialog.DoModal();
    EXPECT_EQ(op.Unused(), 0u);
}
