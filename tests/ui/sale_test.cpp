// The sale in the real main window, worked as an operator works it: a double-click on a price,
// the quantity typed or stepped, lines changed and removed, the order cancelled or paid through
// the payment dialog; then what the tables, the settings and the lists hold.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "foundation/cp1251.h"
#include "platform/files.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/till_fixture.h"
#include "toolkit/list_box.h"
#include "toolkit/text.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/main/start_problem.h"

namespace {

using testing_support::GoodsRow;
using testing_support::kTestNow;
using testing_support::ScriptedOperator;
using testing_support::StoredLine;
using testing_support::TypeText;
using namespace std::string_literals;

using Lines = std::vector<std::string>;

const std::string kTea = "Напитки Чай чашка "_w;
const std::string kCoffee = "Напитки Кофе двойной "_w;

class SaleWindowTest : public testing_support::TillFixture {
  protected:
    void SetUp() override {
        TillFixture::SetUp();
        AddGoods({{1, "Напитки"_w, "Чай"_w, {"чашка"_w, "чайник"_w, ""}, {25, 60, 0}, {10, 3, 0}},
                  {2,
                   "Напитки"_w,
                   "Кофе"_w,
                   {"чашка"_w, "двойной"_w, "с собой"_w},
                   {19.99, 35.5, 0},
                   {50, 4, 2}},
                  {3, "Выпечка"_w, "Булка"_w, {"шт."_w, "", ""}, {18.5, 0, 0}, {40, 0, 0}}});
    }
    void TearDown() override {
        till.Close();
        EXPECT_EQ(op.Unused(), 0u);
        TillFixture::TearDown();
    }

    void Run(std::function<void(CKolvaroDlg&)> script) {
        op.OnDialog([script](ui::Dialog& d) { script(static_cast<CKolvaroDlg&>(d)); });
        CKolvaroDlg dialog(till);
        dialog.DoModal();
    }

    static void Click(ui::Dialog& d, int id) {
        auto* button = d.ControlAs<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void DoubleClickCell(CKolvaroDlg& d, int row, int column) {
        CDBListCtrl2& list = d.GoodsList();
        testing_support::DoubleClick(list.viewport(), list.CellRect(row, column).center());
    }
    static ui::ListBox& Order(CKolvaroDlg& d) { return *d.ControlAs<ui::ListBox>(res::kOrderList); }
    static Lines Entries(CKolvaroDlg& d) {
        Lines out;
        for (int i = 0; i < Order(d).GetCount(); ++i) out.push_back(Order(d).GetText(i).CStr());
        return out;
    }
    static std::string Sum(CKolvaroDlg& d) { return d.GetControlText(res::kSumText).CStr(); }
    static QLineEdit* Edit(ui::Dialog& d, int id) { return d.ControlAs<QLineEdit>(id); }

    // The quantity dialog: the number typed over the selected start, then Enter.
    void Quantity(const char* typed, std::string* prompt = nullptr) {
        op.OnDialog([typed, prompt](ui::Dialog& q) {
            if (prompt) *prompt = q.GetControlText(res::kPromptText).CStr();
            QLineEdit* count = Edit(q, res::kCountEdit);
            TypeText(count, ui::ToQString(typed));
            QTest::keyClick(count, Qt::Key_Return);
        });
    }
    void Sell(CKolvaroDlg& d, int row, int column, const char* quantity) {
        Quantity(quantity);
        DoubleClickCell(d, row, column);
    }

    static void Shot(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("KOLVARO_SHOTS"))
            w.grab().save(QString(dir) + "/" + name + ".png");
    }

