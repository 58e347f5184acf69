#include "ui/operations/payment_dlg.h"

#include <algorithm>

#include "foundation/c_number.h"
#include "foundation/tvariant.h"
#include "resources/count_dialogs.h"
#include "resources/ids.h"

COplataDlg::COplataDlg(QWidget* owner) : ui::Dialog(res::PaymentDialogLayout(), owner) {}

void COplataDlg::DoDataExchange(bool save) {
    DdxText(save, res::kChangeText, m_strChange);
    DdxText(save, res::kToPayText, m_strToPay);
    DdxText(save, res::kSecondEdit, m_strTendered);
}

bool COplataDlg::OnInitDialog() {
    PlaceAtOwnerTopLeft();
    FocusControl(res::kSecondEdit);
    return true;
}

void COplataDlg::OnEditChange(int id) {
    if (id == res::kSecondEdit) OnChangeTendered();
}

double COplataDlg::Difference() {
    // The money handed over counts only when all of it reads ("100,50" is 100.50): a text cut
    // short would pay with less than the operator typed.
    double tendered = 0.0;
    if (!ReadTypedNumber(m_strTendered.CStr(), tendered)) tendered = 0.0;
    return tendered - LeadingNumber(m_strToPay.CStr());
}

void COplataDlg::OnChangeTendered() {
    UpdateData(true);
    double toPay = LeadingNumber(m_strToPay.CStr());
    double difference = Difference();
    EnableControl(ui::kIdOk, difference >= 0);
    m_strToPay = MoneyText(toPay);
    m_strChange = MoneyText(std::max(difference, 0.0));
    // The money field's text equals its member, so typing in it is left undisturbed.
    UpdateData(false);
}

void COplataDlg::OnOK() {
    UpdateData(true);
    // "ОПЛАТИТЬ" is disabled while too little is handed over; a command sent all the same does
    // not pay.
    if (!(Difference() >= 0)) return;
    EndDialog(ui::kIdOk);
}
