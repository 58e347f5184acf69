// The day's report: what the journal holds of the day and what the money totals say, side by
// side, so that the owner sees at the end of the day what was sold, what came back, what money
// came in or went out beside the sales, and whether the drawer's money and the journal agree.
//
// The day is the local date of DT_SUMM_DAY (the day of SUMM_DAY; opening the report starts a new
// one when that date has passed, as the cash dialog does). Its journal rows are read by kind:
// a row of goods taken in is a sale, one paid out a take-back (of sold goods or of the last sale);
// a row without goods is an income (taken in) or a refund (paid out). What the journal books of
// the day (sold - taken back + income - refunded) is set against SUMM_DAY: where they differ, the
// report says by how much (a price reset, or a take-back that SUMM_DAY could not go below 0 for).
// Journal rows of earlier days that no export has taken out yet are counted apart. The day's cash
// collections come from their side file (app/cash_collection.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/cash_collection.h"
#include "app/money.h"
#include "app/till.h"
#include "foundation/status.h"

struct DayReportItem {
    int32_t goodsId = 0;
    int32_t level = 1;
    TString name;  // the goods' description and the level's name (the journal's text when gone)
    int64_t soldCount = 0;
    double soldAmount = 0.0;
    int64_t backCount = 0;
    double backAmount = 0.0;
};

// An income or a refund: its moment, name and amount (the amount received or paid back).
struct DayReportEntry {
    uint32_t moment = 0;
    TString name;
    double amount = 0.0;
};

struct DayReport {
    uint32_t made = 0;                 // when the report was made
    uint32_t dayStarted = 0;           // DT_SUMM_DAY
    std::vector<DayReportItem> items;  // by goods id, then level
    std::vector<DayReportEntry> incomes, refunds;
    double sold = 0.0, takenBack = 0.0, income = 0.0, refunded = 0.0;
    double journalDay = 0.0;  // sold - takenBack + income - refunded
    int32_t earlierRows = 0;  // journal rows of earlier days, not exported yet
    double earlierAmount = 0.0;
    MoneyTotals totals;
    std::vector<CashMovement> cash;  // the day's collections
    double cashIn = 0.0, cashOut = 0.0;
    double difference = 0.0;  // SUMM_DAY - journalDay: 0 when they agree
    bool Agrees() const;      // the difference below half a cent
};

// The report at the present moment. Settings that cannot be opened give zero totals.
DayReport MakeDayReport(TTill& till);

// One row of the report as the window and the printer show it: a section's head (no amount), an
// item or entry, or a sum.
struct DayReportRow {
    TString label;   // the section, the item's name, or the sum's name
    TString count;   // a quantity, or empty
    TString amount;  // a money text, or empty
};
std::vector<DayReportRow> DayReportRows(const DayReport& report);
// The rows as lines `columns` wide, for the receipt printer.
std::vector<std::string> DayReportText(const DayReport& report, int columns);

// The report as a CSV file that a spreadsheet opens with its dates and numbers as such: fields
// separated by ",", quoted where needed, dates as YYYY-MM-DD HH:MM:SS, amounts with a point,
// Windows-1251, CR LF.
std::string DayReportCsv(const DayReport& report);

struct DayReportSaved {
    Status status = Status::kNothingDone;
    std::string path;  // the file written (kDone) or the one that could not be (a file-system path)
    int error = 0;     // its file error code (platform/files.h lists them)
};
// Writes the CSV as a new file "report_<YYYY-MM-DD_HH-MM-SS>.csv" in the working folder, where
// the journal's exports go; a file of that name is never written over.
DayReportSaved SaveDayReportCsv(const DayReport& report);
