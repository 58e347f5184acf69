// The layout of the day's report: its rows in a scrolling list, and the buttons that print it,
// save it as CSV and close it.
#pragma once

#include "toolkit/layout.h"

namespace res {

ui::DialogTemplate DayReportLayout();

}  // namespace res
