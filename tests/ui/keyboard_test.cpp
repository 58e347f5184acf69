// The main window worked by keys alone: real key events sent to whichever widget has the focus,
// as a keyboard sends them. A sale from the start to the payment, every command's key, the keys
// from every kind of control, Enter on the lists and in the editor over a cell, and no key of the
// window while a dialog over it is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <set>

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "resources/keys.h"
#include "resources/main_dialog.h"
#include "resources/texts.h"
#include "tests/support/scripted_operator.h"
#include "tests/support/till_fixture.h"
#include "tests/ui/main_window_keys.h"
#include "toolkit/list_box.h"
#include "toolkit/text.h"
#include "ui/main/group_buttons.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/operations/incass_dlg.h"
#include "ui/operations/payment_dlg.h"
#include "ui/operations/select_count_dlg.h"

namespace {

using testing_support::Lines;
using testing_support::Press;
using testing_support::Prompt;
using testing_support::ScriptedOperator;
using testing_support::StoredLine;
using testing_support::TypeText;
using testing_support::What;

const std::string kTea = "Напитки Чай чашка "_w;
const std::string kCoffee = "Напитки Кофе двойной "_w;

class KeyboardTest : public testing_support::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // "Кофе" has no name on its first level: Enter sells its second.
        AddGoods({{1, "Напитки"_w, "Чай"_w, {"чашка"_w, "чайник"_w, ""}, {25, 60, 0}, {10, 3, 0}},
                  {2,
                   "Напитки"_w,
                   "Кофе"_w,
                   {"", "двойной"_w, "с собой"_w},
                   {0, 35.5, 40},
                   {0, 40, 20},
                   {0, 7, 0}},
                  {3, "Выпечка"_w, "Булка"_w, {"шт."_w, "", ""}, {18.5, 0, 0}, {40, 0, 0}}});
    }
};

TEST_F(KeyboardTest, ASaleFromTheStartToThePaymentByKeysAlone) {
    std::string what;
    Run([&](CKolvaroDlg& d) {
        // The goods list has the focus at the start, on its first row.
        EXPECT_EQ(QApplication::focusWidget(), &d.GoodsList());
        EXPECT_EQ(d.GoodsList().GetSelectionMark(), 0);

        // Down to "Кофе", Enter: its first level with a price name.
        Press(Qt::Key_Down);
        Answer("3", &what);
        Press(Qt::Key_Return);
        EXPECT_EQ(what, "----- ДОБАВИТЬ ПОЗИЦИЮ -----"_w);
        EXPECT_EQ(Entries(d), (Lines{kCoffee + "3шт. 106.50"_w}));

        // The second group; the list it fills has the focus.
        Press(Qt::Key_2, Qt::ControlModifier);
        EXPECT_STREQ(d.Till().state.currentGroup.CStr(), "Выпечка"_w);
        EXPECT_EQ(QApplication::focusWidget(), &d.GoodsList());
        Answer("2");
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d)[0], "Выпечка Булка шт. 2шт. 37.00"_w);

        // Tab to the order, down to the coffee, Enter changes its quantity (the line is rebuilt
        // under the group selected now).
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &Order(d));
        Press(Qt::Key_Down);
        EXPECT_EQ(Order(d).GetCurSel(), 1);
        Answer("1", &what);
        Press(Qt::Key_Return);
        EXPECT_EQ(what, "----- ПОМЕНЯТЬ ПОЗИЦИЮ -----"_w);
        EXPECT_EQ(Entries(d)[1], "Выпечка Кофе двойной 1шт. 35.50"_w);
        EXPECT_EQ(Sum(d), "72.50");

        // F4: the money handed over, Enter pays.
        op.OnDialog([](ui::Dialog& pay) {
            EXPECT_STREQ(pay.GetControlText(res::kToPayText).CStr(), "72.50");
            TypeText(QApplication::focusWidget(), "100");
            EXPECT_STREQ(pay.GetControlText(res::kChangeText).CStr(), "27.50");
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_F4);
        EXPECT_TRUE(Entries(d).empty());
        EXPECT_EQ(Sum(d), "0.00");
        EXPECT_FALSE(d.HasEnded());
    });
    EXPECT_EQ(CountsOf(2).stock[1], 39);
    EXPECT_EQ(CountsOf(3).stock[0], 38);
    EXPECT_EQ(Journal().size(), 2u);
    EXPECT_EQ(Setting(kKeyCash), "72.50");
    EXPECT_TRUE(op.Messages().empty());
}

