// The back office worked through the real main window as an operator works it: double-clicks in
// the stock and totals views, the password typed into the dialogs, the radio buttons of the cash
// dialog, editor mode from the menu and a price edited in place with real keys. After each, what
// the goods rows, the journal and the settings hold.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "tests/support/back_office_fixture.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/scripted_operator.h"
#include "toolkit/text.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/operations/password_count_dlg.h"

namespace {

using testing_support::GoodsRow;
using testing_support::JournalRow;
using testing_support::kTestNow;
using testing_support::ScriptedOperator;
using Messages = std::vector<std::string>;
using Script = std::function<void(ui::Dialog&)>;

// Seconds in a day, for putting the start of the sales day on the day before kTestNow.
constexpr uint32_t kDay = 86400;
const std::string kWrong = "Не правильный пароль"_w;
const std::string kLocked = "ЗАБЛОКИРОВАНО РЕДАКТОРОМ"_w;

QLineEdit* Edit(ui::Dialog& d, int id) {
    return d.ControlAs<QLineEdit>(id);
}

// A missing button fails the test but ends only this helper; the script that called it goes on.
void Click(ui::Dialog& d, int id) {
    auto* button = d.ControlAs<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Replaces a field's text by real key events, so the dialog sees the change as it would see an
// operator's typing. In a password field that was filled in beforehand, this counts as a change.
void Retype(ui::Dialog& d, int id, const char* text) {
    QLineEdit* edit = Edit(d, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    // Deleting first matters when the new text is empty: nothing would be typed, and the old text
    // would stay.
    QTest::keyClick(edit, Qt::Key_Delete);
    testing_support::TypeText(edit, ui::ToQString(TString(text)));
}

// Saves a picture of the widget when KOLVARO_SHOTS names a directory, and does nothing otherwise.
// The directory must exist, as saving does not create it, and a failed save goes unnoticed.
void Shot(QWidget& widget, const char* name) {
    if (const char* dir = std::getenv("KOLVARO_SHOTS"))
        widget.grab().save(QString(dir) + "/" + name + ".png");
}

// Form 134: the number and, when given, the password typed, then "ДА".
Script Confirm(const char* number, const char* password) {
    // The pointers are captured, not the texts, so the texts must live until the dialog has run. A
    // null leaves its field untouched, which differs from an empty string: that one clears the
    // field.
    return [=](ui::Dialog& d) {
        if (number) Retype(d, res::kCountEdit, number);
        if (password) Retype(d, res::kSecondEdit, password);
        Click(d, ui::kIdOk);
    };
}

// A password prompt of form 131: the password typed into the number field, then "ДА".
Script Password(const char* typed) {
    // Before typing, it checks that this is the password form of the dialog: the number field
    // masked, the plus button hidden and 0 as the starting text.
    return [=](ui::Dialog& d) {
        EXPECT_TRUE(d.IsMasked(res::kCountEdit));
        EXPECT_FALSE(d.IsControlVisible(res::kPlusButton));
        EXPECT_STREQ(d.GetControlText(res::kCountEdit).CStr(), "0");
        Retype(d, res::kCountEdit, typed);
        Click(d, ui::kIdOk);
    };
}

// Answers a dialog by its cancel button, so the dialog's own cancel handler runs.
Script Cancel() {
    return [](ui::Dialog& d) { Click(d, ui::kIdCancel); };
}

// Opens the real main window on a small known state: two goods rows and fixed totals. A test
// queues scripts for the dialogs it expects, works the window inside Run, and afterwards reads the
// tables and the settings from the disk.
class BackOfficeWindowTest : public testing_support::BackOfficeFixture {
  protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        // Cash in the till, sales, and sales of the day. A fourth argument, where given, is the
        // moment the sales day started.
        WriteTotals(120.5, 300, 45.25);
        // The first row uses levels 1 and 3 and leaves level 2 without a name, so a test can click
        // a level that does not exist. The second row uses level 1 alone.
        AddGoods({{1,
                   "Напитки"_w,
                   "Чай"_w,
                   {"чашка"_w, "", "кружка"_w},
                   {25, 0, 40},
                   {5, 0, 9},
                   {2, 0, 1}},
                  {2, "Напитки"_w, "Кофе"_w, {"двойной"_w, "", ""}, {35.5, 0, 0}, {4, 0, 0}, {}}});
    }
    void TearDown() override {
        // A test that stopped early may have left writing blocked; the teardown needs it open
        // again.
        testing_support::SetWriteBudget(-1);
        // A script still queued means that an expected dialog, message or menu never came.
        EXPECT_EQ(op.Unused(), 0u);
        BackOfficeFixture::TearDown();
    }

    // Runs the main window as a new start of the program; `script` works it while it is open.
    void Run(std::function<void(CKolvaroDlg&)> script) {
        // The till object outlives the window, so its state is reset by hand; otherwise editor
        // mode would carry over from one run to the next.
        till.state = TillState{};
        // The main window is itself a dialog to the operator and takes the first script in the
        // queue. Scripts for the dialogs it opens must therefore be queued inside `script`, not
        // before Run.
        op.OnDialog([script](ui::Dialog& d) { script(static_cast<CKolvaroDlg&>(d)); });
        CKolvaroDlg dialog(till);
        // Returns once `script` is done: the operator then cancels the window if the script has
        // not closed it.
        dialog.DoModal();
        till.Close();
    }

    // The pick is queued before the click, because the click runs the button's handler, and with
    // it the popup menu, before it returns.
    void Menu(CKolvaroDlg& d, int button, int command) {
        op.PickMenu(command);
        Click(d, button);
    }
    void View(CKolvaroDlg& d, int command) { Menu(d, res::kButtonMenu2, command); }

    // Rows and columns count from 0. In the stock and totals views column 1 is price level 1 and
    // column 3 is level 3.
    static void DoubleClickCell(CKolvaroDlg& d, int row, int column) {
        CDBListCtrl2& list = d.GoodsList();
        testing_support::DoubleClick(list.CellArea(), list.CellRect(row, column).center());
    }

    // Switches editor mode on through the menu with the password.
    void EditorOn(CKolvaroDlg& d) {
        // The fixture's password. A test that stores another one cannot use this helper.
        op.OnDialog(Password("905"));
        Menu(d, res::kButtonMenu3, res::kCmdEditor);
        ASSERT_TRUE(till.state.editorMode);
        testing_support::Activate(&d);  // back from the prompt
    }

    // The messages shown since `mark` (a count of messages shown before).
    Messages MessagesSince(std::size_t mark) const {
        // `mark` must come from an earlier count in the same test; the log only grows, so it is
        // never past the end.
        Messages all = op.Messages();
        return Messages(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    }

    // Changes one count directly in the table, past the window and its password. Find places the
    // cursor on the row that the exchange and Update then work on.
    static void SetStock(int32_t id, int level, int32_t count) {
        TWcConnection goods;
        ASSERT_EQ(goods.Connect(kBuildBackend, kDatabaseName, kGoodsTable, "", ""), 1);
        ASSERT_EQ(goods.OpenTable(), 1);
        TVariant key(static_cast<long>(id));
        ASSERT_EQ(goods.Find(&key, kGoodsId, 0, 0), 1);
        ExchangeLong(GoodsCount(level), count, goods.GetRecordset(), 1);
        ASSERT_EQ(goods.Update(), 1);
    }
    // Removes all rows and keeps the table itself, so the program can still open it.
    static void EmptyTable(const char* table) {
        TWcConnection cursor;
        ASSERT_EQ(cursor.Connect(kBuildBackend, kDatabaseName, table, "", ""), 1);
        ASSERT_EQ(cursor.OpenTable(), 1);
        cursor.ClearTable();
    }

    // Being a member of this class, it is registered before SetUp runs and unregistered before the
    // base class's members go.
    ScriptedOperator op;
};

// The typed number is added first and the sum then cut to a whole number: 5 + 2.7 = 7.7 gives 7,
// and 5 - 2.5 = 2.5 gives 2, where cutting -2.5 to -2 first would give 3. A sum below zero is
// stored as 0, as 5 - 9 shows.
TEST_F(BackOfficeWindowTest, AStockChangeAddsTheTypedNumberToTheCount) {
    const struct {
        const char* typed;
        int32_t stock;
    } cases[] = {{"-2", 3}, {"-9", 0}, {"2.7", 7}, {"-2.5", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Run([&](CKolvaroDlg& d) {
            View(d, res::kCmdStockView);
            // Each case counts on a stock of 5 at the start.
            ASSERT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "5");
            op.OnDialog([&](ui::Dialog& dlg) {
                EXPECT_STREQ(dlg.GetControlText(res::kPromptText).CStr(),
                             "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: 5\r\n"
                             "Напитки: Чай"_w);
                EXPECT_STREQ(dlg.GetControlText(res::kCountEdit).CStr(), "1");
                EXPECT_TRUE(dlg.IsMasked(res::kSecondEdit));
                EXPECT_STREQ(dlg.GetControlText(res::kSecondEdit).CStr(), "");
                Shot(dlg, "form_134");
                // Confirm makes a script; here it is run at once on the dialog that has just been
                // checked.
                Confirm(c.typed, "905")(dlg);
            });
            DoubleClickCell(d, 0, 1);
            // Read while the window is still open, so it shows that the list was refreshed; the
            // check after Run looks at the table.
            EXPECT_EQ(d.GoodsList().GetItemText(0, 1).CStr(), std::to_string(c.stock));
        });
        EXPECT_EQ(GoodsById(1).stock, (std::array<int32_t, 3>{c.stock, 0, 9}));
        EXPECT_EQ(Setting(kKeyCash), "120.50");  // no money moves
        EXPECT_TRUE(Journal().empty());
        EXPECT_TRUE(op.Messages().empty());
        // Puts the stock back for the next case, since all cases share one database.
        SetStock(1, 1, 5);
    }
}

// The password is compared as a number: 0905 passes for 905, while an empty text and one with a
// space inside fail. The passing case stands last because it changes the stock from 4 to 5, and
// the cases before it expect 4.
TEST_F(BackOfficeWindowTest, TheStockChangeNeedsThePassword) {
    const struct {
        const char* password;
        bool passes;
    } cases[] = {{"904", false}, {"", false}, {"90 5", false}, {"0905", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // The operator's log runs on through all cases, so each one looks only at the messages
        // after its own start.
        std::size_t mark = op.Messages().size();
        Run([&](CKolvaroDlg& d) {
            View(d, res::kCmdStockView);
            op.OnDialog(Confirm("1", c.password));
            DoubleClickCell(d, 1, 1);
        });
        EXPECT_EQ(MessagesSince(mark), c.passes ? Messages{} : Messages{kWrong});
        EXPECT_EQ(GoodsById(2).stock[0], c.passes ? 5 : 4);
    }
}

// A double-click below the last row still opens the dialog, but its prompt names no goods and no
// count. Confirming it with the right password must leave both rows as they were.
TEST_F(BackOfficeWindowTest, AStockChangeBesideTheRowsChangesNothing) {
    Run([&](CKolvaroDlg& d) {
        View(d, res::kCmdStockView);
        CDBListCtrl2& list = d.GoodsList();
        op.OnDialog([](ui::Dialog& dlg) {
            EXPECT_STREQ(dlg.GetControlText(res::kPromptText).CStr(),
                         "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: "_w);
            Confirm("3", "905")(dlg);
        });
        // Five pixels under the second and last row, in the column of level 1.
        testing_support::DoubleClick(
            list.CellArea(), QPoint(list.CellRect(0, 1).center().x(), list.RowBottom(1) + 5));
        EXPECT_STREQ(list.GetItemText(0, 1).CStr(), "5");
        EXPECT_STREQ(list.GetItemText(1, 1).CStr(), "4");
    });
    EXPECT_EQ(GoodsById(1).stock[0], 5);
    EXPECT_EQ(GoodsById(2).stock[0], 4);
}

// Three are typed but only two were sold, so two are taken back: 2 x 25 = 50 leaves the cash at
// 70.50 and the sales at 250.00, and the stock rises from 5 to 7. The day's sales start again from
// 0 on the new day and stay at 0 instead of falling to -50.
TEST_F(BackOfficeWindowTest, TakingBackSoldGoodsInTheTotalsView) {
    WriteTotals(120.5, 300, 45.25, kTestNow - kDay);  // the first booking of a new day
    Run([&](CKolvaroDlg& d) {
        View(d, res::kCmdTotalsView);
        op.OnDialog([](ui::Dialog& dlg) {
            EXPECT_STREQ(dlg.GetControlText(res::kPromptText).CStr(),
                         "----- ПОМЕНЯТЬ ИТОГ -----\r\nвычесть от итога: 2\r\n"
                         "Напитки Чай чашка "_w);
            Confirm("3", "905")(dlg);
        });
        DoubleClickCell(d, 0, 1);
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "0");  // reloaded
        // A level without a price name shows no dialog.
        DoubleClickCell(d, 0, 2);
    });
    GoodsRow tea = GoodsById(1);
    EXPECT_EQ(tea.sold, (std::array<int32_t, 3>{0, 0, 1}));
    EXPECT_EQ(tea.stock, (std::array<int32_t, 3>{7, 0, 9}));
    EXPECT_EQ(Setting(kKeyCash), "70.50");
    EXPECT_EQ(Setting(kKeySales), "250.00");
    EXPECT_EQ(Setting(kKeyDaySales), "0.00");
    // The booking also moved the start of the sales day from yesterday to now.
    EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow));
    std::vector<JournalRow> journal = Journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].id, 1);
    // The number taken back, not the 3 that was typed.
    EXPECT_EQ(journal[0].count, 2);
    EXPECT_DOUBLE_EQ(journal[0].price, 25);
    EXPECT_EQ(journal[0].uid, 0);
    EXPECT_TRUE(op.Messages().empty());
}

