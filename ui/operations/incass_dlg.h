// CIncassDlg: the cash dialog (form 132). It shows the money in the till, the sales total and the
// day's takings as the caller gives them, and takes an amount and whether it is put in
// ("ЗАЧИСЛИТЬ") or taken out ("ИЗЪЯТЬ"). After "ДА" the caller reads m_nMode and m_dAmount;
// the dialog itself changes nothing.
#pragma once

#include <cstdint>

#include "toolkit/dialog.h"

class CIncassDlg : public ui::Dialog {
  public:
    // The dialog centres itself over `owner` (the main window) and takes its background colour
    // from the caller.
    explicit CIncassDlg(QWidget* owner = nullptr);

    bool OnCommand(int id) override;

    TString m_strMoney;  // money in the till, as money text
    TString m_strSales;  // sales since the last reset
    TString m_strDay;    // the day's takings
    double m_dAmount = 0.0;
    int32_t m_nMode = 0;  // 1 put in, 0 take out

  protected:
    void DoDataExchange(bool save) override;
    bool OnInitDialog() override;

  private:
    void OnDeposit() { m_nMode = 1; }
    void OnWithdraw() { m_nMode = 0; }
};