    ScriptedOperator op;
    TTill till;
};

TEST_F(SaleWindowTest, ASaleWithMouseAndKeyboard) {
    Run([&](CKolvaroDlg& d) {
        // "Кофе двойной": the quantity typed over the selected 1, Enter.
        std::string prompt;
        Quantity("3", &prompt);
        DoubleClickCell(d, 1, 2);
        EXPECT_EQ(prompt, "----- ДОБАВИТЬ ПОЗИЦИЮ -----\r\n"_w + kCoffee +
                              "\r\nцена: 35.50\r\nостаток: 4шт"_w);
        EXPECT_EQ(Entries(d), (Lines{kCoffee + "3шт. 106.50"_w}));
        EXPECT_EQ(Order(d).GetItemData(0), 1u);
        EXPECT_EQ(Sum(d), "106.50");

        // "Чай чашка": "+" from 1, then "ДА" with the mouse. The newest line is on top.
        op.OnDialog([](ui::Dialog& q) {
            Click(q, res::kPlusButton);
            Click(q, ui::kIdOk);
        });
        DoubleClickCell(d, 0, 1);
        EXPECT_EQ(Entries(d), (Lines{kTea + "2шт. 50.00"_w, kCoffee + "3шт. 106.50"_w}));
        EXPECT_EQ(Order(d).GetItemData(0), 2u);
        EXPECT_EQ(Order(d).GetCurSel(), 0);
        EXPECT_EQ(Sum(d), "156.50");
        Shot(d, "sale_order");

        // "4": the money handed over, typed key by key, with the change and the button's state.
        op.OnDialog([&](ui::Dialog& pay) {
            EXPECT_STREQ(pay.GetControlText(res::kToPayText).CStr(), "156.50");
            QLineEdit* money = Edit(pay, res::kSecondEdit);
            TypeText(money, "15");
            EXPECT_STREQ(pay.GetControlText(res::kChangeText).CStr(), "0.00");
            EXPECT_FALSE(pay.IsControlEnabled(ui::kIdOk));
            QTest::keyClick(money, Qt::Key_Return);  // too little: Enter does not pay
            EXPECT_FALSE(pay.HasEnded());
            TypeText(money, "7");
            EXPECT_STREQ(pay.GetControlText(res::kChangeText).CStr(), "0.50");
            EXPECT_TRUE(pay.IsControlEnabled(ui::kIdOk));
            QImage image = pay.grab().toImage();
            EXPECT_EQ(image.pixelColor(2, image.height() - 2), QColor(100, 100, 100));
            Shot(pay, "sale_payment");
            QTest::keyClick(money, Qt::Key_Return);
        });
        op.AnswerMessage(ui::kIdOk);
        Click(d, res::kButtonPay);
        EXPECT_EQ(op.Messages(), (Lines{"товара: Кофе осталось: 1\r\n"_w}));
        EXPECT_TRUE(Entries(d).empty());
        EXPECT_EQ(Sum(d), "0.00");

        // The stock view shows the new counts.
        op.PickMenu(res::kCmdStockView);
        Click(d, res::kButtonMenu2);
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "8");
        EXPECT_STREQ(d.GoodsList().GetItemText(1, 2).CStr(), "1");
    });
    EXPECT_EQ(CountsOf(1).stock[0], 8);
    EXPECT_EQ(CountsOf(1).sold[0], 2);
    EXPECT_EQ(CountsOf(2).stock[1], 1);
    EXPECT_EQ(CountsOf(2).sold[1], 3);
    EXPECT_TRUE(StoredOrder().empty());
    ASSERT_EQ(Journal().size(), 2u);
    for (const auto& row : Journal()) {
        EXPECT_EQ(row.time, static_cast<int32_t>(kTestNow));
        EXPECT_EQ(row.uid, 1);
    }
    EXPECT_EQ(Setting(kKeyCash), "156.50");
    EXPECT_EQ(Setting(kKeySales), "156.50");
    EXPECT_EQ(Setting(kKeyDaySales), "156.50");
}

TEST_F(SaleWindowTest, CancellingThePaymentChangesNothing) {
    Run([&](CKolvaroDlg& d) {
        Sell(d, 0, 1, "4");
        op.OnDialog([](ui::Dialog& pay) {
            TypeText(Edit(pay, res::kSecondEdit), "500");
            Click(pay, ui::kIdCancel);
        });
        Click(d, res::kButtonPay);
        EXPECT_EQ(Entries(d), (Lines{kTea + "4шт. 100.00"_w}));
        EXPECT_EQ(Sum(d), "100.00");
    });
    EXPECT_EQ(StoredOrder().size(), 1u);
    EXPECT_EQ(CountsOf(1).stock[0], 10);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Setting(kKeyCash), "0.00");
}