// Follows the mode through a whole cycle: refused, switched on, the locked and the free commands
// tried, switched off. The messages add up over the test, so each check expects the earlier ones
// too.
TEST_F(BackOfficeWindowTest, EditorModeLocksAndUnlocksTheWindow) {
    Run([&](CKolvaroDlg& d) {
        // A wrong password leaves it off; the group name shows from the first use on.
        op.OnDialog(Password("1"));
        Menu(d, res::kButtonMenu3, res::kCmdEditor);
        EXPECT_FALSE(till.state.editorMode);
        EXPECT_EQ(op.Messages(), Messages{kWrong});
        EXPECT_TRUE(d.IsControlVisible(res::kGroupNameText));

        EditorOn(d);
        // The key picture takes the place of the sum, its label and the group name while the mode
        // is on.
        EXPECT_TRUE(d.IsControlVisible(res::kKeyPicture));
        EXPECT_FALSE(d.IsControlVisible(res::kSumText));
        EXPECT_FALSE(d.IsControlVisible(res::kSumLabel));
        EXPECT_FALSE(d.IsControlVisible(res::kGroupNameText));
        Shot(d, "main_editor");

        // Locked: adding to the order, cash collection, the price reset.
        DoubleClickCell(d, 0, 0);
        // No dialog script is queued for the locked commands, so one that opened a dialog would
        // fail the test.
        Menu(d, res::kButtonMenu1, res::kCmdCashCollection);
        Menu(d, res::kButtonMenu1, res::kCmdPriceReset);
        EXPECT_EQ(op.Messages(), (Messages{kWrong, kLocked, kLocked, kLocked}));
        // Not locked: income (cancelled here) and the order buttons.
        op.OnDialog(Cancel());
        Menu(d, res::kButtonMenu1, res::kCmdIncome);
        Click(d, res::kButtonPay);  // an empty order: nothing to ask
        // Still the four from before: neither the cancelled income nor the payment of an empty
        // order says anything.
        EXPECT_EQ(op.Messages().size(), 4u);

        // "Редактор" again switches it off at once, without a dialog.
        Menu(d, res::kButtonMenu3, res::kCmdEditor);
        EXPECT_FALSE(till.state.editorMode);
        EXPECT_FALSE(d.IsControlVisible(res::kKeyPicture));
        EXPECT_TRUE(d.IsControlVisible(res::kSumText));
        EXPECT_TRUE(d.IsControlVisible(res::kGroupNameText));
        // A column's format is what makes it editable in place, so it must be gone once the mode
        // is off.
        EXPECT_FALSE(d.GoodsList().FindColumnFormat(1));
    });
}

