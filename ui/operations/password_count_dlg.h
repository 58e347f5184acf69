// CPasswordCountDlg: the quantity dialog in form 134, whose second field takes the operator
// password, for the stock and total changes. While editor mode is on the operator has given the
// password already: the field then starts with a placeholder that says nothing about the password
// (not even its length), and "ДА" with the field untouched confirms. Any change to the field makes
// its text the password to check.
#pragma once

#include "ui/operations/select_count_dlg.h"

class CPasswordCountDlg : public CSelectCountDlg {
  public:
    // `prefilled`: editor mode is on.
    CPasswordCountDlg(bool prefilled, QWidget* parent = nullptr);

    // Whether the password field still holds the placeholder it started with, untouched.
    bool KeptPrefilledPassword() const { return m_prefilled && !m_passwordChanged; }

    void OnEditChange(int id) override;

    // The placeholder: the same fixed text whatever the password.
    static const char* const kPlaceholder;

  protected:
    bool OnInitDialog() override;

  private:
    bool m_prefilled;
    bool m_started = false;  // the dialog has put its starting texts in place
    bool m_passwordChanged = false;
};
