// The main window, run modally through the scripted operator, worked as an operator works it:
// clicking group buttons and paging, choosing views from the pop-up menus, closing it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <tuple>

#include "app/schema.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/temp_dir.h"
#include "toolkit/text.h"
#include "ui/main/group_buttons.h"
#include "ui/main/kolvaro_dlg.h"

namespace {

using testing_support::ScriptedOperator;

// Tests put rows into the goods table with Fill, then hand Run a script that receives the open
// window, clicks in it and checks captions, list rows, pixels and the till's state. Pop-up menu
// choices are queued in the operator before the click that opens the menu, and TearDown fails the
// test if one is left unused. The till belongs to the fixture and not to the window, so its view,
// group and page offset outlast a single run.
struct Goods {
    int32_t id;
    // The text fields are bare pointers that own nothing: the strings behind them must live until
    // Fill has returned.
    const char* group;
    const char* description;
    const char* level1;
    double price1;
    int32_t stock1;
};

class MainDialogTest : public testing_support::TempDirTest {
  protected:
    // The base class prepares first, so EnsureSchema runs only after the temporary directory's own
    // set-up.
    void SetUp() override {
        TempDirTest::SetUp();
        EnsureSchema();
    }
    // The till lives for the program's run; each run of the window here ends with it closed.
    void CloseCursors() { till.Close(); }