// Goes through the real edit box: a double-click opens it, keys fill it, and moving the focus away
// stores the price. No button or Enter key is needed.
TEST_F(BackOfficeWindowTest, APriceEditedInPlaceIsStored) {
    Run([&](CKolvaroDlg& d) {
        EditorOn(d);
        CDBListCtrl2& list = d.GoodsList();
        ASSERT_TRUE(list.FindColumnFormat(2));
        DoubleClickCell(d, 1, 1);
        ASSERT_TRUE(list.IsEditing());
        EXPECT_STREQ(list.EditBox().GetText().CStr(), "35.50");
        // The keys replace the old price instead of adding to it: the result is 1234.5, with
        // nothing left of 35.50.
        QTest::keyClicks(&list.EditBox(), "1234.5");
        d.Control(res::kOrderList)->setFocus();  // leaving the box ends the edit
        EXPECT_FALSE(list.IsEditing());
        // The list shows the price with a comma for the thousands, while the table holds the plain
        // number.
        EXPECT_STREQ(list.GetItemText(1, 1).CStr(), "1,234.50");
        EXPECT_TRUE(op.Messages().empty());
    });
    EXPECT_DOUBLE_EQ(GoodsById(2).prices[0], 1234.5);
    // The other row is checked too, so a price stored under the wrong id would show.
    EXPECT_DOUBLE_EQ(GoodsById(1).prices[0], 25);
}

