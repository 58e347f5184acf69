// The command line of kolvaro-office:
//
//   kolvaro-office [--db DB] gather TILL=FOLDER... [--separator TEXT] [--extension EXT]
//   kolvaro-office [--db DB] report [--from DATE] [--to DATE] [--by day|till|item|hour]
//                                   [--csv FILE]
//   kolvaro-office goods SHEET.csv --columns LIST --out FILE [--separator CHAR]
//
// DB is a file path (SQLite; office.db in the current folder by default) or a "postgresql://"
// address. A date is YYYY-MM-DD or DD.MM.YYYY; both ends of a report's span are included.
// Options take their value as the next argument or after "=".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "office/report.h"

// Exit codes: what a script can tell from the program's end.
enum ExitCode : int {
    kExitDone = 0,     // everything asked for is done
    kExitFailed = 1,   // the work failed; what it could not do is named
    kExitUsage = 2,    // the command line is wrong: nothing was done
    kExitSkipped = 3,  // gathered, but damaged files or lines were skipped (and named)
};

struct CommandLine {
    enum class Command { kHelp, kGather, kReport, kGoods };
    Command command = Command::kHelp;
    std::string error;  // why the command line is wrong (UTF-8); empty when it is right

    std::string database = "office.db";
    // gather
    std::vector<std::pair<std::string, std::string>> tills;  // name, folder
    std::string separator = ",";                             // UTF-8 as typed
    std::string extension = "txt";
    // report
    ReportQuery query;
    std::string csv;
    // goods
    std::string sheet, columns, out;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The help text (UTF-8).
std::string UsageText();
