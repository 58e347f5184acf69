// What the dialog framework gives the small input dialogs: a font per template, numbers in edit
// boxes, the edit-change notification, enabled and masked controls, placement over the owner,
// and which button Enter presses.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "foundation/cp1251.h"
#include "tests/support/scripted_operator.h"
#include "toolkit/dialog.h"
#include "toolkit/metrics.h"
#include "toolkit/text.h"

namespace {

using testing_support::ScriptedOperator;
using ui::ControlKind;

enum { kNumber = 10, kSecret = 11, kPlus = 12, kLabel = 13 };

ui::DialogTemplate Form(bool withDefault, int points = 11) {
    return {116,
            128,
            nullptr,
            {{ui::kIdStatic, ControlKind::Static, "Число"_w, 1, 1, 40, 8},
             {ui::kIdStatic, ControlKind::Static, "Пароль"_w, 1, 30, 40, 8},
             {kLabel, ControlKind::Static, "", 50, 1, 60, 8},
             {kNumber, ControlKind::Edit, "", 1, 12, 93, 14},
             {kSecret, ControlKind::Edit, "", 1, 40, 93, 14, ui::kPassword},
             {kPlus, ControlKind::PushButton, "+", 96, 12, 18, 12},
             {ui::kIdOk, ControlKind::PushButton, "ДА"_w, 4, 67, 53, 14,
              withDefault ? ui::kDefaultButton : ui::kStyleNone},
             {ui::kIdCancel, ControlKind::PushButton, "НЕТ"_w, 60, 67, 53, 14}},
            {"Tahoma", points}};
}

class NumberDialog : public ui::Dialog {
  public:
    explicit NumberDialog(bool withDefault = true, QWidget* owner = nullptr)
        : ui::Dialog(Form(withDefault), owner) {}

    double m_dValue = 1.0;
    std::vector<int> commands;
    std::vector<int> changes;

    bool OnCommand(int id) override {
        commands.push_back(id);
        return ui::Dialog::OnCommand(id);
    }
    void OnEditChange(int id) override { changes.push_back(id); }

  protected:
    void DoDataExchange(bool save) override { DdxDouble(save, kNumber, m_dValue); }
};

QLineEdit* Edit(ui::Dialog& d, int id) {
    return d.ControlAs<QLineEdit>(id);
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testing_support::TypeText(edit, text);
}

TEST(DialogInput, EachTemplateIsLaidOutInItsOwnFont) {
    NumberDialog d;
    d.Initialize();
    QFont eleven = ui::DialogFont(11);
    EXPECT_EQ(d.font().pixelSize(), static_cast<int>(std::lround(11 * 96.0 / 72.0 * 2.5)));
    EXPECT_EQ(d.font().family(), QString("DejaVu Sans"));
    QSize base = ui::BaseUnits(eleven);
    EXPECT_EQ(d.size(), ui::DialogUnitsToPixels(base, 0, 0, 116, 128).size());
    EXPECT_EQ(d.Control(kNumber)->geometry(), ui::DialogUnitsToPixels(base, 1, 12, 93, 14));
    EXPECT_EQ(d.Control(kNumber)->font().pixelSize(), d.font().pixelSize());
    // The same units in the main window's 8-point font come out smaller.
    EXPECT_LT(ui::DialogUnitsToPixels(0, 0, 116, 128).width(), d.width());
    EXPECT_LT(ui::DialogUnitsToPixels(0, 0, 116, 128).height(), d.height());
    // Texts that nothing addresses are made but not reachable by their shared id.
    EXPECT_EQ(d.Control(ui::kIdStatic), nullptr);
    EXPECT_EQ(d.findChildren<QLabel*>().size(), 3u);
}

TEST(DialogInput, NumbersAreWrittenAsPercentG) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{1.0, "1"},
                 {0.0, "0"},
                 {0.1 + 0.2, "0.3"},
                 {-2.5, "-2.5"},
                 {1e20, "1e+20"},
                 {2147483647.0, "2147483647"},
                 {123.456789, "123.456789"}};
    for (const auto& c : cases) {
        NumberDialog d;
        d.m_dValue = c.value;
        d.Initialize();
        EXPECT_STREQ(d.GetControlText(kNumber).CStr(), c.text) << c.value;
    }
}

// OK with a text that is not a number: the message, the focus back in the field with the text
// selected, the dialog still open and the member as it was; a number then closes it.
TEST(DialogInput, ATextThatIsNotANumberKeepsTheDialogOpen) {
    const char* bad[] = {"",    "abc",  "5x",  "1,234.5", "1,5,0",
                         "inf", "-inf", "nan", "1e400",   " - 2"};
    for (const char* text : bad) {
        ScriptedOperator op;
        NumberDialog d;
        op.OnDialog([&](ui::Dialog& dialog) {
            QLineEdit* number = Edit(dialog, kNumber);
            Retype(number, QString::fromLatin1(text));
            dialog.FocusControl(kSecret);
            QTest::mouseClick(dialog.ControlAs<QAbstractButton>(ui::kIdOk), Qt::LeftButton);
            EXPECT_FALSE(dialog.HasEnded()) << text;
            EXPECT_EQ(QApplication::focusWidget(), number) << text;
            EXPECT_EQ(number->selectedText(), number->text()) << text;
            EXPECT_EQ(static_cast<NumberDialog&>(dialog).m_dValue, 1.0) << text;
            Retype(number, " 2.5 ");
            QTest::keyClick(number, Qt::Key_Return);
        });
        EXPECT_EQ(d.DoModal(), ui::kIdOk) << text;
        EXPECT_EQ(d.m_dValue, 2.5) << text;
        ASSERT_EQ(op.Messages().size(), 1u) << text;
        EXPECT_EQ(op.Messages()[0], "Введите число."_w);
    }
}

