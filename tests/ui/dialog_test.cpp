// The dialog framework itself: a dialog built from a layout table, its controls by id, the data
// exchange, commands, the background colour, and what the operator seam shows.
#include "toolkit/dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "foundation/cp1251.h"
#include "tests/support/scripted_operator.h"
#include "toolkit/canvas.h"
#include "toolkit/list_box.h"
#include "toolkit/metrics.h"

namespace {

using ui::ControlKind;

// A sample dialog with several kinds of control is driven in two ways. Some tests call Initialize
// and inspect the widgets directly. Others hand the scripted operator a callback before DoModal,
// and the callback types, clicks and checks while the dialog runs. The sample logs the command ids
// it receives and exchanges one text member with its edit box, so a test can compare the log, the
// member and the modal result afterwards. The last tests cover list box entries and the operator's
// prepared answers.
enum {
    kName = 10,
    kSecret = 11,
    kDigits = 12,
    kFirst = 13,
    kSecond = 14,
    kLines = 15,
    kApply = 16,
    kNote = 17
};

class Sample : public ui::Dialog {
  public:
    // Row order matters: the focus test expects Tab to follow it. The default button has its own
    // id rather than kIdOk, so the command log tells it apart from the base class's OK.
    Sample()
        : ui::Dialog(
              {120,
               80,
               "Пример"_w,
               {{kNote, ControlKind::Static, "Имя"_w, 4, 4, 40, 8},
                {kName, ControlKind::Edit, "", 48, 4, 60, 12},
                {kSecret, ControlKind::Edit, "", 48, 18, 60, 12, ui::kPassword},
                {kDigits, ControlKind::Edit, "", 48, 32, 60, 12, ui::kDigitsOnly},
                {kFirst, ControlKind::RadioButton, "один"_w, 4, 46, 40, 10},
                {kSecond, ControlKind::RadioButton, "два"_w, 48, 46, 40, 10, ui::kHidden},
                {kLines, ControlKind::ListBox, "", 4, 58, 60, 20},
                {kApply, ControlKind::PushButton, "OK", 70, 60, 40, 14, ui::kDefaultButton}}}) {}

    TString m_name{"Иван"_w};
    std::vector<int> commands;
    // Read through Background, so a test can set it after Initialize and see it in the next grab.
    std::optional<uint32_t> colour;

    std::optional<uint32_t> Background() const override { return colour; }
    bool OnCommand(int id) override {
        // Logged before the id is handled, so commands that close the dialog are in the list too.
        commands.push_back(id);
        if (id == kApply) {
            // The data must be saved before EndDialog, because the caller reads m_name once
            // DoModal returns.
            UpdateData(true);
            EndDialog(ui::kIdOk);
            return true;
        }
        return ui::Dialog::OnCommand(id);
    }

