// The office's report: the gathered lines summed by day, by till, by item or by hour of the day,
// over a span of days, with money taken in and paid out apart. A line with a count below 0 is
// money paid out (a refund, sold goods taken back); its amount is the price times the count's
// magnitude. Amounts are whole cents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class ReportBy { kDay, kTill, kItem, kHour };

struct ReportQuery {
    ReportBy by = ReportBy::kDay;
    // The span in the tills' local time: from `from` (inclusive) to `until` (exclusive), both
    // "YYYY-MM-DD HH:MM:SS".
    std::string from = "0001-01-01 00:00:00";
    std::string until = "9999-12-31 23:59:59";
};

struct ReportRow {
    std::string key;   // "YYYY-MM-DD", the till's name, the item's id, or the hour "HH"
    std::string name;  // by item: the name of its latest line that has one
    int64_t lines = 0;
    int64_t quantityIn = 0;   // the counts above 0
    int64_t quantityOut = 0;  // the magnitudes of the counts below 0
    int64_t moneyIn = 0;      // cents
    int64_t moneyOut = 0;     // cents, as a magnitude
};

// The report as a table for a terminal, with a heading that names the grouping and a line of
// totals (UTF-8).
std::string ReportTable(ReportBy by, const std::vector<ReportRow>& rows);
// The report as a CSV sheet (UTF-8, a header row, "," between fields, "." in amounts).
std::string ReportCsv(ReportBy by, const std::vector<ReportRow>& rows);

// Cents as money text: "12.50", "-0.05".
std::string CentsText(int64_t cents);