// Each key gives its command, here with the focus on the goods list: what came of it shows in
// the menu or the message it opened, in the dialog it opened (cancelled here), or in the state.
TEST_F(KeyboardTest, EveryCommandHasItsKey) {
    // Ten groups, so that ">>" has somewhere to go.
    std::vector<testing_support::GoodsRow> more;
    for (int i = 3; i <= 10; ++i)
        more.push_back({10 + i, "G" + std::to_string(i), "item", {"one", "", ""}, {1, 0, 0}, {}});
    AddGoods(more);

    using Check = std::function<void(CKolvaroDlg&)>;
    enum Shown { kNothing, kMenu, kMessage, kDialog };
    struct Case {
        std::string what;
        int key;
        Qt::KeyboardModifiers modifiers;
        Shown shown;
        std::string text;    // the menu's first item, the message, or What() of the dialog
        bool order = false;  // with an order line left by an earlier run
        Check before = [](CKolvaroDlg&) {};
        Check after = [](CKolvaroDlg&) {};
    };
    auto view = [](int32_t v) {
        return [v](CKolvaroDlg& d) { EXPECT_EQ(d.Till().state.viewMode, v); };
    };
    auto press = [](int id) { return [id](CKolvaroDlg& d) { d.SendCommand(id); }; };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    std::vector<Case> cases = {
        {"first menu", Qt::Key_F1, {}, kMenu, "ПРИХОД"_w},
        {"second menu", Qt::Key_F2, {}, kMenu, "ПРОДАЖИ"_w},
        {"third menu", Qt::Key_F3, {}, kMenu, "Редактор"_w},
        {"pay", Qt::Key_F4, {}, kDialog, "payment", true},
        {"cancel the order", Qt::Key_F5, {}, kMessage, res::kCancelOrderQuestion, true},
        {"change the line", Qt::Key_F6, {}, kDialog, "----- ПОМЕНЯТЬ ПОЗИЦИЮ -----"_w, true},
        {"sales view",
         Qt::Key_F7,
         {},
         kNothing,
         "",
         false,
         press(res::kCmdTotalsView),
         view(kSalesView)},
        {"stock view",
         Qt::Key_F8,
         {},
         kNothing,
         "",
         false,
         press(res::kCmdSalesView),
         view(kStockView)},
        {"totals view",
         Qt::Key_F9,
         {},
         kNothing,
         "",
         false,
         press(res::kCmdSalesView),
         view(kTotalsView)},
        {"previous groups",
         Qt::Key_F10,
         {},
         kNothing,
         "",
         false,
         press(res::kNextGroups),
         [](CKolvaroDlg& d) { EXPECT_EQ(d.Till().state.groupPageOffset, 0); }},
        {"next groups",
         Qt::Key_F11,
         {},
         kNothing,
         "",
         false,
         press(res::kPrevGroups),
         [](CKolvaroDlg& d) {
             EXPECT_EQ(d.Till().state.groupPageOffset, 2);
             EXPECT_STREQ(d.GetControlText(res::kGroupUpper1).CStr(), "G3");
         }},
        {"editor mode", Qt::Key_F12, {}, kDialog, "ВКЛЮЧИТЬ РЕДАКТИР"_w},
        {"income", Qt::Key_P, ctrl, kDialog, "----- ПРИНЯТЬ ПЛАТЕЖ -----"_w},
        {"refund", Qt::Key_R, ctrl, kDialog, "----- ПРИНЯТЬ ВОЗВРАТ -----"_w},
        {"cash collection", Qt::Key_I, ctrl, kDialog, "cash"},
        {"price reset", Qt::Key_R, ctrl | Qt::ShiftModifier, kDialog, "СБРОС ЦЕН И ПРОДАЖ"_w},
        // No column list here: the import says so before any file is chosen.
        {"goods import", Qt::Key_O, ctrl, kMessage, res::kImportNoColumns},
        {"journal export", Qt::Key_S, ctrl, kMessage, "ВЫГРУЗКА ЗАВЕРШЕНА"_w},
    };
    // The group buttons in slot order; the first group is selected at the start, so its case
    // starts from another.
    const std::string slotGroups[8] = {"Напитки"_w, "Выпечка"_w, "G3", "G4",
                                       "G5",        "G6",        "G7", "G8"};
    for (int slot = 0; slot < 8; ++slot) {
        std::string group = slotGroups[slot];
        cases.push_back({"group button " + std::to_string(slot + 1), Qt::Key_1 + slot, ctrl,
                         kNothing, "", false,
                         press(slot == 0 ? res::kGroupLower1 : res::kPrevGroups),
                         [group](CKolvaroDlg& d) {
                             EXPECT_EQ(std::string(d.Till().state.currentGroup.CStr()), group);
                             EXPECT_EQ(QApplication::focusWidget(), &d.GoodsList());
                         }});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        till.state = TillState{};  // a new run of the program
        if (c.order) StoreLine({1, kTea + "1шт. 25.00"_w, 1, 25, 1, 1});
        std::string seen;
        bool ended = true;
        std::size_t logged = 0;
        Run([&](CKolvaroDlg& d) {
            c.before(d);
            d.GoodsList().setFocus();
            logged = op.Log().size();
            if (c.shown == kDialog) op.OnDialog([&](ui::Dialog& q) { seen = What(q); });
            // "Отменить заказ" is answered Cancel: the order stays.
            if (c.shown == kMessage) op.AnswerMessage(ui::kIdCancel);
            Press(c.key, c.modifiers);
            c.after(d);
            ended = d.HasEnded();
        });
        EXPECT_FALSE(ended);
        std::vector<ScriptedOperator::Shown> log(op.Log().begin() + static_cast<long>(logged),
                                                 op.Log().end());
        if (c.shown == kNothing) {
            EXPECT_TRUE(log.empty());
        }
        if (c.shown == kMenu || c.shown == kMessage) {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].kind, c.shown == kMenu ? "menu" : "message");
            seen = log[0].text;
        }
        EXPECT_EQ(seen, c.text);
        if (c.order) {
            EXPECT_EQ(StoredOrder().size(), 1u);
            till.Open();
            CancelOrder(till);
            till.Close();
        }
    }
}

