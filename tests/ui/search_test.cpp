// Finding an item in the main window: Ctrl+F or a letter opens the search over every group, the
// list follows the typed text in the current view, Enter and a double-click act on a row as in
// its group, Escape or a group button ends it; the status line and the tooltip give whole names.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "foundation/cp1251.h"
#include "resources/texts.h"
#include "tests/ui/main_window_keys.h"
#include "ui/main/group_buttons.h"

namespace {

using testing_support::Lines;
using testing_support::Press;
using testing_support::Type;

class SearchTest : public testing_support::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        AddGoods(
            {{1, "Напитки"_w, "Чай"_w, {"чашка"_w, "", ""}, {25, 0, 0}, {10, 0, 0}},
             {2, "Напитки"_w, "Кофе"_w, {"чашка"_w, "", ""}, {45, 0, 0}, {10, 0, 0}},
             {3, "Выпечка"_w, "Пирожок с капустой"_w, {"шт."_w, "", ""}, {22, 0, 0}, {30, 0, 0}},
             {4, "Выпечка"_w, "Пирожок с картошкой"_w, {"шт."_w, "", ""}, {22, 0, 0}, {7, 0, 0}},
             {5, "Овощи"_w, "Картофель"_w, {"кг"_w, "", ""}, {35, 0, 0}, {200, 0, 0}}});
    }
    static Lines Names(CKolvaroDlg& d) {
        Lines names;
        for (int row = 0; row < d.GoodsList().GetItemCount(); ++row)
            names.push_back(d.GoodsList().GetItemText(row, 0).CStr());
        return names;
    }
    static QLineEdit* Field(CKolvaroDlg& d) { return d.ControlAs<QLineEdit>(res::kSearchEdit); }
};

TEST_F(SearchTest, CtrlFFindsAnItemOfAnotherGroupAndEnterSellsItUnderItsOwn) {
    Run([&](CKolvaroDlg& d) {
        ASSERT_STREQ(d.Till().state.currentGroup.CStr(), "Напитки"_w);
        EXPECT_FALSE(d.IsControlVisible(res::kSearchEdit));
        QRect listBefore = d.GoodsList().geometry();
        Press(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(d.IsControlVisible(res::kSearchEdit));
        EXPECT_EQ(QApplication::focusWidget(), Field(d));
        EXPECT_LE(Field(d)->geometry().bottom(), d.GoodsList().geometry().top());
        EXPECT_NEAR(d.GoodsList().geometry().bottom(), listBefore.bottom(), 1);

        Type("ПИР"_w);
        EXPECT_EQ(Names(d), (Lines{"Пирожок с капустой"_w, "Пирожок с картошкой"_w}));
        EXPECT_STREQ(d.GoodsList().GetColumnCaption(1).CStr(), "кол. 1"_w);
        EXPECT_EQ(QApplication::focusWidget(), Field(d));  // typing goes on in the field
        Press(Qt::Key_Down);
        EXPECT_EQ(d.GoodsList().GetSelectionMark(), 1);
        EXPECT_EQ(QApplication::focusWidget(), Field(d));  // the arrows move the list from it
        EXPECT_EQ(Status(d), "Выпечка: Пирожок с картошкой"_w);
        EXPECT_EQ(d.GoodsList().model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                  ui::ToQString("Пирожок с картошкой"_w));
        std::string prompt;
        op.OnDialog([&](ui::Dialog& q) {
            prompt = testing_support::Prompt(q);
            Type("2");
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_Return);
        EXPECT_EQ(prompt.substr(0, prompt.find("\r\nцена"_w)),
                  "----- ДОБАВИТЬ ПОЗИЦИЮ -----\r\nВыпечка Пирожок с картошкой шт. "_w);
        EXPECT_EQ(Entries(d), (Lines{"Выпечка Пирожок с картошкой шт. 2шт. 44.00"_w}));

        Type("з"_w);
        EXPECT_TRUE(Names(d).empty());
        EXPECT_EQ(Status(d), std::string(res::kNothingFound));
        Press(Qt::Key_Escape);
        EXPECT_FALSE(d.IsControlVisible(res::kSearchEdit));
        EXPECT_EQ(d.GoodsList().geometry(), listBefore);
        EXPECT_EQ(Names(d), (Lines{"Чай"_w, "Кофе"_w}));
        EXPECT_EQ(QApplication::focusWidget(), &d.GoodsList());
        EXPECT_FALSE(d.HasEnded());
    });
}

// A letter typed in the list opens the search with it; the search keeps the view (the stock
// counts here), a double-click acts on a found row, and a group button ends the search.
TEST_F(SearchTest, ALetterStartsTheSearchInTheCurrentView) {
    Run([&](CKolvaroDlg& d) {
        Press(Qt::Key_F8);
        d.GoodsList().setFocus();
        Type("ка"_w);
        d.GoodsList().setFocus();  // a letter typed in the list goes on in the field
        Type("рт"_w);
        EXPECT_EQ(Field(d)->text(), ui::ToQString("карт"_w));
        EXPECT_EQ(Names(d), (Lines{"Пирожок с картошкой"_w, "Картофель"_w}));
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "7");  // a stock count
        std::string prompt;
        op.OnDialog([&](ui::Dialog& q) { prompt = testing_support::Prompt(q); });
        d.GoodsList().ActivateCell(1, 1);
        EXPECT_EQ(prompt,
                  "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: 200\r\nОвощи: Картофель"_w);

        d.SendCommand(kGroupSlots[1]);
        EXPECT_FALSE(d.IsControlVisible(res::kSearchEdit));
        EXPECT_STREQ(d.Till().state.currentGroup.CStr(), "Выпечка"_w);
        EXPECT_EQ(Names(d), (Lines{"Пирожок с капустой"_w, "Пирожок с картошкой"_w}));
        EXPECT_EQ(d.Till().state.viewMode, kStockView);
    });
}

}  // namespace