  protected:
    // Only the name is exchanged; text typed into the other edits stays in the controls.
    void DoDataExchange(bool save) override { DdxText(save, kName, m_name); }
};

TEST(Dialog, ControlsStandAtTheirDialogUnits) {
    Sample d;
    d.Initialize();
    QSize base = ui::BaseUnits();
    QWidget* name = d.Control(kName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->geometry(), ui::DialogUnitsToPixels(48, 4, 60, 12));
    EXPECT_EQ(d.size(), ui::DialogUnitsToPixels(0, 0, 120, 80).size());
    // Four horizontal or eight vertical units make one base unit, so x = 48 lies 12 base widths
    // from the left.
    EXPECT_EQ(ui::DialogUnitsToPixels(4, 8, 4, 8),
              QRect(base.width(), base.height(), base.width(), base.height()));
    EXPECT_TRUE(d.IsControlVisible(kFirst));
    EXPECT_FALSE(d.IsControlVisible(kSecond));
    EXPECT_EQ(d.ControlAs<QLineEdit>(kSecret)->echoMode(), QLineEdit::Password);
    // An id that is in no row gives null.
    EXPECT_EQ(d.Control(99), nullptr);
    EXPECT_EQ(d.ControlId(name), kName);
}

TEST(Dialog, RunsThroughTheOperatorAndExchangesData) {
    testing_support::ScriptedOperator op;
    Sample d;
    op.OnDialog([](ui::Dialog& dialog) {
        auto& s = static_cast<Sample&>(dialog);
        EXPECT_STREQ(s.GetControlText(kName).CStr(), "Иван"_w);  // members went to the controls
        QLineEdit* name = s.ControlAs<QLineEdit>(kName);
        // Without this the typed name would be added to the "Иван" that the exchange put there.
        name->clear();
        testing_support::TypeText(name, QString::fromUtf8("Пётр"));
        // The digits-only style drops the letters one by one and still takes the 3 after them.
        QTest::keyClicks(s.ControlAs<QLineEdit>(kDigits), "12ab3");
        EXPECT_STREQ(s.GetControlText(kDigits).CStr(), "123");
        QTest::mouseClick(s.ControlAs<QAbstractButton>(kApply), Qt::LeftButton);
    });
    EXPECT_EQ(d.DoModal(), ui::kIdOk);
    EXPECT_STREQ(d.m_name.CStr(), "Пётр"_w);
    EXPECT_EQ(d.commands, (std::vector<int>{kApply}));
    ASSERT_EQ(op.Log().size(), 1u);
    EXPECT_EQ(op.Log()[0].kind, "dialog");
}

TEST(Dialog, EnterPressesTheDefaultButtonAndEscapeCancels) {
    testing_support::ScriptedOperator op;
    Sample enter;
    op.OnDialog([](ui::Dialog& d) { QTest::keyClick(&d, Qt::Key_Return); });
    EXPECT_EQ(enter.DoModal(), ui::kIdOk);
    EXPECT_EQ(enter.commands, (std::vector<int>{kApply}));
    Sample escape;
    // The table has no Cancel button: Escape still arrives as the kIdCancel command, which Sample
    // passes to the base class to end the dialog.
    op.OnDialog([](ui::Dialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(escape.DoModal(), ui::kIdCancel);
    EXPECT_EQ(escape.commands, (std::vector<int>{ui::kIdCancel}));
}

TEST(Dialog, UnchangedTextIsNotWrittenBackAndBackgroundIsTheDialogs) {
    Sample d;
    d.Initialize();
    QLineEdit* name = d.ControlAs<QLineEdit>(kName);
    // Position 2 is inside the four-letter name. QLineEdit::setText would move the caret to the
    // end, 4, and so reveal a rewrite.
    name->setCursorPosition(2);
    d.UpdateData(false);  // the same text: the control is left alone, caret and all
    EXPECT_EQ(name->cursorPosition(), 2);
    d.m_name = TString("Олег"_w);
    d.UpdateData(false);
    EXPECT_EQ(name->text(), QString::fromUtf8("Олег"));

    d.colour = ui::Rgb(233, 218, 0);
    QImage image = d.grab().toImage();
    // This corner is bare background: the controls reach at most 110 of the 120 units across and
    // 78 of the 80 down.
    EXPECT_EQ(image.pixelColor(d.width() - 2, d.height() - 2), QColor(233, 218, 0));
    QRect note = d.Control(kNote)->geometry();
    EXPECT_NE(image.pixelColor(note.center()), QColor(233, 218, 0));  // controls keep their colours
}

// Tab walks the controls, and the ring follows the focus to each: around the control, in a
// colour the window's backgrounds do not have, gone when the focus leaves the dialog.
TEST(Dialog, AFocusRingFollowsTheFocus) {
    testing_support::ScriptedOperator op;
    Sample d;
    d.colour = ui::Rgb(100, 100, 100);
    op.OnDialog([](ui::Dialog& dialog) {
        const ui::FocusRing* ring = dialog.Ring();
        ASSERT_NE(ring, nullptr);
        dialog.FocusControl(kName);
        std::vector<int> seen;
        for (int i = 0; i < 6; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            // The focus is noted before each Tab, so the first entry is kName. The static text and
            // the hidden radio button never appear.
            seen.push_back(dialog.ControlId(focus));
            EXPECT_EQ(ring->Target(), focus);
            const int w = ui::FocusRing::kWidth;
            // The ring extends kWidth pixels beyond the control on each side, making it 2 * kWidth
            // wider and higher.
            EXPECT_EQ(ring->geometry(), focus->geometry().adjusted(-w, -w, w, w));
            QImage image = dialog.grab().toImage();
            QRect edge = ring->geometry();
            // rgb() carries alpha in its top byte; the mask leaves the 24 colour bits to compare.
            EXPECT_EQ(image.pixelColor(edge.left(), edge.center().y()).rgb() & 0xFFFFFF,
                      ui::FocusRing::kColour);
            EXPECT_EQ(image.pixelColor(edge.center().x(), edge.bottom()).rgb() & 0xFFFFFF,
                      ui::FocusRing::kColour);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        // The edits, the radio button, the list and the button, and round again.
        EXPECT_EQ(seen, (std::vector<int>{kName, kSecret, kDigits, kFirst, kLines, kApply}));
        QWidget outside;
        outside.show();
        // A widget gets the keyboard focus only in an active window, so this comes before
        // setFocus.
        testing_support::Activate(&outside);
        outside.setFocus();
        EXPECT_EQ(ring->Target(), nullptr);
    });
    d.DoModal();
}

TEST(ListBox, EntriesCarryItemData) {
    ui::ListBox list;
    EXPECT_EQ(list.AddString("first"), 0);
    // Inserting at 0 moves "first" to index 1, so 42 belongs to "newest" and 7 to "first".
    EXPECT_EQ(list.InsertString(0, "newest"), 0);
    list.SetItemData(0, 42);
    list.SetItemData(1, 7);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_STREQ(list.GetText(0).CStr(), "newest");
    EXPECT_EQ(list.GetItemData(0), 42u);
    EXPECT_EQ(list.GetItemData(1), 7u);
    list.SetCurSel(1);
    EXPECT_EQ(list.GetCurSel(), 1);
    // The result is the number of entries left, and the 7 moves to index 0 with its entry. An
    // index out of range gives -1.
    EXPECT_EQ(list.DeleteString(0), 1);
    EXPECT_EQ(list.GetItemData(0), 7u);
    EXPECT_EQ(list.DeleteString(5), -1);
}

TEST(Operator, MessagesMenusAndFilesAreRecorded) {
    testing_support::ScriptedOperator op;
    Sample d;
    d.Initialize();
    // The prepared answer serves one message box; the next, with none prepared, returns kIdOk.
    op.AnswerMessage(ui::kIdCancel);
    EXPECT_EQ(d.MessageBox("Отменить заказ"_w, "Kolvaro", ui::MessageButtons::OkCancel),
              ui::kIdCancel);
    EXPECT_EQ(d.MessageBox("Готово"_w, "Kolvaro"), ui::kIdOk);
    ASSERT_EQ(op.Messages().size(), 2u);
    EXPECT_EQ(op.Messages()[0], std::string("Отменить заказ"_w));
    op.PickMenu(7);
    // The pick is by item id, not position: 7 is the third row.
    EXPECT_EQ(d.TrackPopupMenu({{5, "a"}, {0, nullptr}, {7, "b"}}, 10, 20), 7);
    EXPECT_EQ(op.LastMenuPosition(), QPoint(10, 20));
    op.ChooseFile("/tmp/goods.txt");
    EXPECT_STREQ(ui::CurrentOperator().OpenFile(&d, "Text (*.txt)").CStr(), "/tmp/goods.txt");
    EXPECT_STREQ(ui::CurrentOperator().OpenFile(&d, "Text (*.txt)").CStr(), "");  // cancelled
}

}  // namespace