// Calls the window's message handler directly to try its conditions one by one: editor mode must
// be on, the message must be there and carry the edit-done tag, and the row's id must not be 0.
// The sender does not matter.
TEST_F(BackOfficeWindowTest, OnlyTheEditDoneMessageInEditorModeStoresACell) {
    AddGoods({{0, "Напитки"_w, "Ноль"_w, {"шт"_w, "", ""}, {3, 0, 0}, {1, 0, 0}, {}}});
    Run([&](CKolvaroDlg& d) {
        CDBListCtrl2& list = d.GoodsList();
        // The item data is the goods id. The added row with id 0 comes first in the list, which
        // moves id 1 to row 1.
        ASSERT_EQ(list.GetItemData(0), 0u);
        ASSERT_EQ(list.GetItemData(1), 1u);
        // The cell as an edit leaves it: the row marked, the column edited, the new text shown.
        auto edited = [&](int row, const char* text) {
            // The handler takes no text from the message, whose data is empty; it finds the
            // changed cell through the selection mark and the edit column.
            list.SetSelectionMark(row);
            list.SetEditColumn(1);
            list.SetItemText(row, 1, TString(text));
        };
        // The same block but for the tag, so the tag alone decides between them.
        ui::CopyDataBlock done{kEditDoneTag, 0, nullptr}, other{kEditDoneTag + 1, 0, nullptr};
        edited(1, "99.00");
        d.OnCopyData(&list, &done);  // editor mode is off
        EditorOn(d);
        edited(1, "98.00");
        d.OnCopyData(&list, &other);
        d.OnCopyData(&list, nullptr);
        // Covers three refusals together: the mode off, another tag, and no message at all. Each
        // used its own text, 99.00 or 98.00, so a price stored by mistake would tell which.
        EXPECT_DOUBLE_EQ(GoodsById(1).prices[0], 25);
        edited(0, "97.00");
        d.OnCopyData(&list, &done);  // id 0
        EXPECT_DOUBLE_EQ(GoodsById(0).prices[0], 3);
        // Any sender will do.
        edited(1, "4,321.50");
        // The comma for the thousands is dropped on the way to the table: 4,321.50 is stored as
        // 4321.5.
        d.OnCopyData(nullptr, &done);
        EXPECT_DOUBLE_EQ(GoodsById(1).prices[0], 4321.5);
        EXPECT_TRUE(op.Messages().empty());
        // A goods row that cannot be written: the operator is told, the list shows the stored
        // price again.
        edited(1, "5.00");
        // No write succeeds from here until the limit is lifted just below, so only this one store
        // fails.
        testing_support::SetWriteBudget(0);
        d.OnCopyData(&list, &done);
        testing_support::SetWriteBudget(-1);
        EXPECT_EQ(op.Messages(), Messages{"Значение не записано"_w});
        // The text comes from the table again, which is why the comma typed before is missing.
        EXPECT_STREQ(list.GetItemText(1, 1).CStr(), "4321.50");
    });
    EXPECT_DOUBLE_EQ(GoodsById(1).prices[0], 4321.5);
}

