/*
 * Runs a number field with optional step buttons and, in two forms, a second field. The number
 * travels through DoDataExchange, while the second field is filled in OnInitDialog and read back
 * in OnOK. HasSecondField, decided by the form stored at construction, guards both of those steps.
 */
#include "ui/operations/select_count_dlg.h"

#include "foundation/c_number.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "resources/count_dialogs.h"
#include "resources/ids.h"
#include "resources/pictures.h"

// A form without a second field is stored as kCountForm, while the layout is looked up with the
// number as given.
CSelectCountDlg::CSelectCountDlg(int form, QWidget* parent)
    : ui::Dialog(res::CountDialogLayout(form), parent),
      m_form(form == res::kPasswordForm || form == res::kNamedForm ? form : res::kCountForm) {}

bool CSelectCountDlg::HasSecondField() const {
    return m_form == res::kPasswordForm || m_form == res::kNamedForm;
}

void CSelectCountDlg::DoDataExchange(bool save) {
    DdxText(save, res::kPromptText, m_strPrompt);
    DdxDouble(save, res::kCountEdit, m_dCount);
}

bool CSelectCountDlg::OnInitDialog() {
    bool steps = m_nStepButtons != kHide;
    ShowControl(res::kPlusButton, steps);
    ShowControl(res::kMinusButton, steps);
    SetMasked(res::kCountEdit, m_bMaskCount);
    if (m_form == res::kPasswordForm)
        SetPicture(res::kPasswordPicture, res::PictureXpm(res::kPictureKey));
    if (HasSecondField()) {
        // The default of -1 fails this test and leaves the field alone.
        if (m_dSecond > 0) {
            TString whole;
            FormatEx(whole, "%L", TruncateToLong(m_dSecond));
            SetControlText(res::kSecondEdit, whole);
        }
        // Comes after the number, so a text replaces it when both are set.
        if (m_strSecond.Length() > 0) SetControlText(res::kSecondEdit, m_strSecond);
    }
    CenterWindow();
    FocusControl(res::kCountEdit);
    return true;
}

bool CSelectCountDlg::OnCommand(int id) {
    switch (id) {
        case res::kPlusButton:
            OnPlus();
            return true;
        case res::kMinusButton:
            OnMinus();
            return true;
        default:
            return ui::Dialog::OnCommand(id);
    }
}

// The steps work on the stored number, not on what has been typed since: a typed number is taken
// over only by "ДА".
void CSelectCountDlg::OnPlus() {
    m_dCount += 1;
    ShowCount();
}

void CSelectCountDlg::OnMinus() {
    m_dCount -= 1;
    // Stepping down from 0.5 gives -0.5, which becomes 0 here.
    if (!m_bAllowNegative && m_dCount < 0) m_dCount = 0;
    ShowCount();
}

// The number field has the focus again, so that Enter presses "ДА" and not the step once more.
void CSelectCountDlg::ShowCount() {
    SetControlText(res::kCountEdit, NumberText(m_dCount, 15));
    FocusControl(res::kCountEdit);
}

void CSelectCountDlg::OnOK() {
    if (HasSecondField()) {
        m_strSecond = GetControlText(res::kSecondEdit);
        int32_t second = 0;
        // Text that does not read as a whole number gives 0, but m_strSecond still holds it as
        // typed.
        m_dSecond = ReadWholeNumber(m_strSecond.CStr(), second) ? second : 0;
    } else {
        m_dSecond = 0;
    }
    ui::Dialog::OnOK();
}
