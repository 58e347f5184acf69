/*
 * Tells typed text from the starting placeholder by flagging changes of the second field.
 */
#include "ui/operations/password_count_dlg.h"

#include "resources/ids.h"

const char* const CPasswordCountDlg::kPlaceholder = "********";

CPasswordCountDlg::CPasswordCountDlg(bool prefilled, QWidget* parent)
    : CSelectCountDlg(res::kPasswordForm, parent), m_prefilled(prefilled) {
    if (prefilled) m_strSecond = TString(kPlaceholder);
}

bool CPasswordCountDlg::OnInitDialog() {
    bool result = CSelectCountDlg::OnInitDialog();
    // Set after the base call, which writes the placeholder; a change reported during it must not
    // count as typing.
    m_started = true;
    return result;
}

void CPasswordCountDlg::OnEditChange(int id) {
    if (m_started && id == res::kSecondEdit) m_passwordChanged = true;
    CSelectCountDlg::OnEditChange(id);
}