// Follows one count through four dialogs: 5 + 2 = 7 with the field untouched, refused with 904, 7
// + 2 = 9 with 905, refused again after a retyped character. Then one piece of level 3 is taken
// back at 40, which brings the cash from 120.50 to 80.50.
TEST_F(BackOfficeWindowTest, InEditorModeTheChangesNeedNoPasswordButAChangedFieldIsChecked) {
    Run([&](CKolvaroDlg& d) {
        EditorOn(d);
        View(d, res::kCmdStockView);
        EXPECT_FALSE(d.GoodsList().FindColumnFormat(1));  // no in-place editing here
        // Untouched, the pre-filled field confirms.
        op.OnDialog([](ui::Dialog& dlg) {
            EXPECT_TRUE(dlg.IsMasked(res::kSecondEdit));
            EXPECT_STREQ(dlg.GetControlText(res::kSecondEdit).CStr(),
                         CPasswordCountDlg::kPlaceholder);
            // The null leaves the password field alone; typing even the same text into it would
            // count as a change.
            Confirm("2", nullptr)(dlg);
        });
        DoubleClickCell(d, 0, 1);
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "7");
        // Changed, the field's text is the password to check.
        op.OnDialog(Confirm("2", "904"));
        DoubleClickCell(d, 0, 1);
        op.OnDialog(Confirm("2", "905"));
        DoubleClickCell(d, 0, 1);
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "9");
        // Deleting one dot and typing it again is a change too.
        op.OnDialog([](ui::Dialog& dlg) {
            QLineEdit* edit = Edit(dlg, res::kSecondEdit);
            edit->setFocus();
            // Moves the cursor to the end without selecting, so Backspace removes just the last
            // character.
            edit->end(false);
            QTest::keyClick(edit, Qt::Key_Backspace);
            // The field now reads the same as the placeholder did, yet it is refused. So the edit
            // itself counts, not a comparison of the texts.
            testing_support::TypeText(edit, "*");
            Click(dlg, ui::kIdOk);
        });
        DoubleClickCell(d, 0, 1);
        // The totals view asks the same way.
        View(d, res::kCmdTotalsView);
        op.OnDialog(Confirm("1", nullptr));
        // Column 3, since level 2 has no price name and would open no dialog.
        DoubleClickCell(d, 0, 3);
        EXPECT_TRUE(till.state.editorMode);  // the stock change put it back as it was
    });
    EXPECT_EQ(op.Messages(), (Messages{kWrong, kWrong}));
    // Level 1 has the two accepted stock changes; level 3 went from 9 to 10 by the piece taken
    // back.
    EXPECT_EQ(GoodsById(1).stock, (std::array<int32_t, 3>{9, 0, 10}));
    EXPECT_EQ(GoodsById(1).sold, (std::array<int32_t, 3>{2, 0, 0}));
    EXPECT_EQ(Setting(kKeyCash), "80.50");
}

