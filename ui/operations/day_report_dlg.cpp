/*
 * Shows prepared report rows in a list and hands the print and save buttons to callbacks. The
 * caller sets the callbacks after construction and before running the dialog; the rows are moved
 * in by the constructor and turned into list cells when the dialog initialises.
 */
#include "ui/operations/day_report_dlg.h"

#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "resources/report_dialog.h"
#include "toolkit/report_list.h"
#include "toolkit/text.h"

CDayReportDlg::CDayReportDlg(std::vector<DayReportRow> rows, QWidget* owner)
    : ui::Dialog(res::DayReportLayout(), owner), m_rows(std::move(rows)) {}

bool CDayReportDlg::OnInitDialog() {
    auto* list = ControlAs<ui::ReportList>(res::kReportList);
    if (list) {
        list->InsertColumn(0, TString(""), 0);
        list->InsertColumn(1, TString("Кол."_w), 0);
        list->InsertColumn(2, TString("Сумма"_w), 0);
        std::vector<ui::ReportList::RowTexts> rows;
        for (const DayReportRow& row : m_rows) {
            ui::ReportList::RowTexts texts;
            texts.cells = {ui::ToQString(row.label), ui::ToQString(row.count),
                           ui::ToQString(row.amount)};
            rows.push_back(texts);
        }
        // The rows are gathered first and inserted in one call, in the order the caller gave them.
        list->InsertRows(0, std::move(rows));
        list->SetFullRowSelect(true);
        list->SetToolTipColumn(0);
        list->ShareWidth(0);
    }
    CenterWindow();
    FocusControl(ui::kIdCancel);
    return true;
}

bool CDayReportDlg::OnCommand(int id) {
    switch (id) {
        case res::kReportPrint:
            // An unset callback makes the button do nothing. Returning true keeps the command from
            // the base class, which handles the other ids.
            if (onPrint) onPrint();
            return true;
        case res::kReportSave:
            if (onSave) onSave();
            return true;
        default:
            return ui::Dialog::OnCommand(id);
    }
}
