/*
 * Builds the day's report at the size of the main window's form, 160 x 179, with an empty list to
 * be filled by id.
 */
#include "resources/report_dialog.h"

#include "foundation/cp1251.h"
#include "resources/ids.h"

namespace res {

using ui::ControlKind;

ui::DialogTemplate DayReportLayout() {
    // Closing is the default button, so Enter leaves the report and prints nothing.
    return {
        160,
        179,
        nullptr,
        {
            {ui::kIdStatic, ControlKind::Static, "ОТЧЁТ ЗА ДЕНЬ"_w, 1, 2, 158, 9, ui::kAlignCenter},
            {kReportList, ControlKind::ReportList, "", 1, 13, 158, 146},
            {kReportPrint, ControlKind::PushButton, "ПЕЧАТЬ"_w, 1, 162, 50, 14},
            {kReportSave, ControlKind::PushButton, "В ФАЙЛ CSV"_w, 54, 162, 52, 14},
            {ui::kIdCancel, ControlKind::PushButton, "ЗАКРЫТЬ"_w, 109, 162, 50, 14,
             ui::kDefaultButton},
        },
        {"Tahoma", 11}};
}

}  // namespace res