TEST_F(SaleWindowTest, CancellingTheOrderAsksFirst) {
    Run([&](CKolvaroDlg& d) {
        Sell(d, 0, 1, "1");
        Sell(d, 1, 1, "2");
        op.AnswerMessage(ui::kIdCancel);
        Click(d, res::kButtonCancelOrder);
        EXPECT_EQ(Entries(d).size(), 2u);
        EXPECT_EQ(Sum(d), "64.98");
        op.AnswerMessage(ui::kIdOk);
        Click(d, res::kButtonCancelOrder);
        EXPECT_TRUE(Entries(d).empty());
        EXPECT_EQ(Sum(d), "0.00");
        Click(d, res::kButtonCancelOrder);  // nothing left: no question
    });
    EXPECT_EQ(op.Messages(), (Lines{res::kCancelOrderQuestion, res::kCancelOrderQuestion}));
    EXPECT_TRUE(StoredOrder().empty());
    EXPECT_EQ(CountsOf(1).stock[0], 10);
}

// "6": another quantity rebuilds the line under the group selected now; 0 asks, and Cancel
// leaves the line, its row and the sum as they were.
TEST_F(SaleWindowTest, ChangingALineAndRemovingIt) {
    Run([&](CKolvaroDlg& d) {
        Sell(d, 0, 1, "2");
        Sell(d, 1, 2, "1");
        Order(d).SetCurSel(1);  // the tea
        std::string prompt;
        op.OnDialog([&](ui::Dialog& q) {
            prompt = q.GetControlText(res::kPromptText).CStr();
            EXPECT_EQ(Edit(q, res::kCountEdit)->selectedText(), QString("2"));
            TypeText(Edit(q, res::kCountEdit), "5");
            Click(q, ui::kIdOk);
        });
        Click(d, res::kButtonChangeLine);
        EXPECT_EQ(prompt, "----- ПОМЕНЯТЬ ПОЗИЦИЮ -----\r\n"_w + kTea +
                              "\r\nцена: 25.00\r\nдля удаления поставить 0"_w);
        EXPECT_EQ(Entries(d), (Lines{kCoffee + "1шт. 35.50"_w, kTea + "5шт. 125.00"_w}));
        EXPECT_EQ(Order(d).GetCurSel(), 1);
        EXPECT_EQ(Sum(d), "160.50");

        Click(d, res::kGroupLower1);  // "Выпечка"
        Order(d).SetCurSel(0);
        Quantity("2");
        Click(d, res::kButtonChangeLine);
        EXPECT_EQ(Entries(d)[0], "Выпечка Кофе двойной 2шт. 71.00"_w);
        EXPECT_EQ(Sum(d), "196.00");

        Quantity("0");
        op.AnswerMessage(ui::kIdCancel);
        Click(d, res::kButtonChangeLine);
        EXPECT_EQ(Entries(d).size(), 2u);
        EXPECT_EQ(Sum(d), "196.00");

        Quantity("0");
        op.AnswerMessage(ui::kIdOk);
        Click(d, res::kButtonChangeLine);
        EXPECT_EQ(Entries(d), (Lines{kTea + "5шт. 125.00"_w}));
        EXPECT_EQ(Order(d).GetCurSel(), 0);
        EXPECT_EQ(Sum(d), "125.00");
    });
    EXPECT_EQ(op.Messages(), (Lines{res::kDeleteLineQuestion, res::kDeleteLineQuestion}));
    std::vector<StoredLine> stored = StoredOrder();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].count, 5);
    EXPECT_EQ(stored[0].text, kTea + "5шт. 125.00"_w);  // the stored text is the shown one
}

// Quantities below 0 or above 2 147 483 647 are refused with a message and change nothing; 0
// adds nothing; a text that is not a number keeps the dialog open.
TEST_F(SaleWindowTest, RefusedQuantities) {
    Run([&](CKolvaroDlg& d) {
        for (const char* typed : {"-3", "3000000000", "0", "0.4"}) {
            Sell(d, 0, 1, typed);
            EXPECT_TRUE(Entries(d).empty()) << typed;
            EXPECT_EQ(Sum(d), "0.00");
        }
        op.OnDialog([](ui::Dialog& q) {
            TypeText(Edit(q, res::kCountEdit), "два"_w);
            Click(q, ui::kIdOk);
            EXPECT_FALSE(q.HasEnded());
            Click(q, ui::kIdCancel);
        });
        DoubleClickCell(d, 0, 1);
        EXPECT_TRUE(Entries(d).empty());
    });
    EXPECT_EQ(op.Messages(),
              (Lines{res::kQuantityOutOfRange, res::kQuantityOutOfRange, "Введите число."_w}));
    EXPECT_TRUE(StoredOrder().empty());
}

