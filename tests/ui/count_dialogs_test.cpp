// The quantity dialog in its three forms and the payment dialog, worked with the keyboard and the
// mouse as an operator works them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "tests/support/scripted_operator.h"
#include "toolkit/metrics.h"
#include "toolkit/text.h"
#include "ui/operations/payment_dlg.h"
#include "ui/operations/select_count_dlg.h"

namespace {

using testing_support::ScriptedOperator;
using testing_support::TypeText;

// Works the quantity and payment dialogs through real key and mouse events. Most tests hand the
// scripted operator a callback with OnDialog and then call DoModal; the callback types, clicks and
// checks while the dialog is open, and the members of the dialog object are read after DoModal
// returns. Two layout tests call Initialize instead and measure the dialog without running it. The
// small helpers find controls by id, so the tests depend on ids and not on positions.
QLineEdit* Edit(ui::Dialog& d, int id) {
    return d.ControlAs<QLineEdit>(id);
}

// The ASSERT returns from this helper only: a missing button is recorded as a failure and the
// calling callback goes on with its next step.
void Click(ui::Dialog& d, int id) {
    auto* button = d.ControlAs<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

std::string Text(ui::Dialog& d, int id) {
    return d.GetControlText(id).CStr();
}

// Writes a picture only when KOLVARO_SHOTS names a directory. The result of the save is not looked
// at, so pictures never decide whether a test passes.
void Shot(QWidget& widget, const char* name) {
    if (const char* dir = std::getenv("KOLVARO_SHOTS"))
        widget.grab().save(QString(dir) + "/" + name + ".png");
}

// Samples a pixel just inside the bottom right corner, where the background is expected to show.
// The mask drops the alpha byte, so an opaque 0xFFE9DA00 compares equal to 0xE9DA00.
uint32_t Corner(QWidget& widget) {
    QImage image = widget.grab().toImage();
    return image.pixelColor(image.width() - 2, image.height() - 2).rgb() & 0xFFFFFF;
}

constexpr uint32_t kYellow = 0xE9DA00;

TEST(SelectCountDlg, TheThreeForms) {
    struct Case {
        int form;
        bool second;
        bool masked;
        const char* prompt;
        // Counts the breaks, not the lines: a prompt of four lines has 3.
        int lineBreaks;
        const char* shot;
    } cases[] = {
        {res::kCountForm, false, false,
         "----- ДОБАВИТЬ ПОЗИЦИЮ -----\r\nНапитки Кофе двойной \r\nцена: 35.50\r\nостаток: 4шт"_w,
         3, "count_131"},
        {res::kPasswordForm, true, true,
         "----- ПОМЕНЯТЬ ОСТАТОК -----\r\nприбавить к остатку: 4\r\nНапитки: Кофе"_w, 2,
         "count_134"},
        {res::kNamedForm, true, false, "----- ПРИНЯТЬ ПЛАТЕЖ -----"_w, 0, "count_135"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ScriptedOperator op;
        CSelectCountDlg d(c.form);
        d.SetBackground(kYellow);
        d.m_strPrompt = TString(c.prompt);
        // Only the named form starts with text in its second field; the password form's stays
        // empty until the callback types into it.
        if (c.form == res::kNamedForm) d.m_strSecond = TString("INCOM");
        op.OnDialog([&](ui::Dialog& dialog) {
            // The number has the focus, selected, so that typing replaces it.
            QLineEdit* count = Edit(dialog, res::kCountEdit);
            EXPECT_EQ(QApplication::focusWidget(), count);
            EXPECT_EQ(count->selectedText(), QString("1"));
            EXPECT_EQ(dialog.Control(res::kSecondEdit) != nullptr, c.second);
            // Also asked for the form that has no second field, where the answer must be false.
            EXPECT_EQ(dialog.IsMasked(res::kSecondEdit), c.masked);
            EXPECT_EQ(dialog.Control(res::kPasswordPicture) != nullptr,
                      c.form == res::kPasswordForm);
            EXPECT_FALSE(dialog.IsMasked(res::kCountEdit));
            EXPECT_TRUE(dialog.IsControlVisible(res::kPlusButton));
            // The prompt breaks at its CR LF.
            EXPECT_EQ(dialog.ControlAs<QLabel>(res::kPromptText)->text().count('\n'), c.lineBreaks);
            // Reading the control back must give the prompt with its CR LF pairs intact, whatever
            // the label does to show them.
            EXPECT_EQ(Text(dialog, res::kPromptText), d.m_strPrompt.CStr());
            EXPECT_EQ(Corner(dialog), kYellow);
            if (c.form == res::kPasswordForm) TypeText(Edit(dialog, res::kSecondEdit), "905");
            Shot(dialog, c.shot);
            TypeText(count, "3");
            QTest::keyClick(count, Qt::Key_Return);
        });
        EXPECT_EQ(d.DoModal(), ui::kIdOk);
        // 3 and not 13 or 31: the key replaced the selected 1 instead of joining it.
        EXPECT_EQ(d.m_dCount, 3.0);
        EXPECT_EQ(d.font().pixelSize(), ui::DialogFont(11).pixelSize());
    }
}

// The steps work on the stored number: typing 5 and then "+" shows 2 when the dialog started
// at 1. "-" stops at 0 unless negatives are allowed.
TEST(SelectCountDlg, StepButtons) {
    // Each row gives the number the dialog opens with, what is typed over it, the buttons clicked
    // from left to right, and the number then shown and handed back.
    struct Case {
        double start;
        bool allowNegative;
        const char* typed;
        std::string presses;  // '+' and '-'
        const char* shown;
        double confirmed;
    } cases[] = {
        {1, false, "", "+", "2", 2},       {1, false, "5", "+", "2", 2},
        {0, false, "", "-", "0", 0},       {0, false, "", "--+", "1", 1},
        {0, true, "", "--", "-2", -2},     {1, true, "", "---", "-2", -2},
        {2.5, false, "", "+", "3.5", 3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.presses);
        ScriptedOperator op;
        CSelectCountDlg d(res::kPasswordForm);
        d.m_dCount = c.start;
        d.m_bAllowNegative = c.allowNegative;
        op.OnDialog([&](ui::Dialog& dialog) {
            TypeText(Edit(dialog, res::kCountEdit), c.typed);
            // From 0 without negatives, "--+" goes 0, 0, 1: the clicks below zero are dropped and
            // not owed, so one "+" is enough to show 1. With negatives, "---" from 1 goes 0, -1,
            // -2. A fraction survives a step, 2.5 becoming 3.5.
            for (char p : c.presses) Click(dialog, p == '+' ? res::kPlusButton : res::kMinusButton);
            EXPECT_EQ(Text(dialog, res::kCountEdit), c.shown);
            Click(dialog, ui::kIdOk);
        });
        EXPECT_EQ(d.DoModal(), ui::kIdOk);
        EXPECT_EQ(d.m_dCount, c.confirmed);
    }
}

// Both ways out must return kIdCancel and leave the members as they were set, although both fields
// were typed into. The operator is shared by the whole test, so the message check at the end also
// proves that the two cancelled dialogs raised no message.
TEST(SelectCountDlg, NoAndEscapeLeaveTheCallersDataAndBadNumbersAreRefused) {
    ScriptedOperator op;
    for (int way = 0; way < 2; ++way) {
        CSelectCountDlg d(res::kNamedForm);
        d.m_dCount = 4;
        d.m_strSecond = TString("RETURN");
        op.OnDialog([&](ui::Dialog& dialog) {
            TypeText(Edit(dialog, res::kCountEdit), "9");
            TypeText(Edit(dialog, res::kSecondEdit), "X");
            if (way == 0) {
                Click(dialog, ui::kIdCancel);
            } else {
                QTest::keyClick(Edit(dialog, res::kCountEdit), Qt::Key_Escape);
            }
        });
        EXPECT_EQ(d.DoModal(), ui::kIdCancel);
        EXPECT_EQ(d.m_dCount, 4.0);
        EXPECT_STREQ(d.m_strSecond.CStr(), "RETURN");
        // Still -1, the value that stands for no number in the second field.
        EXPECT_EQ(d.m_dSecond, -1.0);
    }

    CSelectCountDlg bad(res::kCountForm);
    op.OnDialog([&](ui::Dialog& dialog) {
        QLineEdit* count = Edit(dialog, res::kCountEdit);
        // Well formed but too large for a double, whose limit is about 1.8e308, so it must be
        // refused and not taken as infinity.
        TypeText(count, "1e400");
        Click(dialog, ui::kIdOk);
        EXPECT_FALSE(dialog.HasEnded());
        EXPECT_EQ(QApplication::focusWidget(), count);
        // The refused text is left selected, which is why typing 7 next gives 7 and not 1e4007.
        EXPECT_EQ(count->selectedText(), QString("1e400"));
        TypeText(count, "7");
        Click(dialog, ui::kIdOk);
    });
    EXPECT_EQ(bad.DoModal(), ui::kIdOk);
    EXPECT_EQ(bad.m_dCount, 7.0);
    EXPECT_EQ(op.Messages(), (std::vector<std::string>{"Введите число."_w}));
}

// Forms 134 and 135 hand back their second field as a whole number and as text; what the caller
// put into m_strSecond wins over m_dSecond at the start.
TEST(SelectCountDlg, TheSecondField) {
    // A second number of -1 opens the field empty, and 905.7 opens it as 905. Text that is not
    // wholly a number, such as "12ab", hands back 0, and so does 99999999999, which is more than a
    // 32-bit integer holds.
    struct Case {
        int form;
        double second;
        const char* secondText;
        const char* shownAtStart;
        const char* typed;  // replaces the field
        double handedBack;
    } cases[] = {
        {res::kPasswordForm, 905.7, "", "905", nullptr, 905},
        {res::kPasswordForm, -1, "", "", "0042", 42},
        {res::kPasswordForm, -1, "", "", "12ab", 0},
        {res::kPasswordForm, -1, "", "", "-7", -7},
        {res::kPasswordForm, -1, "", "", "99999999999", 0},
        {res::kNamedForm, 12, "INCOM", "INCOM", nullptr, 0},
        {res::kNamedForm, -1, "", "", "Аренда"_w, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " " << c.shownAtStart);
        ScriptedOperator op;
        CSelectCountDlg d(c.form);
        d.m_dSecond = c.second;
        d.m_strSecond = TString(c.secondText);
        // The text expected back is exactly what stood in the field, so "0042" returns as "0042"
        // in m_strSecond while m_dSecond gets 42.
        std::string typed = c.typed ? c.typed : c.shownAtStart;
        op.OnDialog([&](ui::Dialog& dialog) {
            EXPECT_EQ(Text(dialog, res::kSecondEdit), c.shownAtStart);
            if (c.typed) {
                QLineEdit* second = Edit(dialog, res::kSecondEdit);
                second->clear();
                // Rows may hold Cyrillic in the program's own encoding, so the text is converted
                // before it is typed.
                TypeText(second, ui::ToQString(c.typed));
            }
            Click(dialog, ui::kIdOk);
        });
        EXPECT_EQ(d.DoModal(), ui::kIdOk);
        EXPECT_EQ(d.m_dSecond, c.handedBack);
        EXPECT_EQ(d.m_strSecond.CStr(), typed);
    }
}

// Goods details that wrap onto more lines than the prompt holds in its font are drawn smaller,
// so that the stock line at the foot is not cut off.
TEST(SelectCountDlg, ALongPromptIsNotCutOff) {
    CSelectCountDlg d(res::kCountForm);
    d.m_strPrompt = TString(
        "----- ДОБАВИТЬ ПОЗИЦИЮ -----\r\nКондитерские изделия Пирожное песочное с кремом "
        "большое \r\nцена: 1234.50\r\nостаток: 12345шт"_w);
    d.Initialize();
    auto* prompt = d.ControlAs<QLabel>(res::kPromptText);
    // heightForWidth is the height the wrapped text needs at the label's present width; it must
    // not exceed the height the label has.
    EXPECT_LE(prompt->heightForWidth(prompt->width()), prompt->height());
    EXPECT_LT(prompt->font().pixelSize(), d.font().pixelSize());
    // Shrinking has a floor of two thirds of the dialog's font, in whole pixels, so the prompt
    // stays readable.
    EXPECT_GE(prompt->font().pixelSize(), d.font().pixelSize() * 2 / 3);
    Shot(d, "count_131_long");
    // A prompt that fits keeps the dialog's font.
    d.SetControlText(res::kPromptText, TString("----- ДОБАВИТЬ ПОЗИЦИЮ -----"_w));
    // The size is worked out afresh for each new text: a short prompt after a long one must not
    // keep the reduced font.
    EXPECT_EQ(prompt->font().pixelSize(), d.font().pixelSize());
}

// The count form doubles as a password prompt here. Masking changes only what is shown, so the
// typed 905 still comes back as the number in m_dCount.
TEST(SelectCountDlg, APasswordInTheNumberFieldIsMaskedAndTheStepsCanBeHidden) {
    ScriptedOperator op;
    CSelectCountDlg d(res::kCountForm);
    d.m_dCount = 0;
    d.m_nStepButtons = CSelectCountDlg::kHide;
    d.m_bMaskCount = true;
    d.m_strPrompt = TString("ВКЛЮЧИТЬ РЕДАКТИР\r\nВВЕДИТЕ ПАРОЛЬ"_w);
    op.OnDialog([&](ui::Dialog& dialog) {
        EXPECT_TRUE(dialog.IsMasked(res::kCountEdit));
        EXPECT_FALSE(dialog.IsControlVisible(res::kPlusButton));
        EXPECT_FALSE(dialog.IsControlVisible(res::kMinusButton));
        TypeText(Edit(dialog, res::kCountEdit), "905");
        Shot(dialog, "count_131_password");
        Click(dialog, ui::kIdOk);
    });
    EXPECT_EQ(d.DoModal(), ui::kIdOk);
    EXPECT_EQ(d.m_dCount, 905.0);
}

TEST(SelectCountDlg, CentredOverItsOwner) {
    QWidget owner;
    owner.setGeometry(50, 40, 1200, 1000);
    owner.show();
    CSelectCountDlg d(res::kCountForm, &owner);
    d.Initialize();
    // Compares the frames, title bars included, and not the client areas.
    EXPECT_EQ(d.frameGeometry().center(), owner.frameGeometry().center());
}

// Every keystroke in СУММА works out the change and whether "ОПЛАТИТЬ" may be pressed.
TEST(COplataDlg, TheChangeIsWorkedOutOnEveryKeystroke) {
    struct Step {
        const char* typed;  // appended
        const char* change;
        bool payable;
    };
    // The steps of a row are typed one after another into the same field, which is not cleared
    // between them. "1", "0", "0" is therefore checked as 1, 10 and 100, and only the last covers
    // 12.34, leaving 87.66. In the same way "100,5" followed by "0.1" becomes "100,50.1", which
    // has two separators and stops being payable.
    struct Case {
        const char* toPay;
        std::vector<Step> steps;
    } cases[] = {
        {"12.34", {{"1", "0.00", false}, {"0", "0.00", false}, {"0", "87.66", true}}},
        {"12.34", {{"2", "0.00", false}, {"0", "7.66", true}}},
        {"12.34", {{"12.34", "0.00", true}}},
        {"12.34", {{"12.339", "0.00", false}}},
        {"12.34", {{"abc", "0.00", false}, {"20", "0.00", false}}},
        {"12.34", {{"1e400", "0.00", false}}},
        {"12.34", {{"-20", "0.00", false}}},
        {"0.00", {{"x", "0.00", true}}},
        {"0.00", {{"0", "0.00", true}}},
        // A Russian keypad's decimal comma: the change is worked out to the kopeck, and a text of
        // two separators is no money at all rather than the part before the second.
        {"95.00", {{"100,50", "5.50", true}}},
        {"95.00", {{"100,5", "5.50", true}, {"0.1", "0.00", false}}},
        {"12.34", {{"1,234.50", "0.00", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toPay);
        ScriptedOperator op;
        COplataDlg d;
        d.m_strToPay = TString(c.toPay);
        op.OnDialog([&](ui::Dialog& dialog) {
            QLineEdit* money = Edit(dialog, res::kSecondEdit);
            EXPECT_EQ(QApplication::focusWidget(), money);
            // This holds even when 0.00 is due: the button waits for a first keystroke, after
            // which even "x" makes a zero amount payable.
            EXPECT_FALSE(dialog.IsControlEnabled(ui::kIdOk));  // nothing typed yet
            EXPECT_EQ(Text(dialog, res::kChangeText), "");
            std::string all;
            for (const Step& s : c.steps) {
                TypeText(money, s.typed);
                all += s.typed;
                SCOPED_TRACE(all);
                EXPECT_EQ(Text(dialog, res::kChangeText), s.change);
                EXPECT_EQ(dialog.IsControlEnabled(ui::kIdOk), s.payable);
                EXPECT_EQ(money->text().toStdString(), all);  // typing is not disturbed
            }
            EXPECT_EQ(Text(dialog, res::kToPayText), c.toPay);
            QTest::keyClick(money, Qt::Key_Return);
            // Enter must obey the same rule as the button, so the dialog ends only if the last
            // step left the amount payable.
            EXPECT_EQ(dialog.HasEnded(), c.steps.back().payable);
        });
        // The result is not compared because some rows finish without having paid.
        d.DoModal();
    }
}

TEST(COplataDlg, PaysWithOKAndOpensAtItsOwnersTopLeft) {
    QWidget owner;
    owner.setGeometry(120, 90, 600, 700);
    owner.show();
    ScriptedOperator op;
    COplataDlg d(&owner);
    d.SetBackground(0x646464);
    d.m_strToPay = TString("106.50");
    op.OnDialog([&](ui::Dialog& dialog) {
        // The origin of the owner's client area, below its title bar, and not the corner of its
        // frame.
        EXPECT_EQ(dialog.pos(), owner.mapToGlobal(QPoint(0, 0)));
        TypeText(Edit(dialog, res::kSecondEdit), "200");
        EXPECT_EQ(Text(dialog, res::kChangeText), "93.50");
        EXPECT_EQ(Corner(dialog), 0x646464u);
        Shot(dialog, "payment");
        // A command sent while the money does not cover the amount does not pay.
        Edit(dialog, res::kSecondEdit)->setText("100");
        // The command reaches the dialog without going through the button, so a disabled button
        // alone would not stop it; the dialog has to check the money itself.
        dialog.SendCommand(ui::kIdOk);
        EXPECT_FALSE(dialog.HasEnded());
        Edit(dialog, res::kSecondEdit)->setText("110");
        Click(dialog, ui::kIdOk);
    });
    EXPECT_EQ(d.DoModal(), ui::kIdOk);
    // The tendered text is handed back as it was entered, without added kopecks, while the change
    // is formatted: 110 less 106.50 is "3.50".
    EXPECT_STREQ(d.m_strTendered.CStr(), "110");
    EXPECT_STREQ(d.m_strChange.CStr(), "3.50");

    COplataDlg cancelled;
    cancelled.m_strToPay = TString("5.00");
    // Cancel must work with the money field still empty, when paying is not possible.
    op.OnDialog([&](ui::Dialog& dialog) { Click(dialog, ui::kIdCancel); });
    EXPECT_EQ(cancelled.DoModal(), ui::kIdCancel);
}

}  // namespace

namespace {

// After a click on "+" or "-" the focus is back in the number: Enter presses "ДА", it does not
// step once more.
TEST(SelectCountDlg, AfterAStepTheNumberHasTheFocus) {
    for (int step : {res::kPlusButton, res::kMinusButton}) {
        SCOPED_TRACE(step);
        ScriptedOperator op;
        CSelectCountDlg d(res::kCountForm);
        d.m_dCount = 5;
        op.OnDialog([&](ui::Dialog& dialog) {
            Click(dialog, step);
            QLineEdit* count = Edit(dialog, res::kCountEdit);
            EXPECT_EQ(QApplication::focusWidget(), count);
            EXPECT_EQ(count->selectedText(), count->text());  // typing replaces it
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(d.DoModal(), ui::kIdOk);
        // One step from 5. Had Enter pressed the step button again, the result would be 7 or 3.
        EXPECT_EQ(d.m_dCount, step == res::kPlusButton ? 6 : 4);
    }
}

// In forms 134 and 135 Tab goes from the number to the second field: "Tab, 905, Enter" gives the
// password, and Tab then goes on to the buttons.
TEST(SelectCountDlg, TheSecondFieldComesRightAfterTheNumber) {
    for (int form : {res::kPasswordForm, res::kNamedForm}) {
        SCOPED_TRACE(form);
        ScriptedOperator op;
        CSelectCountDlg d(form);
        op.OnDialog([&](ui::Dialog& dialog) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog.Control(res::kSecondEdit));
            Edit(dialog, res::kSecondEdit)->selectAll();
            TypeText(QApplication::focusWidget(), "905");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), dialog.Control(res::kPlusButton));
            // Goes back from "+" to the second field, so that Enter confirms the dialog from there
            // and does not act on the step button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(d.DoModal(), ui::kIdOk);
        // The number the dialog opened with: passing over it with Tab neither changed nor stepped
        // it.
        EXPECT_EQ(d.m_dCount, 1);
        EXPECT_EQ(d.m_dSecond, 905);
        EXPECT_STREQ(d.m_strSecond.CStr(), "905");
    }
}

}  // namespace