// The keys reach the window from each of its controls that can have the focus. A key that
// refills the goods list gives it the focus, so the control takes it again before each key.
TEST_F(KeyboardTest, KeysWorkWhereverTheFocusIs) {
    StoreLine({1, kTea + "1шт. 25.00"_w, 1, 25, 1, 1});
    struct Target {
        const char* what;
        int id;
    } targets[] = {{"the goods list", res::kGoodsList},
                   {"the order list", res::kOrderList},
                   {"a group button", res::kGroupUpper1},
                   {"a paging button", res::kNextGroups}};
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        till.state = TillState{};
        Run([&](CKolvaroDlg& d) {
            QWidget* target = d.Control(t.id);
            auto focus = [&] {
                target->setFocus();
                ASSERT_EQ(QApplication::focusWidget(), target);
            };
            std::size_t logged = op.Log().size();
            focus();
            Press(Qt::Key_F2);
            ASSERT_EQ(op.Log().size(), logged + 1);
            EXPECT_EQ(op.Log().back().text, "ПРОДАЖИ"_w);
            focus();
            Press(Qt::Key_F8);
            EXPECT_EQ(d.Till().state.viewMode, kStockView);
            focus();
            Press(Qt::Key_2, Qt::ControlModifier);
            EXPECT_STREQ(d.Till().state.currentGroup.CStr(), "Выпечка"_w);
            focus();
            op.OnDialog([](ui::Dialog& q) { EXPECT_EQ(What(q), "payment"); });
            Press(Qt::Key_F4);
        });
    }
}