// A level without a price name and the name column open no dialog; in editor mode the name
// column says that the editor locks the sale.
TEST_F(SaleWindowTest, WhatCannotBeSold) {
    Run([&](CKolvaroDlg& d) {
        DoubleClickCell(d, 0, 3);  // "Чай" has no third level
        DoubleClickCell(d, 0, 0);
        EXPECT_TRUE(op.Messages().empty());
        d.Till().state.editorMode = true;
        d.SendCommand(res::kCmdSalesView);
        DoubleClickCell(d, 0, 0);
        EXPECT_EQ(op.Messages(), (Lines{res::kLockedByEditor}));
        EXPECT_TRUE(Entries(d).empty());
        d.GoodsList().EditBox().Close();
    });
    ASSERT_EQ(op.Log().size(), 2u);  // the main window and the message: no quantity dialog
}

// An order outlives a restart: the stored lines show, highest uid on top, with their sum; a new
// line is numbered above them, and paying sells all of them.
TEST_F(SaleWindowTest, AnOrderLeftByAnEarlierRunIsShownAndPaid) {
    StoreLine({1, kTea + "1шт. 25.00"_w, 1, 25, 1, 4});
    StoreLine({2, kCoffee + "2шт. 71.00"_w, 2, 35.5, 2, 9});
    Run([&](CKolvaroDlg& d) {
        EXPECT_EQ(Entries(d), (Lines{kCoffee + "2шт. 71.00"_w, kTea + "1шт. 25.00"_w}));
        EXPECT_EQ(Order(d).GetItemData(0), 9u);
        EXPECT_EQ(Order(d).GetItemData(1), 4u);
        EXPECT_EQ(Sum(d), "96.00");
        Sell(d, 0, 1, "1");
        EXPECT_EQ(Order(d).GetItemData(0), 10u);
        EXPECT_EQ(Sum(d), "121.00");
        op.OnDialog([](ui::Dialog& pay) {
            EXPECT_STREQ(pay.GetControlText(res::kToPayText).CStr(), "121.00");
            TypeText(Edit(pay, res::kSecondEdit), "121");
            Click(pay, ui::kIdOk);
        });
        op.AnswerMessage(ui::kIdOk);  // "Кофе" is down to 2
        Click(d, res::kButtonPay);
        EXPECT_TRUE(Entries(d).empty());
    });
    EXPECT_EQ(Journal().size(), 3u);
    EXPECT_EQ(CountsOf(1).sold[0], 2);
    EXPECT_EQ(Setting(kKeyCash), "121.00");
}

TEST_F(SaleWindowTest, PayingAnEmptyOrderShowsNoDialog) {
    Run([&](CKolvaroDlg& d) {
        Click(d, res::kButtonPay);
        EXPECT_EQ(d.GoodsList().GetItemCount(), 2);  // reloaded
        EXPECT_EQ(Sum(d), "0.00");
    });
    EXPECT_TRUE(op.Messages().empty());
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Setting(kKeyCash), "0.00");
}

// Settings that cannot be opened refuse the payment with a message; the order stays to be paid
// when they open again.
TEST_F(SaleWindowTest, APaymentWithoutSettingsIsRefused) {
    Run([&](CKolvaroDlg& d) {
        Sell(d, 0, 1, "1");
        std::filesystem::remove(SettingsFile());
        std::filesystem::create_directories(SettingsFile());
        op.OnDialog([](ui::Dialog& pay) {
            TypeText(Edit(pay, res::kSecondEdit), "25");
            Click(pay, ui::kIdOk);
        });
        Click(d, res::kButtonPay);
        EXPECT_EQ(Entries(d).size(), 1u);
        EXPECT_EQ(Sum(d), "25.00");
    });
    EXPECT_EQ(op.Messages(), (Lines{res::kSettingsUnavailable}));
    EXPECT_EQ(StoredOrder().size(), 1u);
    EXPECT_EQ(CountsOf(1).stock[0], 10);
}

