// The number editor, typed into as an operator types: real key events into the real widget.
#include "ui/controls/edit_ctrl.h"

#include <gtest/gtest.h>

#include <QTest>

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

}  // namespace
