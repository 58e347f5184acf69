/*
 * Moves three texts and the amount between members and controls, while a click on either choice
 * sets m_nMode at once through OnCommand, outside the data exchange.
 */
#include "ui/operations/incass_dlg.h"

#include "resources/cash_dialog.h"
#include "resources/ids.h"

CIncassDlg::CIncassDlg(QWidget* owner) : ui::Dialog(res::CashDialogLayout(), owner) {}

void CIncassDlg::DoDataExchange(bool save) {
    DdxText(save, res::kCashMoneyText, m_strMoney);
    DdxText(save, res::kCashSalesText, m_strSales);
    DdxText(save, res::kCashDayText, m_strDay);
    DdxDouble(save, res::kCashAmountEdit, m_dAmount);
}

bool CIncassDlg::OnInitDialog() {
    // The mode the caller set picks the starting choice: 1 marks the deposit, other values the
    // withdrawal.
    SetChecked(m_nMode == 1 ? res::kCashDeposit : res::kCashWithdraw, true);
    CenterWindow();
    FocusControl(res::kCashAmountEdit);
    return true;
}

bool CIncassDlg::OnCommand(int id) {
    switch (id) {
        case res::kCashDeposit:
            OnDeposit();
            return true;
        case res::kCashWithdraw:
            OnWithdraw();
            return true;
        default:
            return ui::Dialog::OnCommand(id);
    }
}