// Enter on a goods row does what a double-click on its first level with a price name does, in
// each view; a row with no such level, and an empty list, take Enter without closing the window.
TEST_F(KeyboardTest, EnterActsOnTheFirstNamedLevelInEveryView) {
    AddGoods({{4, "Напитки"_w, "Вода"_w, {"", "", ""}, {10, 0, 0}, {5, 0, 0}}});
    struct Case {
        const char* what;
        int view;
        std::string prompt;
    } cases[] = {
        {"sales", res::kCmdSalesView,
         "----- ДОБАВИТЬ ПОЗИЦИЮ -----\r\n"_w + kCoffee + "\r\nцена: 35.50\r\nостаток: 40шт"_w},
        {"stock", res::kCmdStockView,
         "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: 40\r\nНапитки: Кофе"_w},
        {"totals", res::kCmdTotalsView,
         "----- ПОМЕНЯТЬ ИТОГ -----\r\nвычесть от итога: 7\r\nНапитки Кофе двойной "_w},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        till.state = TillState{};
        bool ended = true;
        Run([&](CKolvaroDlg& d) {
            d.SendCommand(c.view);
            d.GoodsList().setFocus();
            Press(Qt::Key_Down);
            std::string prompt;
            op.OnDialog([&](ui::Dialog& q) { prompt = Prompt(q); });
            Press(Qt::Key_Return);
            EXPECT_EQ(prompt, c.prompt);
            Press(Qt::Key_Down);
            Press(Qt::Key_Return);  // "Вода": nothing to act on
            d.SendCommand(res::kGroupLower1);
            d.Till().state.currentGroup = TString("нет такой"_w);
            d.GoodsList().DeleteAllItems();
            d.GoodsList().setFocus();
            Press(Qt::Key_Return);  // no rows
            ended = d.HasEnded();
        });
        EXPECT_FALSE(ended);
    }
    EXPECT_TRUE(op.Messages().empty());
    EXPECT_TRUE(StoredOrder().empty());
}

// Home, End, Page Up and Page Down move in both lists; End reaches the last of 40 goods and Enter
// sells it.
TEST_F(KeyboardTest, HomeEndAndThePagesMoveInBothLists) {
    std::vector<testing_support::GoodsRow> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({100 + i,
                        "Много"_w,
                        "товар "_w + std::to_string(i),
                        {"шт."_w, "", ""},
                        {10.0 + i, 0, 0},
                        {5, 0, 0}});
    AddGoods(many);
    for (int uid = 1; uid <= 20; ++uid)
        StoreLine({1, kTea + "1шт. 25.00"_w + std::to_string(uid), 1, 25, 1, uid});
    Run([&](CKolvaroDlg& d) {
        Press(Qt::Key_3, Qt::ControlModifier);
        ASSERT_STREQ(d.Till().state.currentGroup.CStr(), "Много"_w);
        CDBListCtrl2& list = d.GoodsList();
        ASSERT_EQ(list.GetItemCount(), 40);
        ASSERT_EQ(QApplication::focusWidget(), &list);
        Press(Qt::Key_End);
        EXPECT_EQ(list.GetSelectionMark(), 39);
        std::string prompt;
        op.OnDialog([&](ui::Dialog& q) {
            prompt = Prompt(q);
            Press(Qt::Key_Return);
        });
        Press(Qt::Key_Return);
        EXPECT_NE(prompt.find("товар 39"_w), std::string::npos) << prompt;
        EXPECT_EQ(Entries(d)[0], "Много товар 39 шт. 1шт. 49.00"_w);
        Press(Qt::Key_Home);
        EXPECT_EQ(list.GetSelectionMark(), 0);
        Press(Qt::Key_PageDown);
        int page = list.GetSelectionMark();
        EXPECT_GT(page, 1);
        EXPECT_LT(page, 39);
        Press(Qt::Key_PageDown);
        EXPECT_EQ(list.GetSelectionMark(), std::min(2 * page, 39));
        Press(Qt::Key_PageUp);
        EXPECT_EQ(list.GetSelectionMark(), page);

        Press(Qt::Key_Tab);
        ui::ListBox& order = Order(d);
        ASSERT_EQ(QApplication::focusWidget(), &order);
        ASSERT_EQ(order.GetCount(), 21);
        Press(Qt::Key_End);
        EXPECT_EQ(order.GetCurSel(), 20);
        Press(Qt::Key_Home);
        EXPECT_EQ(order.GetCurSel(), 0);
        Press(Qt::Key_PageDown);
        EXPECT_GT(order.GetCurSel(), 1);
        Press(Qt::Key_PageUp);
        EXPECT_EQ(order.GetCurSel(), 0);
        EXPECT_FALSE(d.HasEnded());
    });
}

