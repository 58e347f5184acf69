// COplataDlg: the payment of an order. It shows the amount to pay, takes the money handed over
// ("," or "." its decimal point) and shows the change; "ОПЛАТИТЬ" is enabled only while the money
// handed over covers the amount, and a text that is not one number counts as no money.
// It opens at its owner's top left corner with the focus in the money field.
#pragma once

#include "toolkit/dialog.h"

class COplataDlg : public ui::Dialog {
  public:
    explicit COplataDlg(QWidget* owner = nullptr);

    // The change and payment check, run on every change of the money handed over.
    void OnChangeTendered();
    void OnEditChange(int id) override;
    void OnOK() override;

    TString m_strChange;
    TString m_strToPay;  // the caller sets it before running the dialog
    TString m_strTendered;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

  private:
    // The money handed over less the amount to pay.
    double Difference();
};