    // Cursors are closed before the base class tears down. The Unused check catches a queued
    // choice that no menu ever took, which would otherwise pass unnoticed.
    void TearDown() override {
        CloseCursors();
        EXPECT_EQ(op.Unused(), 0u);
        TempDirTest::TearDown();
    }

    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function,
    // so the calling test still goes on to open its window.
    static void Fill(const std::vector<Goods>& rows) {
        TWcConnection goods;
        ASSERT_EQ(goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", ""), 1);
        ASSERT_EQ(goods.OpenTable(), 1);
        for (const Goods& g : rows) {
            ASSERT_EQ(goods.AddNew(), 1);
            // Fetched after AddNew, so the exchanges below fill the new row; nothing is stored
            // until Update. The values pass through local variables because g is const.
            IRecordset* rs = goods.GetRecordset();
            int32_t id = g.id, stock = g.stock1;
            double price = g.price1;
            // Levels 2 and 3 get the same name in each row, and no price or count is written for
            // them. The views test relies on this name as the header of column 2.
            TString group(g.group), description(g.description), level(g.level1), other("другое"_w);
            ExchangeLong(kGoodsId, id, rs, 1);
            ExchangeText(kGoodsGroupName, group, rs, 1);
            ExchangeText(kGoodsDescription, description, rs, 1);
            ExchangeText(GoodsPriceName(1), level, rs, 1);
            ExchangeText(GoodsPriceName(2), other, rs, 1);
            ExchangeText(GoodsPriceName(3), other, rs, 1);
            ExchangeDouble(GoodsPrice(1), price, rs, 1);
            ExchangeLong(GoodsCount(1), stock, rs, 1);
            ASSERT_EQ(goods.Update(), 1);
        }
    }

    // Groups named G1, G2, ... with one item each.
    static void FillGroups(int count) {
        std::vector<Goods> rows;
        static std::vector<std::string> names;
        // The vector is static and still holds the names of the previous call.
        names.clear();
        for (int i = 1; i <= count; ++i)
            names.push_back(std::string("G").append(std::to_string(i)));
        // Pointers are taken only now that all names are in place: a push_back after the first
        // c_str() could reallocate the vector and leave earlier rows pointing at freed text.
        for (int i = 0; i < count; ++i)
            rows.push_back({i + 1, names[i].c_str(), "item", "one", 1.0, 1});
        Fill(rows);
    }

    // Runs the main window; `script` works it while it is open.
    void Run(std::function<void(CKolvaroDlg&)> script) {
        // Queued before DoModal, which returns only once the window has closed. The cast is
        // unchecked, so the next dialog to open must be the main window.
        op.OnDialog([script](ui::Dialog& d) { script(static_cast<CKolvaroDlg&>(d)); });
        CKolvaroDlg dialog(till);
        dialog.DoModal();
    }

    // The captions of the eight slots, "" for a hidden button.
    static std::vector<std::string> Slots(CKolvaroDlg& d) {
        // Captions come in kGroupSlots order. A hidden button gives "" whatever text it still
        // carries, so stale captions do not matter.
        std::vector<std::string> out;
        for (int id : kGroupSlots)
            out.push_back(d.IsControlVisible(id) ? d.GetControlText(id).CStr() : "");
        return out;
    }

    static void Click(CKolvaroDlg& d, int id) {
        // A real mouse click, so it takes the button's own event path. If the control is not a
        // button, the ASSERT ends only this helper and the script continues.
        auto* button = d.ControlAs<QAbstractButton>(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static std::vector<std::string> Descriptions(CKolvaroDlg& d) {
        std::vector<std::string> out;
        for (int row = 0; row < d.GoodsList().GetItemCount(); ++row)
            out.push_back(d.GoodsList().GetItemText(row, 0).CStr());
        return out;
    }

    static uint32_t BackgroundAt(CKolvaroDlg& d) {
        // Grabs the whole window as drawn and samples the third pixel from its right edge, at the
        // height of the gap.
        QImage image = d.grab().toImage();
        // Between the lower group buttons and the status line: the dialog's own background.
        QRect gap = d.MapDialogRect(0, 169, 1, 2);
        // rgb() carries alpha in the top byte; the mask turns 0xFF646464 into 0x646464, the form
        // the tests compare with.
        return image.pixelColor(image.width() - 3, gap.center().y()).rgb() & 0xFFFFFF;
    }

    // Does nothing unless KOLVARO_SHOTS names a directory. The directory must already exist, and a
    // failed save does not fail the test.
    static void Shot(CKolvaroDlg& d, const char* name) {
        if (const char* dir = std::getenv("KOLVARO_SHOTS"))
            d.grab().save(QString(dir) + "/" + name + ".png");
    }

    ScriptedOperator op;
    TTill till;
};

using Captions = std::vector<std::string>;
// Held in Windows-1251, so it compares byte for byte with the captions that Slots returns.
const std::string kAll = "все"_w;

TEST_F(MainDialogTest, StartsInTheSalesViewOnTheFirstGroup) {
    Fill({{1, "A", "a1", "x", 1, 1},
          {2, "B", "b1", "y", 2, 2},
          {3, "B", "b2", "y", 3, 3},
          {4, "C", "c1", "z", 4, 4}});
    Run([&](CKolvaroDlg& d) {
        // The groups come first, then one hidden slot, then "все": three groups put it at index 4.
        EXPECT_EQ(Slots(d), (Captions{"A", "B", "C", "", kAll, "", "", ""}));
        EXPECT_EQ(Descriptions(d), (Captions{"a1"}));
        EXPECT_STREQ(d.GetControlText(res::kSumText).CStr(), "0.00");
        EXPECT_FALSE(d.IsControlVisible(res::kKeyPicture));
        EXPECT_FALSE(d.IsControlVisible(res::kGroupNameText));
        EXPECT_EQ(till.state.viewMode, kSalesView);
        EXPECT_EQ(BackgroundAt(d), 0x646464u);
        // The item data of a list row is the goods id, not the row number; other tests use it to
        // identify rows.
        EXPECT_EQ(d.GoodsList().GetItemData(0), 1u);
        // Slots alternate between the upper and lower row: index 1 is Lower1, 2 is Upper2, 3 is
        // Lower2 and 4 is Upper3.
        Click(d, res::kGroupLower1);  // "B"
        EXPECT_EQ(Descriptions(d), (Captions{"b1", "b2"}));
        EXPECT_STREQ(till.state.currentGroup.CStr(), "B");
        Click(d, res::kGroupUpper3);  // "все"
        EXPECT_EQ(Descriptions(d), (Captions{"a1", "b1", "b2", "c1"}));
        // An empty current group stands for all groups.
        EXPECT_STREQ(till.state.currentGroup.CStr(), "");
        Shot(d, "main_sales_all");
    });
}

TEST_F(MainDialogTest, OnlyNeighbouringRowsFormOneGroup) {
    Fill({{1, "A", "1", "x", 1, 1},
          {2, "A", "2", "x", 1, 1},
          {3, "B", "3", "x", 1, 1},
          {4, "A", "4", "x", 1, 1}});
    Run([&](CKolvaroDlg& d) {
        // A group is a run of equal names, so A, A, B, A gives three buttons, and "A" appears
        // twice because B separates its rows.
        EXPECT_EQ(Slots(d), (Captions{"A", "B", "A", "", kAll, "", "", ""}));
    });
}

TEST_F(MainDialogTest, AnEmptyGoodsTableShowsOnlyAll) {
    Run([&](CKolvaroDlg& d) {
        // The same layout with no groups: the hidden slot is index 0 and "все" follows at index 1.
        EXPECT_EQ(Slots(d), (Captions{"", kAll, "", "", "", "", "", ""}));
        EXPECT_EQ(d.GoodsList().GetItemCount(), 0);
        EXPECT_EQ(BackgroundAt(d), 0x646464u);  // the sales view is set up all the same
        Click(d, res::kNextGroups);             // slot 7 is hidden: nothing moves
        EXPECT_EQ(till.state.groupPageOffset, 0);
    });
}

// A page step moves by two groups, and ">>" works only while the last slot, index 7, is visible.
// Six groups put "все" there, so the offset goes to 2 and then stays. Seven groups leave the
// hidden gap there, so ">>" does nothing. Ten groups go 0, 2, 4, 6 and stop, since at 6 only G7 to
// G10, the gap and "все" remain. "<<" stops at 0.
TEST_F(MainDialogTest, PagingThroughSixSevenAndTenGroups) {
    struct Page {
        const char* button;  // ">>" or "<<"
        Captions captions;
        // How many groups lie before the first slot: offset 2 puts G3 there.
        int32_t offset;
    };
    struct Case {
        int groups;
        Captions first;
        std::vector<Page> pages;
    };
    const Case cases[] = {
        {6,
         {"G1", "G2", "G3", "G4", "G5", "G6", "", kAll},
         {{">>", {"G3", "G4", "G5", "G6", "", kAll, "", ""}, 2},
          {">>", {"G3", "G4", "G5", "G6", "", kAll, "", ""}, 2},  // slot 7 is empty now
          {"<<", {"G1", "G2", "G3", "G4", "G5", "G6", "", kAll}, 0}}},
        {7,
         {"G1", "G2", "G3", "G4", "G5", "G6", "G7", ""},
         {{">>", {"G1", "G2", "G3", "G4", "G5", "G6", "G7", ""}, 0}}},
        {10,
         {"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8"},
         {{">>", {"G3", "G4", "G5", "G6", "G7", "G8", "G9", "G10"}, 2},
          {">>", {"G5", "G6", "G7", "G8", "G9", "G10", "", kAll}, 4},
          {">>", {"G7", "G8", "G9", "G10", "", kAll, "", ""}, 6},
          {">>", {"G7", "G8", "G9", "G10", "", kAll, "", ""}, 6},
          {"<<", {"G5", "G6", "G7", "G8", "G9", "G10", "", kAll}, 4},
          {"<<", {"G3", "G4", "G5", "G6", "G7", "G8", "G9", "G10"}, 2},
          {"<<", {"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8"}, 0},
          {"<<", {"G1", "G2", "G3", "G4", "G5", "G6", "G7", "G8"}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        // The till outlives each case, so view, group and offset are reset before the next window
        // opens.
        till.state = TillState{};
        {
            // FillGroups numbers its goods from 1 again, so the previous case's rows must go
            // first. The block ends this connection before Fill opens its own.
            TWcConnection goods;
            goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", "");
            goods.OpenTable();
            goods.ClearTable();
        }
        FillGroups(c.groups);
        Run([&](CKolvaroDlg& d) {
            EXPECT_EQ(Slots(d), c.first);
            for (const Page& page : c.pages) {
                // Any text other than ">>" counts as "<<".
                Click(d, std::string(page.button) == ">>" ? res::kNextGroups : res::kPrevGroups);
                EXPECT_EQ(Slots(d), page.captions) << page.button << " to " << page.offset;
                EXPECT_EQ(till.state.groupPageOffset, page.offset);
                // Every page selects the group of the first button again.
                EXPECT_STREQ(till.state.currentGroup.CStr(), page.captions[0].c_str());
            }
        });
        // Leaves the till no open cursors while the next case clears and refills the table.
        CloseCursors();
    }
}

TEST_F(MainDialogTest, AGroupFarDownTheTableShowsAllItsGoodsInTableOrder) {
    std::vector<Goods> rows;
    static std::vector<std::string> names;
    names.clear();
    for (int i = 1; i <= 60; ++i) names.push_back("item " + std::to_string(i));
    // 20 goods of A, 25 of B, 15 of C: more than a screen each but C.
    for (int i = 1; i <= 60; ++i)
        rows.push_back({i, i <= 20 ? "A" : i <= 45 ? "B" : "C", names[i - 1].c_str(), "x", 1, 1});
    Fill(rows);
    Run([&](CKolvaroDlg& d) {
        // B begins after A's 20 rows, at id 21, and C after 45 rows, at id 46.
        for (auto [button, first, count] :
             {std::tuple{res::kGroupLower1, 21, 25}, {res::kGroupUpper2, 46, 15}}) {
            Click(d, button);
            ASSERT_EQ(d.GoodsList().GetItemCount(), count);
            // Ids run without gaps, so this checks order and completeness together: row 24 of B
            // must be id 45.
            for (int row = 0; row < count; ++row)
                EXPECT_EQ(d.GoodsList().GetItemData(row), static_cast<uint32_t>(first + row));
            EXPECT_EQ(Descriptions(d).front(), "item " + std::to_string(first));
            op.PickMenu(res::kCmdStockView);  // the other views start there too
            Click(d, res::kButtonMenu2);
            EXPECT_EQ(d.GoodsList().GetItemData(0), static_cast<uint32_t>(first));
            // Back to the sales view, so the second group is also opened from there.
            op.PickMenu(res::kCmdSalesView);
            Click(d, res::kButtonMenu2);
        }
    });
}

TEST_F(MainDialogTest, GroupNamesDifferingInCaseAreDifferentGroups) {
    Fill(
        {{1, "Milk", "m1", "x", 1, 1}, {2, "MILK", "m2", "x", 1, 1}, {3, "milk", "m3", "x", 1, 1}});
    Run([&](CKolvaroDlg& d) {
        // Names are compared with case. Ignoring it would merge these neighbours into one button
        // listing m1, m2 and m3.
        EXPECT_EQ(Slots(d), (Captions{"Milk", "MILK", "milk", "", kAll, "", "", ""}));
        Click(d, res::kGroupLower1);
        EXPECT_EQ(Descriptions(d), (Captions{"m2"}));
        Click(d, res::kGroupUpper2);
        EXPECT_EQ(Descriptions(d), (Captions{"m3"}));
    });
}

TEST_F(MainDialogTest, ViewsChangeColumnsHeadersAndBackground) {
    Fill({{1, "Напитки"_w, "Чай"_w, "чашка"_w, 25, 100},
          {2, "Напитки"_w, "Кофе"_w, "двойной"_w, 19.99, 7},
          {3, "Выпечка"_w, "Булка"_w, "шт."_w, 18.5, 40}});
    Run([&](CKolvaroDlg& d) {
        CDBListCtrl2& list = d.GoodsList();
        auto header = [&](int column) { return list.GetColumnCaption(column); };
        // One group selected: the headers are the price names of its first row.
        EXPECT_STREQ(header(0).CStr(), "Имя"_w);
        // The tea row comes first in the group, so its "чашка" is the header and the coffee row's
        // "двойной" is not shown there.
        EXPECT_STREQ(header(1).CStr(), "чашка"_w);
        EXPECT_STREQ(header(2).CStr(), "другое"_w);
        EXPECT_STREQ(list.GetItemText(1, 1).CStr(), "19.99");
        // The levels as wide as their names and numbers need, the name column the rest.
        QFontMetrics metrics(list.font());
        EXPECT_GE(list.GetColumnWidth(1), metrics.horizontalAdvance("19.99"));
        EXPECT_GE(list.GetColumnWidth(2), metrics.horizontalAdvance(ui::ToQString("другое"_w)));
        EXPECT_LT(list.GetColumnWidth(1), list.InnerWidth() / 4);
        // The four columns together fill the inner width exactly, with nothing lost to rounding.
        EXPECT_EQ(list.GetColumnWidth(0), list.InnerWidth() - list.GetColumnWidth(1) -
                                              list.GetColumnWidth(2) - list.GetColumnWidth(3));
        EXPECT_GT(list.GetColumnWidth(0), list.InnerWidth() / 3);
        Shot(d, "main_sales_group");

        const int commands[] = {res::kCmdStockView, res::kCmdTotalsView, res::kCmdSalesView};
        const uint32_t colours[] = {0xE9DA00u, 0xD70202u, 0x646464u};
        // Row 1 is the coffee: its stock of 7, then 0 in the totals view, then its price. These
        // arrays run in step with the commands.
        const char* cells[] = {"7", "0", "19.99"};
        const char* shots[] = {"main_stock", "main_totals", "main_sales"};
        for (int i = 0; i < 3; ++i) {
            // The choice must be queued before the click, because the click itself opens the menu.
            op.PickMenu(commands[i]);
            Click(d, res::kButtonMenu2);
            EXPECT_EQ(op.LastMenuSize(), 5u);
            EXPECT_EQ(BackgroundAt(d), colours[i]);
            EXPECT_STREQ(list.GetItemText(1, 1).CStr(), cells[i]);
            EXPECT_STREQ(till.state.currentGroup.CStr(), "Напитки"_w);  // the group stays
            EXPECT_STREQ(d.GetControlText(res::kGroupNameText).CStr(), "Напитки"_w);
            Shot(d, shots[i]);
        }
        // All groups: the level headers in every view.
        ASSERT_STREQ(d.GetControlText(res::kGroupLower2).CStr(), kAll.c_str());
        Click(d, res::kGroupLower2);
        for (int command : {res::kCmdSalesView, res::kCmdStockView}) {
            op.PickMenu(command);
            Click(d, res::kButtonMenu2);
            EXPECT_STREQ(header(1).CStr(), "кол. 1"_w);
            EXPECT_STREQ(header(3).CStr(), "кол. 3"_w);
            EXPECT_EQ(list.GetItemCount(), 3);
        }
    });
}

TEST_F(MainDialogTest, AGroupThatNoRowCarriesLeavesTheViewAsItWas) {
    Fill({{1, "A", "a1", "x", 1, 1}});
    Run([&](CKolvaroDlg& d) {
        // Set directly, since no button could lead to a group without rows.
        till.state.currentGroup = TString("gone");
        // Sent as a command without opening a menu, so no choice is queued. The list ends up
        // empty, yet view mode and background stay those of the sales view.
        d.SendCommand(res::kCmdTotalsView);
        EXPECT_EQ(d.GoodsList().GetItemCount(), 0);
        EXPECT_EQ(till.state.viewMode, kSalesView);
        EXPECT_EQ(BackgroundAt(d), 0x646464u);
    });
}

TEST_F(MainDialogTest, MenusOpenUnderTheirButtons) {
    Run([&](CKolvaroDlg& d) {
        const int buttons[] = {res::kButtonMenu1, res::kButtonMenu2, res::kButtonMenu3};
        const std::size_t sizes[] = {7, 5, 8};
        for (int i = 0; i < 3; ++i) {
            Click(d, buttons[i]);  // closed without a choice
            ui::Dialog::ScreenRect r = d.GetControlScreenRect(buttons[i]);
            // The menu's left edge lies a quarter of the button's width in, in whole pixels, and
            // its top at the button's bottom edge: a button from 100 to 180 opens it at 120.
            EXPECT_EQ(op.LastMenuPosition(), QPoint(r.left + (r.right - r.left) / 4, r.bottom));
            EXPECT_EQ(op.LastMenuSize(), sizes[i]);
        }
        // Closing a menu without a choice must run no command; the third one also holds the exit.
        EXPECT_FALSE(d.HasEnded());
    });
}

TEST_F(MainDialogTest, APictureButtonShowsThePressedPictureWhileHeld) {
    Run([&](CKolvaroDlg& d) {
        QWidget* button = d.Control(res::kButtonPay);
        QPoint centre = button->rect().center();
        // One pixel near the corner stands for the released picture and is compared again after
        // the release.
        uint32_t up = button->grab().toImage().pixelColor(2, 2).rgb() & 0xFFFFFF;
        QTest::mousePress(button, Qt::LeftButton, {}, centre);
        // Grabbed between press and release; the centre and corner colours together identify the
        // pressed picture.
        QImage held = button->grab().toImage();
        EXPECT_EQ(held.pixelColor(held.width() / 2, held.height() / 2).rgb() & 0xFFFFFF, 0x000080u);
        EXPECT_EQ(held.pixelColor(1, 1).rgb() & 0xFFFFFF, 0x808080u);
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
        EXPECT_EQ(button->grab().toImage().pixelColor(2, 2).rgb() & 0xFFFFFF, up);
        // Without this, a released picture with the same grey near its corner would make the
        // comparison above prove nothing.
        EXPECT_NE(up, 0x808080u);
    });
}

TEST_F(MainDialogTest, EnterEscapeAndExitCloseTheWindow) {
    struct Case {
        const char* how;
        // The operator is passed in because the lambdas capture nothing; only the menu case uses
        // it.
        std::function<void(CKolvaroDlg&, ScriptedOperator&)> close;
    } cases[] = {
        {"Enter", [](CKolvaroDlg& d, ScriptedOperator&) { QTest::keyClick(&d, Qt::Key_Return); }},
        {"Escape", [](CKolvaroDlg& d, ScriptedOperator&) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"ВЫХОД",
         [](CKolvaroDlg& d, ScriptedOperator& o) {
             o.PickMenu(res::kCmdExit);
             Click(d, res::kButtonMenu3);
         }},
    };
    for (const Case& c : cases) {
        bool ended = false;
        Run([&](CKolvaroDlg& d) {
            c.close(d, op);
            // Read inside the script, because the dialog is local to Run and gone once Run
            // returns.
            ended = d.HasEnded();
        });
        EXPECT_TRUE(ended) << c.how;
        EXPECT_TRUE(op.Messages().empty());  // no question is asked
        CloseCursors();
    }
}

}  // namespace