// Left and Right choose the price level of the goods row, which a frame on the row shows; Enter
// sells at that level, or in editor mode opens the editor over it. On the name, Enter takes the
// first level with a price name.
TEST_F(KeyboardTest, LeftAndRightChooseTheLevelThatEnterActsOn) {
    Run([&](CKolvaroDlg& d) {
        CDBListCtrl2& list = d.GoodsList();
        auto framed = [&](int column) {
            QImage image = list.viewport()->grab().toImage();
            QRect cell = list.CellRect(0, column);
            return image.pixelColor(cell.left() + 1, cell.center().y()).rgb() & 0xFFFFFF;
        };
        const uint32_t frame = framed(1);  // the name is current: no level framed
        EXPECT_EQ(list.ChosenLevel(), std::nullopt);
        Press(Qt::Key_Right);
        Press(Qt::Key_Right);
        EXPECT_EQ(list.ChosenLevel(), 2);
        EXPECT_EQ(framed(2), 0xFF8C00u);
        EXPECT_NE(framed(1), 0xFF8C00u);
        Answer("2");
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d), (Lines{"Напитки Чай чайник 2шт. 120.00"_w}));
        Press(Qt::Key_Right);  // level 3 has no price name: nothing to sell
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d).size(), 1u);
        for (int i = 0; i < 3; ++i) Press(Qt::Key_Left);
        EXPECT_EQ(list.ChosenLevel(), std::nullopt);
        EXPECT_EQ(framed(1), frame);
        Answer("1");
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d)[0], kTea + "1шт. 25.00"_w);
        // Up and Down keep the level.
        Press(Qt::Key_Right);
        Press(Qt::Key_Down);
        EXPECT_EQ(list.ChosenLevel(), 1);

        d.Till().state.editorMode = true;
        d.SendCommand(res::kCmdSalesView);
        list.setFocus();
        Press(Qt::Key_Right);
        Press(Qt::Key_Right);
        Press(Qt::Key_Right);
        Press(Qt::Key_Return);
        ASSERT_TRUE(list.IsEditing());
        EXPECT_EQ(list.EditColumn(), 3);
        Press(Qt::Key_Return);
        EXPECT_FALSE(d.HasEnded());
    });
}

// In editor mode Enter opens the editor over the first named price, and Enter in the editor
// stores the value. A key pressed while the editor is open stores the value first, in its own
// row, before its command refills the list.
TEST_F(KeyboardTest, EnterAndTheKeysInTheEditorOverAPrice) {
    Run([&](CKolvaroDlg& d) {
        d.Till().state.editorMode = true;
        d.SendCommand(res::kCmdSalesView);
        CDBListCtrl2& list = d.GoodsList();
        list.setFocus();
        Press(Qt::Key_Return);
        ASSERT_TRUE(list.IsEditing());
        EXPECT_EQ(list.EditColumn(), 1);
        EXPECT_EQ(QApplication::focusWidget(), &list.EditBox());
        TypeText(&list.EditBox(), "30");
        Press(Qt::Key_Return);
        EXPECT_FALSE(list.IsEditing());
        EXPECT_EQ(QApplication::focusWidget(), &list);
        EXPECT_STREQ(list.GetItemText(0, 1).CStr(), "30.00");

        Press(Qt::Key_Down);
        Press(Qt::Key_Return);  // "Кофе": its second level
        ASSERT_TRUE(list.IsEditing());
        EXPECT_EQ(list.EditColumn(), 2);
        TypeText(&list.EditBox(), "45");
        Press(Qt::Key_F8);
        EXPECT_FALSE(list.IsEditing());
        EXPECT_EQ(d.Till().state.viewMode, kStockView);
        EXPECT_STREQ(list.GetItemText(1, 2).CStr(), "40");
        EXPECT_FALSE(d.HasEnded());
    });
    EXPECT_TRUE(op.Messages().empty());
    till.Open();
    std::optional<SaleItem> tea = FindSaleItem(till, 1, 1);
    std::optional<SaleItem> coffee = FindSaleItem(till, 2, 2);
    ASSERT_TRUE(tea && coffee);
    EXPECT_EQ(tea->price, 30);
    EXPECT_EQ(coffee->price, 45);
    EXPECT_EQ(coffee->stock, 40);
    EXPECT_EQ(CountsOf(1).stock[0], 10);
}

