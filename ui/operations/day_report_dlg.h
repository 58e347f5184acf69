// CDayReportDlg: the day's report in a scrolling list of three columns (what, quantity, amount),
// with "ПЕЧАТЬ" and "В ФАЙЛ CSV", whose work the caller gives (the main window prints and saves
// through the till core and says what came of it), and "ЗАКРЫТЬ". The rows are the core's
// (app/day_report.h).
#pragma once

#include <functional>
#include <vector>

#include "app/day_report.h"
#include "toolkit/dialog.h"

class CDayReportDlg : public ui::Dialog {
  public:
    CDayReportDlg(std::vector<DayReportRow> rows, QWidget* owner = nullptr);

    bool OnCommand(int id) override;

    std::function<void()> onPrint;
    std::function<void()> onSave;

  protected:
    bool OnInitDialog() override;

  private:
    std::vector<DayReportRow> m_rows;
};
