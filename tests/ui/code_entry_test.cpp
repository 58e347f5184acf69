// The code entry of the main window as a barcode scanner and the operator use it: digits and
// Enter typed where the focus is, a quantity before "*", Escape and Backspace, the status line,
// and the question before more than 9 999 pieces.
#include <gtest/gtest.h>

#include "foundation/cp1251.h"
#include "resources/texts.h"
#include "tests/ui/main_window_keys.h"
#include "ui/main/group_buttons.h"

namespace {

using testing_support::Lines;
using testing_support::Press;
using testing_support::Type;

class CodeEntryWindowTest : public testing_support::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        AddGoods({{5, "Напитки"_w, "Чай"_w, {"чашка"_w, "чайник"_w, ""}, {25, 60, 0}, {10, 3, 0}},
                  {102, "Напитки"_w, "Кофе"_w, {"чашка"_w, "", ""}, {47.5, 0, 0}, {100, 0, 0}},
                  {201, "Выпечка"_w, "Булка"_w, {"шт."_w, "", ""}, {18.5, 0, 0}, {40, 0, 0}}});
    }
};

// Digits and Enter, as a scanner types them, add the item at once (no dialog), whichever group
// the list shows and wherever the focus is; the same code again adds one more.
TEST_F(CodeEntryWindowTest, AScannerAddsTheItemAndOneMoreForEachScan) {
    Run([&](CKolvaroDlg& d) {
        ASSERT_STREQ(d.Till().state.currentGroup.CStr(), "Напитки"_w);
        Type("201");
        EXPECT_EQ(Status(d), "Код: 201"_w);
        EXPECT_EQ(d.GoodsList().GetSelectionMark(), 0);  // the digits do not move in the list
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d), (Lines{"Выпечка Булка шт. 1шт. 18.50"_w}));
        EXPECT_EQ(Sum(d), "18.50");
        EXPECT_EQ(Status(d), "Выпечка Булка шт. 1шт. 18.50"_w);
        // From a group button and from the order list, the same.
        d.Control(kGroupSlots[1])->setFocus();
        Type("201");
        Press(Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(Entries(d), (Lines{"Выпечка Булка шт. 2шт. 37.00"_w}));
        Order(d).setFocus();
        Type("102");
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d),
                  (Lines{"Напитки Кофе чашка 1шт. 47.50"_w, "Выпечка Булка шт. 2шт. 37.00"_w}));
        EXPECT_EQ(Sum(d), "84.50");
        EXPECT_FALSE(d.HasEnded());
    });
    EXPECT_EQ(StoredOrder().size(), 2u);
    EXPECT_EQ(op.Log().size(), 1u);  // the window itself: no dialog, no message over it
}

// A quantity, "*" and the code add that many; Backspace takes the last key back, Escape drops
// the code (and only then closes the window); an unknown code is said in the status line.
TEST_F(CodeEntryWindowTest, AQuantityEscapeBackspaceAndAnUnknownCode) {
    bool ended = false;
    Run([&](CKolvaroDlg& d) {
        Type("3*1022");
        EXPECT_EQ(Status(d), "Код: 3*1022"_w);
        Press(Qt::Key_Backspace);
        EXPECT_EQ(Status(d), "Код: 3*102"_w);
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d), (Lines{"Напитки Кофе чашка 3шт. 142.50"_w}));

        Type("999");
        Press(Qt::Key_Return);
        EXPECT_EQ(Status(d), std::string(res::kCodeUnknown) + "999");
        EXPECT_EQ(Entries(d).size(), 1u);

        Type("5");
        Press(Qt::Key_Escape);
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(Status(d), "Напитки: Чай"_w);  // the selected item's whole name again
        std::string what;
        op.OnDialog([&](ui::Dialog& q) { what = testing_support::What(q); });
        Press(Qt::Key_Return);  // no code: Enter acts on the row
        EXPECT_EQ(what, "----- ДОБАВИТЬ ПОЗИЦИЮ -----"_w);
        ended = d.HasEnded();
    });
    EXPECT_FALSE(ended);
    EXPECT_TRUE(op.Messages().empty());
}

// More than 9 999 pieces, by "*" or typed into the quantity dialog, are asked about with Cancel
// as the default: a code scanned into the quantity adds nothing on Enter.
TEST_F(CodeEntryWindowTest, MoreThan9999PiecesAreAskedAbout) {
    Run([&](CKolvaroDlg& d) {
        op.AnswerMessage(ui::kIdCancel);
        Type("46001234*102");
        Press(Qt::Key_Return);
        EXPECT_TRUE(Entries(d).empty());
        EXPECT_TRUE(d.Till().state.code.Empty());

        // The scanner's digits in the quantity dialog.
        Answer("46001234");
        op.AnswerMessage(ui::kIdCancel);
        Press(Qt::Key_Return);
        EXPECT_TRUE(Entries(d).empty());
        EXPECT_EQ(Sum(d), "0.00");

        Answer("10000");
        op.AnswerMessage(ui::kIdOk);
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d), (Lines{"Напитки Чай чашка 10000шт. 250000.00"_w}));
        Answer("9999");
        Press(Qt::Key_Return);  // 9 999 needs no question
        EXPECT_EQ(Entries(d).size(), 2u);
    });
    std::vector<std::string> messages = op.Messages();
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Добавить 46 001 234 шт.?"_w, "Добавить 46 001 234 шт.?"_w,
                                        "Добавить 10 000 шт.?"_w}));
    for (const auto& shown : op.Log()) {
        if (shown.kind == "message") {
            EXPECT_EQ(shown.buttons, ui::MessageButtons::OkCancelDefaultCancel);
        }
    }
}

// A code longer than an id holds (an EAN-13) is found in the barcode index; digits typed into
// the editor over a price are the price's, not a code.
TEST_F(CodeEntryWindowTest, ABarcodeOfTheIndexAndDigitsInThePriceEditor) {
    WriteAll(Dir() / "FlashDisk" / "brelmot_db" / "barcodes.$sid$", "4601234567893=201\r\n");
    Run([&](CKolvaroDlg& d) {
        Type("4601234567893");
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d), (Lines{"Выпечка Булка шт. 1шт. 18.50"_w}));

        d.Till().state.editorMode = true;
        d.SendCommand(res::kCmdSalesView);
        d.GoodsList().setFocus();
        Press(Qt::Key_Return);
        ASSERT_TRUE(d.GoodsList().IsEditing());
        Type("30");
        EXPECT_TRUE(d.Till().state.code.Empty());
        Press(Qt::Key_Return);
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "30.00");
    });
}

}  // namespace