// While a dialog over the window is open, the window's keys do nothing: neither from the
// dialog's controls nor sent to the window's own.
TEST_F(KeyboardTest, NoKeyOfTheWindowWhileADialogIsOpen) {
    Run([&](CKolvaroDlg& d) {
        op.OnDialog([&](ui::Dialog& q) {
            QWidget* count = QApplication::focusWidget();
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->window(), &q);
            const std::pair<int, Qt::KeyboardModifiers> keys[] = {
                {Qt::Key_F1, {}}, {Qt::Key_F4, {}},  {Qt::Key_F5, {}},
                {Qt::Key_F8, {}}, {Qt::Key_F12, {}}, {Qt::Key_2, Qt::ControlModifier}};
            for (auto [key, modifiers] : keys) {
                QTest::keyClick(count, static_cast<Qt::Key>(key), modifiers);
                QTest::keyClick(&d.GoodsList(), static_cast<Qt::Key>(key), modifiers);
            }
            EXPECT_FALSE(q.HasEnded());
            TypeText(count, "2");
            QTest::keyClick(count, Qt::Key_Return);
        });
        Press(Qt::Key_Return);
        EXPECT_EQ(Entries(d), (Lines{kTea + "2шт. 50.00"_w}));
        EXPECT_EQ(d.Till().state.viewMode, kSalesView);
        EXPECT_STREQ(d.Till().state.currentGroup.CStr(), "Напитки"_w);
    });
    // The quantity dialog and nothing else: no menu, message or other dialog.
    ASSERT_EQ(op.Log().size(), 2u);
    EXPECT_EQ(StoredOrder().size(), 1u);
}

// The keys are shown where the operator looks: in the tooltip of each button that has one, and
// beside each menu item. No two commands share a key.
TEST_F(KeyboardTest, TheKeysAreShownAndDistinct) {
    std::set<std::string> keys;
    for (const res::CommandKey& key : res::MainWindowKeys()) keys.insert(key.keys);
    EXPECT_EQ(keys.size(), res::MainWindowKeys().size());

    Run([&](CKolvaroDlg& d) {
        EXPECT_EQ(d.Control(res::kButtonPay)->toolTip(), QString("Оплатить заказ (F4)"));
        EXPECT_EQ(d.Control(res::kButtonMenu1)->toolTip(),
                  QString("Приход, возврат, инкасация, сброс цен, отмена продажи (F1)"));
        EXPECT_EQ(d.Control(res::kNextGroups)->toolTip(), QString("Следующие группы (F11)"));
        for (int slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(d.Control(kGroupSlots[slot])->toolTip(), QString("Ctrl+%1").arg(slot + 1));
        }
        for (int id = res::kButtonMenu1; id <= res::kButtonChangeLine; ++id) {
            EXPECT_TRUE(d.Control(id)->toolTip().endsWith(QString("(%1)").arg(res::KeyOf(id))))
                << id;
        }
    });

    const char* shown[3][8] = {
        {"Ctrl+P", "Ctrl+R", nullptr, "Ctrl+I", "Ctrl+Shift+R", nullptr, "Ctrl+Shift+F5"},
        {"F7", "F8", "F9", nullptr, "Ctrl+D"},
        {"F12", "Ctrl+O", "Ctrl+S", nullptr, "Ctrl+Shift+P", "", nullptr, "Esc"}};
    for (int popup = 0; popup < 3; ++popup) {
        QMenu menu;
        ui::FillMenu(menu, res::MainMenuPopup(popup));
        QList<QAction*> actions = menu.actions();
        ASSERT_EQ(actions.size(), static_cast<int>(res::MainMenuPopup(popup).size()));
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->isSeparator()) {
                EXPECT_EQ(shown[popup][i], nullptr);
                continue;
            }
            EXPECT_EQ(actions[i]->shortcut().toString(), QString(shown[popup][i]))
                << popup << " " << i;
        }
    }
}

}  // namespace