// A Russian keypad's decimal key types ",": a number field reads it as the point, whole.
TEST(DialogInput, ACommaIsTheDecimalPoint) {
    struct Case {
        const char* typed;
        double value;
    } cases[] = {{"10,50", 10.5}, {"0,5", 0.5}, {"-2,75", -2.75}, {"48,5", 48.5}, {"7", 7.0}};
    for (const Case& c : cases) {
        ScriptedOperator op;
        NumberDialog d;
        op.OnDialog([&](ui::Dialog& dialog) {
            Retype(Edit(dialog, kNumber), QString::fromLatin1(c.typed));
            QTest::keyClick(Edit(dialog, kNumber), Qt::Key_Return);
        });
        EXPECT_EQ(d.DoModal(), ui::kIdOk) << c.typed;
        EXPECT_EQ(d.m_dValue, c.value) << c.typed;
        EXPECT_TRUE(op.Messages().empty()) << c.typed;
    }
}

TEST(DialogInput, EveryChangeOfAnEditTextIsNotified) {
    NumberDialog d;
    d.Initialize();
    testing_support::Activate(&d);
    d.changes.clear();
    QLineEdit* secret = Edit(d, kSecret);
    testing_support::TypeText(secret, "905");
    EXPECT_EQ(d.changes, (std::vector<int>{kSecret, kSecret, kSecret}));
    d.SetControlText(kNumber, "7");  // the program's own change counts too
    EXPECT_EQ(d.changes.back(), kNumber);
    std::size_t before = d.changes.size();
    d.SetControlText(kLabel, "x");  // a static text is no edit box
    EXPECT_EQ(d.changes.size(), before);
}

TEST(DialogInput, MaskedFieldsAndDisabledControls) {
    NumberDialog d;
    d.Initialize();
    EXPECT_TRUE(d.IsMasked(kSecret));
    EXPECT_FALSE(d.IsMasked(kNumber));
    d.SetMasked(kNumber, true);
    EXPECT_EQ(Edit(d, kNumber)->echoMode(), QLineEdit::Password);
    d.SetMasked(kNumber, false);
    EXPECT_FALSE(d.IsMasked(kNumber));

    testing_support::Activate(&d);
    d.EnableControl(ui::kIdOk, false);
    EXPECT_FALSE(d.IsControlEnabled(ui::kIdOk));
    QTest::mouseClick(d.ControlAs<QAbstractButton>(ui::kIdOk), Qt::LeftButton);
    d.FocusControl(kNumber);
    QTest::keyClick(Edit(d, kNumber), Qt::Key_Return);  // the default button is disabled
    EXPECT_FALSE(d.HasEnded());
    EXPECT_TRUE(d.commands.empty());
    d.EnableControl(ui::kIdOk, true);
    QTest::keyClick(Edit(d, kNumber), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(d.HasEnded());
    EXPECT_EQ(d.EndResult(), ui::kIdOk);
}

// Enter presses the push button that has the focus; from an edit box it presses the default
// button, and with none it is the dialog's OK.
TEST(DialogInput, EnterPressesTheFocusedButton) {
    struct Case {
        bool withDefault;
        int focus;
        std::vector<int> commands;
        bool ended;
    } cases[] = {
        {true, kPlus, {kPlus}, false},      {true, ui::kIdCancel, {ui::kIdCancel}, true},
        {true, kNumber, {ui::kIdOk}, true}, {false, kNumber, {ui::kIdOk}, true},
        {false, kPlus, {kPlus}, false},
    };
    for (const Case& c : cases) {
        NumberDialog d(c.withDefault);
        d.Initialize();
        testing_support::Activate(&d);
        d.FocusControl(c.focus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(d.commands, c.commands) << c.focus;
        EXPECT_EQ(d.HasEnded(), c.ended) << c.focus;
    }
}

TEST(DialogInput, PlacedOverTheOwner) {
    QWidget owner;
    owner.setGeometry(100, 80, 900, 1000);
    owner.show();
    NumberDialog d(true, &owner);
    d.Initialize();
    d.PlaceAtOwnerTopLeft();
    EXPECT_EQ(d.pos(), owner.mapToGlobal(QPoint(0, 0)));
    d.CenterWindow();
    EXPECT_EQ(d.frameGeometry().center(), owner.frameGeometry().center());
}

}  // namespace
