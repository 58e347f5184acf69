// The number editor, typed into as an operator types: real key events into the real widget.
#include "ui/controls/edit_ctrl.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>

#include "tests/support/scripted_operator.h"

namespace {

constexpr char kBack = '\b';
constexpr char kDel = '\x7f';

struct Recorder : ui::Window {
    bool OnCopyData(ui::Window* sender, const ui::CopyDataBlock* block) override {
        ++calls;
        lastSender = sender;
        lastWord = block ? block->data : 0;
        return true;
    }
    int calls = 0;
    ui::Window* lastSender = nullptr;
    uint32_t lastWord = 0;
};

void Type(QWidget* widget, const std::string& keys) {
    for (char k : keys) {
        if (k == kBack) {
            QTest::keyClick(widget, Qt::Key_Backspace);
        } else if (k == kDel) {
            QTest::keyClick(widget, Qt::Key_Delete);
        } else {
            QTest::keyClick(widget, k);
        }
    }
}

TEST(TEditCtrl, NumberEntrySequences) {
    struct Case {
        const char* start;
        int selStart, selEnd;
        std::string keys;
        const char* text;
        int caret;
    } cases[] = {
        {"0.00", 0, 0, "7", "7.00", 1},
        {"0.00", 0, 4, "52", "52.00", 2},  // as an edit starts: everything selected
        {"52.00", 2, 2, ".75", "52.75", 5},
        {"52.00", 2, 2, ".759", "52.79", 5},  // the last decimal is overwritten
        {"52.75", 5, 5, std::string(1, kBack), "52.70", 4},
        {"52.75", 5, 5, std::string(2, kBack), "52.00", 3},
        {"52.00", 3, 3, std::string(1, kBack), "5.00", 1},
        {"5.00", 1, 1, std::string(1, kBack), "0.00", 0},
        {"5.00", 2, 2, std::string(1, kBack), "5.00", 1},
        {"5.00", 0, 0, std::string(1, kDel), "0.00", 1},
        {"5.00", 1, 1, std::string(1, kDel), "5.00", 3},
        {"52.75", 2, 2, std::string(1, kDel), "52.70", 5},
        {"52.75", 5, 5, std::string(1, kDel), "52.70", 5},
        {"52.75", 0, 0, std::string(1, kDel), "2.75", 0},
        {"4567.25", 1, 4, std::string(1, kDel), "4.25", 1},
        {"4567.25", 0, 6, std::string(1, kBack), "0.05", 0},
        {"12.34", 1, 1, "x", "12.34", 1},  // a letter changes nothing
        {"12.34", 1, 1, ",", "12.34", 3},
        {"12.34", 0, 0, std::string(1, kBack), "12.34", 0},
        {"12.34", 1, 1, "9", "192.34", 2},
        {"123.45", 1, 5, "7", "17.00", 2},  // whole digits go, both decimals become 0
    };
    TEditCtrl edit;
    testing_support::Activate(&edit);
    for (const Case& c : cases) {
        edit.SetDecimals(2);
        edit.SetText(c.start);
        edit.SetSel(c.selStart, c.selEnd);
        Type(&edit, c.keys);
        EXPECT_STREQ(edit.GetText().CStr(), c.text)
            << c.start << " [" << c.selStart << "," << c.selEnd << ")";
        int s = -1, e = -1;
        edit.GetSel(s, e);
        EXPECT_EQ(s, c.caret) << c.start;
        EXPECT_EQ(e, c.caret) << c.start;
    }
}

TEST(TEditCtrl, TextModeIsAPlainEditBox) {
    TEditCtrl edit;
    testing_support::Activate(&edit);
    edit.SetDecimals(0);
    EXPECT_STREQ(edit.GetText().CStr(), "");
    QTest::keyClicks(&edit, "Tea 2");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_STREQ(edit.GetText().CStr(), "Tea ");
    edit.SetDecimals(2);
    EXPECT_STREQ(edit.GetText().CStr(), "0.00");
}

TEST(TEditCtrl, LosingTheFocusTellsTheOwner) {
    QWidget window;
    auto* edit = new TEditCtrl;
    edit->setParent(&window);
    auto* other = new QLineEdit(&window);
    Recorder owner;
    edit->SetOwner(&owner);
    testing_support::Activate(&window);
    edit->setFocus();
    EXPECT_EQ(owner.calls, 0);
    other->setFocus();  // nothing was typed: the owner is told all the same
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.lastWord, kEndOfEditWord);
    EXPECT_EQ(owner.lastSender, &owner);  // the new focus is no till window
}

// In number mode only the number rules change the text: cut, paste, undo, select all, Insert,
// Alt keys and the context menu never reach the edit box. Ctrl+X used to empty the box, so the
// digits typed next were ignored and leaving the cell stored 0.00.
TEST(TEditCtrl, NumberModeSwallowsShortcutsAndTheContextMenu) {
    struct Shortcut {
        int key;
        Qt::KeyboardModifiers modifiers;
    } shortcuts[] = {
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Backspace, Qt::ControlModifier},
        {Qt::Key_K, Qt::ControlModifier},
        {Qt::Key_1, Qt::AltModifier},
        {Qt::Key_Insert, Qt::NoModifier},
    };
    QApplication::clipboard()->setText("999");
    TEditCtrl edit;
    testing_support::Activate(&edit);
    edit.SetDecimals(2);
    for (const Shortcut& s : shortcuts) {
        edit.SetText("12.34");
        edit.SetSel(0, 5);
        QTest::keyClick(&edit, static_cast<Qt::Key>(s.key), s.modifiers);
        EXPECT_STREQ(edit.GetText().CStr(), "12.34") << s.key;
    }
    // A select-all then a digit still follows the rules.
    edit.SetText("12.34");
    edit.SetSel(0, 5);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClicks(&edit, "7");
    EXPECT_STREQ(edit.GetText().CStr(), "7.00");
    // Shift with the arrows still selects, as the caret keys do.
    edit.SetSel(0, 0);
    QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(edit.selectedText(), QString("7"));

    // A menu that opens is recorded and closed from the event loop it runs.
    bool menuShown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                           edit.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&edit, &menu);
    QApplication::processEvents();
    EXPECT_FALSE(menuShown);
    EXPECT_STREQ(edit.GetText().CStr(), "7.00");

    // Text mode keeps the edit box's own shortcuts.
    edit.SetDecimals(0);
    edit.SetText("Tea");
    edit.SetSel(0, 3);
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_STREQ(edit.GetText().CStr(), "");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_STREQ(edit.GetText().CStr(), "Tea");
}

// Enter and Escape go on to the dialog around the box in number mode too, also with the control
// character that a keyboard gives them as their text.
TEST(TEditCtrl, EnterAndEscapeStillReachTheDialog) {
    QWidget window;
    auto* edit = new TEditCtrl;
    edit->setParent(&window);
    testing_support::Activate(&window);
    edit->SetDecimals(2);
    edit->setFocus();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        for (QString text : {QString(), key == Qt::Key_Escape ? QString("\x1b") : QString("\r")}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            press.setAccepted(true);
            QApplication::sendEvent(edit, &press);
            EXPECT_FALSE(press.isAccepted()) << key << " " << text.size();
        }
    }
    EXPECT_STREQ(edit->GetText().CStr(), "0.00");
}

}  // namespace
