// The three commands of kolvaro-office, each from a parsed command line to an exit code
// (office/command_line.h). What they print goes to `out` (the report) and `err` (what was done,
// what was skipped and why), in Russian, UTF-8; `progress` draws the bar of long work.
#pragma once

#include <cstdio>

#include "office/command_line.h"
#include "office/progress.h"

// Gathers each TILL=FOLDER in turn, each folder in one transaction; the next folder is read
// while the lines of the one before are written. A folder that fails leaves what was gathered
// before it.
int RunGather(const CommandLine& line, std::FILE* out, std::FILE* err, Progress& progress);
int RunReport(const CommandLine& line, std::FILE* out, std::FILE* err, Progress& progress);
int RunGoods(const CommandLine& line, std::FILE* out, std::FILE* err, Progress& progress);
