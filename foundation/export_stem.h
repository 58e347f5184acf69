// The stem of a journal export file's name, which is also the first field of each of its lines:
// the local date and time of the journal rows, DD.MM.YYYY_H.M.S ("05.11.2005_9.5.7"). Day and
// month have two digits, the year all of its digits, hour, minute and second none to spare. On
// 1 January 1970 the date is left out: "_9.5.7".
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/date_time.h"
#include "foundation/tstring.h"

// The stem of a stored moment, in the local time of the till.
TString ExportFileStem(uint32_t moment);
// The stem of a local date and time.
TString ExportStemText(const TDateTimeParts& time);

// Reads a stem written by ExportStemText back into a local date and time: false for any other
// text (other digits, a month past 12, a day past its month, an hour past 23, ...), and `time`
// is then unchanged.
bool ReadExportStem(std::string_view text, TDateTimeParts& time);