// A disk that fills up in the middle of the payment: nothing is sold, the operator is told so,
// and the order is still shown and stored, to be paid once there is room.
TEST_F(SaleWindowTest, APaymentThatCannotBeWrittenLeavesTheOrderToBePaid) {
    Run([&](CKolvaroDlg& d) {
        Sell(d, 0, 1, "1");
        op.OnDialog([](ui::Dialog& pay) {
            TypeText(Edit(pay, res::kSecondEdit), "25");
            Click(pay, ui::kIdOk);
            testing_support::SetWriteBudget(300);  // the journal's first record, and no more
        });
        Click(d, res::kButtonPay);
        testing_support::SetWriteBudget(-1);
        EXPECT_EQ(Entries(d).size(), 1u);
        EXPECT_EQ(Sum(d), "25.00");
        op.OnDialog([](ui::Dialog& pay) {
            TypeText(Edit(pay, res::kSecondEdit), "25");
            Click(pay, ui::kIdOk);
        });
        Click(d, res::kButtonPay);
        EXPECT_TRUE(Entries(d).empty());
    });
    EXPECT_EQ(op.Messages(), (Lines{res::kPaymentNotBooked}));
    EXPECT_TRUE(StoredOrder().empty());
    EXPECT_EQ(Journal().size(), 1u);
    EXPECT_EQ(CountsOf(1).stock[0], 9);
    EXPECT_EQ(Setting(kKeyCash), "25.00");
}

// Another program holds the goods table when the window opens: the operator is told which table
// did not open, and the payment books nothing and says so, the order still shown and stored; once
// the table is free, the same payment goes through.
TEST_F(SaleWindowTest, ATableThatDidNotOpenIsToldAndBooksNothing) {
    StoreLine({1, kTea + "1шт. 25.00"_w, 1, 25, 1, 4});
    const std::string goods = (Dir() / "FlashDisk/brelmot_db/[main_goods].$tab$").string();
    platform::FileHandle holder = platform::kNoFile;
    ASSERT_EQ(platform::OpenFile(goods, platform::kAccessReadWrite, platform::kOpenExisting,
                                 platform::kShareNone, holder),
              0);
    auto pay = [&](CKolvaroDlg& d) {
        op.OnDialog([](ui::Dialog& dialog) {
            TypeText(Edit(dialog, res::kSecondEdit), "25");
            Click(dialog, ui::kIdOk);
        });
        Click(d, res::kButtonPay);
    };
    Run([&](CKolvaroDlg& d) {
        EXPECT_EQ(op.Messages(), (Lines{TablesNotOpenText({TString(kGoodsTable)}).CStr()}));
        pay(d);
        EXPECT_EQ(Entries(d), (Lines{kTea + "1шт. 25.00"_w}));
        EXPECT_EQ(Sum(d), "25.00");
        platform::CloseFile(holder);
        pay(d);
        EXPECT_TRUE(Entries(d).empty());
    });
    EXPECT_EQ(op.Messages(),
              (Lines{TablesNotOpenText({TString(kGoodsTable)}).CStr(), res::kPaymentNotBooked}));
    EXPECT_TRUE(StoredOrder().empty());
    EXPECT_EQ(Journal().size(), 1u);
    EXPECT_EQ(CountsOf(1).stock[0], 9);
    EXPECT_EQ(Setting(kKeyCash), "25.00");
}

// Enter on a focused push button presses it. A group or paging button keeps the focus although
// the goods list it fills would take it. (Enter on the lists: tests/ui/keyboard_test.cpp.)
TEST_F(SaleWindowTest, EnterPressesTheFocusedButton) {
    struct Case {
        const char* what;
        int button;
    } cases[] = {
        {"\">>\" with nothing to page to", res::kNextGroups},
        {"a group button", res::kGroupLower1},
        {"\"<<\" at the first page", res::kPrevGroups},
    };
    for (const Case& c : cases) {
        bool ended = false;
        int presses = 0;
        Run([&](CKolvaroDlg& d) {
            auto* button = d.ControlAs<QAbstractButton>(c.button);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(QApplication::focusWidget(), button) << c.what;
            QObject::connect(button, &QAbstractButton::clicked, [&] { ++presses; });
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ended = d.HasEnded();
            EXPECT_EQ(QApplication::focusWidget(), button) << c.what;
            EXPECT_STREQ(d.Till().state.currentGroup.CStr(),
                         c.button == res::kGroupLower1 ? "Выпечка"_w : "Напитки"_w);
        });
        EXPECT_FALSE(ended) << c.what;
        EXPECT_EQ(presses, 1) << c.what;
        till.Close();
    }
    EXPECT_TRUE(op.Messages().empty());
}

}  // namespace
