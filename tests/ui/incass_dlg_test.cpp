// The cash dialog on its own: what it shows, its radio buttons, the amount it reads back.
#include "ui/operations/incass_dlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "tests/support/scripted_operator.h"

namespace {

using testing_support::ScriptedOperator;

// The amount field opens with "0", so its text is selected and deleted by a key press before the
// new text goes in; the amount read back then comes from the typed text alone.
void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    testing_support::TypeText(edit, text);
}

void Click(ui::Dialog& d, int id) {
    QTest::mouseClick(d.ControlAs<QAbstractButton>(id), Qt::LeftButton);
}

// Values copied out of the dialog, which is local to RunCashDialog and gone by the time a test
// checks them. In mode, 0 is taking out and 1 is the deposit.
struct Outcome {
    int result;
    int32_t mode;
    double amount;
};

// The script is queued before DoModal because DoModal returns only once the dialog has ended. So a
// script has to finish by closing the dialog itself, with Enter, OK or Cancel.
Outcome RunCashDialog(ScriptedOperator& op, std::function<void(CIncassDlg&)> script) {
    // The cast is unchecked. It holds because the dialog this script meets is the CIncassDlg
    // opened below.
    op.OnDialog([script](ui::Dialog& d) { script(static_cast<CIncassDlg&>(d)); });
    CIncassDlg dialog;
    dialog.m_strMoney = TString("120.50");
    dialog.m_strSales = TString("300.00");
    dialog.m_strDay = TString("0.00");
    int result = dialog.DoModal();
    return {result, dialog.m_nMode, dialog.m_dAmount};
}

TEST(CIncassDlg, ShowsTheTotalsAndOpensOnTakingOut) {
    ScriptedOperator op;
    Outcome out = RunCashDialog(op, [](CIncassDlg& d) {
        EXPECT_STREQ(d.GetControlText(res::kCashMoneyText).CStr(), "120.50");
        EXPECT_STREQ(d.GetControlText(res::kCashSalesText).CStr(), "300.00");
        EXPECT_STREQ(d.GetControlText(res::kCashDayText).CStr(), "0.00");
        EXPECT_STREQ(d.GetControlText(res::kCashAmountEdit).CStr(), "0");
        EXPECT_TRUE(d.IsChecked(res::kCashWithdraw));
        EXPECT_FALSE(d.IsChecked(res::kCashDeposit));
        EXPECT_TRUE(d.Control(res::kCashAmountEdit)->hasFocus());
        // A picture is written only when KOLVARO_SHOTS names a directory; an ordinary run leaves
        // no file.
        if (const char* dir = std::getenv("KOLVARO_SHOTS"))
            d.grab().save(QString(dir) + "/cash_dialog.png");
        Retype(d.ControlAs<QLineEdit>(res::kCashAmountEdit), "40.5");
        QTest::keyClick(d.Control(res::kCashAmountEdit), Qt::Key_Return);
    });
    EXPECT_EQ(out.result, ui::kIdOk);
    // No radio button was touched, so this is the mode the dialog opens with.
    EXPECT_EQ(out.mode, 0);
    EXPECT_DOUBLE_EQ(out.amount, 40.5);
    // Shows that the queued script was used up. Had it not run, the checks inside it would have
    // been skipped without a failure.
    EXPECT_EQ(op.Unused(), 0u);
}

TEST(CIncassDlg, TheRadioButtonsChooseTheMode) {
    ScriptedOperator op;
    Outcome out = RunCashDialog(op, [](CIncassDlg& d) {
        Click(d, res::kCashDeposit);
        EXPECT_TRUE(d.IsChecked(res::kCashDeposit));
        EXPECT_FALSE(d.IsChecked(res::kCashWithdraw));  // one of the two at a time
        Click(d, res::kCashWithdraw);
        // The last click decides: deposit, take out, deposit again must read back as mode 1.
        Click(d, res::kCashDeposit);
        Retype(d.ControlAs<QLineEdit>(res::kCashAmountEdit), "-5");
        Click(d, ui::kIdOk);
    });
    EXPECT_EQ(out.result, ui::kIdOk);
    EXPECT_EQ(out.mode, 1);
    // The sign survives: "-5" is accepted by OK and comes back as -5, so a caller can receive a
    // negative amount.
    EXPECT_DOUBLE_EQ(out.amount, -5);
}

TEST(CIncassDlg, AnAmountTypedWithADecimalCommaReadsWhole) {
    ScriptedOperator op;
    Outcome out = RunCashDialog(op, [](CIncassDlg& d) {
        Retype(d.ControlAs<QLineEdit>(res::kCashAmountEdit), "40,25");
        QTest::keyClick(d.Control(res::kCashAmountEdit), Qt::Key_Return);
    });
    EXPECT_EQ(out.result, ui::kIdOk);
    // A reading that stopped at the comma would give 40 here.
    EXPECT_DOUBLE_EQ(out.amount, 40.25);
    EXPECT_TRUE(op.Messages().empty());
}

// The two radio buttons are one Tab stop, the checked one; the arrows move the choice, and Enter
// then books what is checked.
TEST(CIncassDlg, TheChoiceIsOneTabStopThatTheArrowsMove) {
    ScriptedOperator op;
    Outcome out = RunCashDialog(op, [](CIncassDlg& d) {
        // The focus is looked up anew for each key, so every press starts from where the previous
        // one left it.
        auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.Control(res::kCashWithdraw));
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.Control(ui::kIdOk));
        // Back from OK, the first Backtab reaches the checked button and the second the amount.
        // With a stop for each radio button, the second would still be inside the pair.
        press(Qt::Key_Backtab);
        press(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), d.Control(res::kCashAmountEdit));
        press(Qt::Key_Tab);
        // Within the pair an arrow key both moves the focus and checks the button it lands on.
        press(Qt::Key_Left);
        EXPECT_EQ(QApplication::focusWidget(), d.Control(res::kCashDeposit));
        EXPECT_TRUE(d.IsChecked(res::kCashDeposit));
        EXPECT_FALSE(d.IsChecked(res::kCashWithdraw));
        // From the amount, Tab now lands on "ЗАЧИСЛИТЬ": the checked one.
        press(Qt::Key_Backtab);
        EXPECT_EQ(QApplication::focusWidget(), d.Control(res::kCashAmountEdit));
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d.Control(res::kCashDeposit));
        press(Qt::Key_Return);
    });
    EXPECT_EQ(out.result, ui::kIdOk);
    EXPECT_EQ(out.mode, 1);
}

TEST(CIncassDlg, TextThatIsNoNumberKeepsItOpen) {
    ScriptedOperator op;
    Outcome out = RunCashDialog(op, [](CIncassDlg& d) {
        // The leading "12" must not be taken as the amount: the text counts as a number only as a
        // whole.
        Retype(d.ControlAs<QLineEdit>(res::kCashAmountEdit), "12x");
        Click(d, ui::kIdOk);
        EXPECT_FALSE(d.HasEnded());
        Click(d, ui::kIdCancel);
    });
    EXPECT_EQ(out.result, ui::kIdCancel);
    // Exactly one message: OK raised it, and Cancel closed the dialog without checking the text
    // again.
    EXPECT_EQ(op.Messages(), std::vector<std::string>{"Введите число."_w});
}

}  // namespace
