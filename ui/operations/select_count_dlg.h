// CSelectCountDlg: one number under a prompt, with "+" and "-" step buttons; forms 134 and 135
// ask for a second value beside it (a password in 134, the name of an entry in 135). The
// operations use it for quantities, amounts and passwords. The caller sets the members, runs the
// dialog and, after "ДА", reads the members back.
//
// The number field has the focus when the dialog opens, its text selected so that typing
// replaces it; a text that is not a number keeps the dialog open with "Введите число." ("," is a
// decimal point as "." is).
#pragma once

#include <optional>

#include "toolkit/dialog.h"

class CSelectCountDlg : public ui::Dialog {
  public:
    // `form` is 131, 134 or 135. The dialog centres itself over `parent`.
    explicit CSelectCountDlg(int form, QWidget* parent = nullptr);

    bool OnCommand(int id) override;
    void OnPlus();
    void OnMinus();
    void OnOK() override;

    int Form() const { return m_form; }

    static constexpr int kHide = 0;
    static constexpr int kShow = 1;

    double m_dCount = 1.0;
    // Edit 1013 as a signed whole number (0 when its text is not one) and as text.
    double m_dSecond = -1.0;
    TString m_strSecond;
    TString m_strPrompt;
    int m_nStepButtons = kShow;  // kHide hides "+" and "-"
    bool m_bAllowNegative = false;
    // The number field takes a password: it shows dots.
    bool m_bMaskCount = false;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

  private:
    bool HasSecondField() const;
    void ShowCount();

    int m_form;
};