// A password of three digits and one of ten both show eight asterisks, so the field does not give
// away the length.
TEST_F(BackOfficeWindowTest, ThePlaceholderIsTheSameWhateverThePassword) {
    for (const char* password : {"905", "2147483647"}) {
        // Stored before Run, so the window starts with it.
        SetSetting(kKeyPassword, TVariant(password));
        Run([&](CKolvaroDlg& d) {
            // Done by hand instead of through EditorOn, which types 905.
            op.OnDialog(Password(password));
            Menu(d, res::kButtonMenu3, res::kCmdEditor);
            View(d, res::kCmdStockView);
            op.OnDialog([](ui::Dialog& dlg) {
                EXPECT_STREQ(dlg.GetControlText(res::kSecondEdit).CStr(), "********");
                Click(dlg, ui::kIdCancel);
            });
            DoubleClickCell(d, 0, 1);
        });
    }
    EXPECT_TRUE(op.Messages().empty());
}

// The radio button gives the direction and the sign of the amount can turn it round: taking out -5
// brings 120.50 to 125.50. Taking out is limited to what is in the till, so 120.5 passes and
// 120.51 is refused before any password is asked. Sales, day sales, journal and sold counts stay
// as they are in every case.
TEST_F(BackOfficeWindowTest, CashCollection) {
    struct Case {
        const char* what;
        bool putIn;
        const char* amount;
        std::vector<Script> prompts;  // after the cash dialog
        Messages messages;
        const char* cash;
    } cases[] = {
        {"take out exactly the till",
         false,
         "120.5",
         {Password("905")},
         {"Произведена инкассация"_w},
         "0.00"},
        {"take out a cent more",
         false,
         "120.51",
         {},
         {"ОШИБКА ИЗЪЯТИЯ ДЕНЕГ\r\nБОЛЬШЕ НОРМЫ"_w},
         "120.50"},
        {"put in", true, "1000", {Password("905")}, {"Произведена инкассация"_w}, "1120.50"},
        {"a negative take-out puts in",
         false,
         "-5",
         {Password("905")},
         {"Произведена инкассация"_w},
         "125.50"},
        {"a negative put-in takes out",
         true,
         "-200",
         {Password("905")},
         {"Произведена инкассация"_w},
         "-79.50"},
        {"wrong password", false, "10", {Password("9")}, {kWrong}, "120.50"},
        {"password prompt cancelled", false, "10", {Cancel()}, {}, "120.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases change the cash, so each one starts from the same totals again.
        WriteTotals(120.5, 300, 45.25);
        std::size_t mark = op.Messages().size();
        Run([&](CKolvaroDlg& d) {
            op.OnDialog([&](ui::Dialog& dlg) {
                EXPECT_STREQ(dlg.GetControlText(res::kCashMoneyText).CStr(), "120.50");
                EXPECT_STREQ(dlg.GetControlText(res::kCashSalesText).CStr(), "300.00");
                EXPECT_STREQ(dlg.GetControlText(res::kCashDayText).CStr(), "45.25");
                EXPECT_TRUE(dlg.IsChecked(res::kCashWithdraw));
                // Taking out is chosen when the dialog opens, as just checked, so a click is
                // needed only for putting in.
                if (c.putIn) Click(dlg, res::kCashDeposit);
                Retype(dlg, res::kCashAmountEdit, c.amount);
                Click(dlg, ui::kIdOk);
            });
            // Queued behind the cash dialog's script, in the order in which the dialogs open.
            for (const Script& prompt : c.prompts) op.OnDialog(prompt);
            Menu(d, res::kButtonMenu1, res::kCmdCashCollection);
            // Checked inside the case, so a password prompt that did not open is reported under
            // its name and its script cannot answer a dialog of the next case.
            EXPECT_EQ(op.Unused(), 0u);
        });
        EXPECT_EQ(MessagesSince(mark), c.messages);
        EXPECT_EQ(Setting(kKeyCash), c.cash);
        EXPECT_EQ(Setting(kKeySales), "300.00");
        EXPECT_EQ(Setting(kKeyDaySales), "45.25");
    }
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(GoodsById(1).sold[0], 2);
}

// The prompt keeps the sign and the chosen direction apart: -5 typed for taking out is shown as
// -5.00 under the heading for taking out, although it would put money in.
TEST_F(BackOfficeWindowTest, ThePasswordPromptOfCashCollectionShowsTheAmountAsTyped) {
    Run([&](CKolvaroDlg& d) {
        op.OnDialog([](ui::Dialog& dlg) {
            Shot(dlg, "cash_dialog");
            Retype(dlg, res::kCashAmountEdit, "-5");
            Click(dlg, ui::kIdOk);
        });
        op.OnDialog([](ui::Dialog& dlg) {
            EXPECT_STREQ(dlg.GetControlText(res::kPromptText).CStr(),
                         "ИЗЪЯТИЕ ДЕНЕГ\r\nСУММА: -5.00\r\nВВЕДИТЕ ПАРОЛЬ"_w);
            Click(dlg, ui::kIdCancel);
        });
        Menu(d, res::kButtonMenu1, res::kCmdCashCollection);
    });
    EXPECT_EQ(Setting(kKeyCash), "120.50");
}

// The new day is entered when the dialog opens, so it already shows 0.00 for the day. Cancelling
// stops the collection but does not undo the rollover, which is saved.
TEST_F(BackOfficeWindowTest, TheFirstCashCollectionOfANewDayRollsOverEvenWhenCancelled) {
    WriteTotals(120.5, 300, 45.25, kTestNow - kDay);
    Run([&](CKolvaroDlg& d) {
        op.OnDialog([](ui::Dialog& dlg) {
            EXPECT_STREQ(dlg.GetControlText(res::kCashDayText).CStr(), "0.00");
            Click(dlg, ui::kIdCancel);
        });
        Menu(d, res::kButtonMenu1, res::kCmdCashCollection);
    });
    EXPECT_EQ(Setting(kKeyDaySales), "0.00");
    EXPECT_EQ(Setting(kKeyDayStarted), std::to_string(kTestNow));
    EXPECT_EQ(Setting(kKeyCash), "120.50");
}

// Both commands change cash and sales by the same amount, and a negative amount turns the
// direction round. Income of 10 gives 130.50 and 310.00; a refund of 19.99 gives 100.51 and
// 280.01. A refund of 500 stops both at 0.00, while its message still names the full amount. An
// amount of 0 is refused with an error and writes no journal entry.
TEST_F(BackOfficeWindowTest, IncomeAndRefund) {
    struct Case {
        const char* what;
        int command;
        const char* defaultName;
        const char* amount;
        const char* name;  // typed over the default; null keeps it
        std::string message;
        const char *cash, *sales;
        std::string stored;  // the journal entry's name; empty for none
    } cases[] = {
        {"income", res::kCmdIncome, "INCOM", "10", nullptr,
         "Начисление на сумму: +10.00\r\nINCOM"_w, "130.50", "310.00", "INCOM"},
        {"income typed with a decimal comma", res::kCmdIncome, "INCOM", "10,50", nullptr,
         "Начисление на сумму: +10.50\r\nINCOM"_w, "131.00", "310.50", "INCOM"},
        {"refund with a name", res::kCmdRefund, "RETURN", "19.99", "Возврат Иванову"_w,
         "Возврат на сумму: -19.99\r\nВозврат Иванову"_w, "100.51", "280.01", "Возврат Иванову"_w},
        {"refund larger than the till", res::kCmdRefund, "RETURN", "500", nullptr,
         "Возврат на сумму: -500.00\r\nRETURN"_w, "0.00", "0.00", "RETURN"},
        {"income of -5", res::kCmdIncome, "INCOM", "-5", nullptr,
         "Начисление на сумму: -5.00\r\nINCOM"_w, "115.50", "295.00", "INCOM"},
        {"refund of -5", res::kCmdRefund, "RETURN", "-5", nullptr,
         "Возврат на сумму: +5.00\r\nRETURN"_w, "125.50", "305.00", "RETURN"},
        {"income of 0", res::kCmdIncome, "INCOM", "0", nullptr, "ОШИБКА НАЧИСЛЕНИЯ ДЕНЕГ"_w,
         "120.50", "300.00", ""},
        {"refund of 0", res::kCmdRefund, "RETURN", "0", nullptr, "ОШИБКА ИЗЪЯТИЯ ДЕНЕГ"_w, "120.50",
         "300.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTotals(120.5, 300, 45.25);
        // With the journal emptied, the first row can only be this case's entry.
        EmptyTable(kJournalTable);
        std::size_t mark = op.Messages().size();
        Run([&](CKolvaroDlg& d) {
            op.OnDialog([&](ui::Dialog& dlg) {
                EXPECT_STREQ(dlg.GetControlText(res::kSecondEdit).CStr(), c.defaultName);
                EXPECT_STREQ(dlg.GetControlText(res::kCountEdit).CStr(), "0");
                EXPECT_FALSE(dlg.IsControlVisible(res::kPlusButton));
                // The same second field holds a password in the stock dialog; here it is a name
                // and must be readable.
                EXPECT_FALSE(dlg.IsMasked(res::kSecondEdit));
                if (c.command == res::kCmdIncome) Shot(dlg, "form_135");
                Retype(dlg, res::kCountEdit, c.amount);
                if (c.name) Retype(dlg, res::kSecondEdit, c.name);
                Click(dlg, ui::kIdOk);
            });
            Menu(d, res::kButtonMenu1, c.command);
        });
        EXPECT_EQ(MessagesSince(mark), Messages{c.message});
        EXPECT_EQ(Setting(kKeyCash), c.cash);
        EXPECT_EQ(Setting(kKeySales), c.sales);
        std::vector<JournalRow> journal = Journal();
        // Ends the test on a wrong count, so the access to the first entry below stays within the
        // list.
        ASSERT_EQ(journal.size(), c.stored.empty() ? 0u : 1u);
        if (!c.stored.empty()) {
            EXPECT_EQ(journal[0].name, c.stored);
        }
    }
}

// The reset clears the cash, both sales totals and the sold counts of the goods. The prices and
// the stock keep their values, in spite of the heading.
TEST_F(BackOfficeWindowTest, ThePriceResetZeroesTotalsAndSoldCounts) {
    Run([&](CKolvaroDlg& d) {
        View(d, res::kCmdTotalsView);
        op.OnDialog([](ui::Dialog& dlg) {
            EXPECT_STREQ(dlg.GetControlText(res::kPromptText).CStr(),
                         "СБРОС ЦЕН И ПРОДАЖ\r\nВВЕДИТЕ ПАРОЛЬ"_w);
            Password("905")(dlg);
        });
        Menu(d, res::kButtonMenu1, res::kCmdPriceReset);
        // The open totals view shows the zeros without being chosen again.
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 1).CStr(), "0");
        EXPECT_STREQ(d.GoodsList().GetItemText(0, 3).CStr(), "0");
        // A wrong password resets nothing.
        op.OnDialog(Password("1"));
        Menu(d, res::kButtonMenu1, res::kCmdPriceReset);
    });
    EXPECT_EQ(op.Messages(), (Messages{"Сброс цен и продаж произведен"_w, kWrong}));
    EXPECT_EQ(Setting(kKeyCash), "0.00");
    EXPECT_EQ(Setting(kKeySales), "0.00");
    EXPECT_EQ(Setting(kKeyDaySales), "0.00");
    GoodsRow tea = GoodsById(1);
    EXPECT_EQ(tea.sold, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(tea.stock, (std::array<int32_t, 3>{5, 0, 9}));
    // Compared exactly, since the reset must not touch these numbers at all.
    EXPECT_EQ(tea.prices, (std::array<double, 3>{25, 0, 40}));
}

// A booking whose settings cannot be saved says so, and the totals on disk stay as they were.
TEST_F(BackOfficeWindowTest, AFailedSaveSaysNothingWasBooked) {
    const std::string nothing = res::kNothingBooked;
    struct Case {
        const char* what;
        int command;
        std::vector<Script> dialogs;  // the last one confirms; the save fails after it
        std::string message;
    } cases[] = {
        {"cash collection",
         res::kCmdCashCollection,
         {[](ui::Dialog& dlg) {
              Retype(dlg, res::kCashAmountEdit, "10");
              Click(dlg, ui::kIdOk);
          },
          Password("905")},
         nothing},
        {"income", res::kCmdIncome, {Confirm("10", nullptr)}, nothing},
        {"refund", res::kCmdRefund, {Confirm("10", nullptr)}, nothing},
        {"price reset", res::kCmdPriceReset, {Password("905")}, res::kResetNotSaved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole file is kept, so the later comparison also notices a change in a setting that
        // no check names.
        std::string before = ReadAll(SettingsFile());
        std::size_t mark = op.Messages().size();
        Run([&](CKolvaroDlg& d) {
            for (std::size_t i = 0; i < c.dialogs.size(); ++i) {
                bool last = i + 1 == c.dialogs.size();
                // `i` and `last` are copied because they are gone when the dialog runs; the rest
                // may be held by reference, as the dialogs open before this script returns.
                op.OnDialog([&, i, last](ui::Dialog& dlg) {
                    // Writing is blocked only once the last dialog is up, so everything before the
                    // confirmation can still be written and the failure falls on the booking
                    // itself.
                    if (last) testing_support::SetWriteBudget(0);
                    c.dialogs[i](dlg);
                });
            }
            Menu(d, res::kButtonMenu1, c.command);
            // Lifted before the window closes, so that closing it is not disturbed.
            testing_support::SetWriteBudget(-1);
        });
        EXPECT_EQ(MessagesSince(mark), Messages{c.message});
        EXPECT_EQ(ReadAll(SettingsFile()), before);
        EXPECT_TRUE(Journal().empty());
        // For the price reset this means that the sold counts are not cleared either when the
        // totals cannot be saved.
        EXPECT_EQ(GoodsById(1).sold[0], 2);
    }
}

// With no goods row to clear, the reset must still count as done: it shows the usual message and
// takes the sales from 300.00 to 0.00.
TEST_F(BackOfficeWindowTest, AResetOfAnEmptyGoodsTableStillResetsTheTotals) {
    EmptyTable(kGoodsTable);
    Run([&](CKolvaroDlg& d) {
        op.OnDialog(Password("905"));
        Menu(d, res::kButtonMenu1, res::kCmdPriceReset);
    });
    EXPECT_EQ(op.Messages(), Messages{"Сброс цен и продаж произведен"_w});
    EXPECT_EQ(Setting(kKeySales), "0.00");
}

}  // namespace
