// Reading a till's export folder (the till's working folder, or a copy of it on a USB stick):
// every file named as the journal export names its files (DD.MM.YYYY_H.M.S.<extension>) is read
// and its lines are parsed by the till's own rules (foundation/export_line.h); other files are
// left alone. A file that cannot be read, and a line that does not parse, is named with its
// problem and skipped; the rest of the folder is read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One export line as the office keeps it.
struct GatheredLine {
    uint32_t file = 0;   // into TillFolder::files
    uint32_t line = 0;   // the file's line where it begins, from 1
    char time[20] = {};  // the till's local time, "YYYY-MM-DD HH:MM:SS"
    int32_t id = 0;
    int32_t level = 0;
    int32_t count = 0;  // negative for money paid out
    int64_t priceCents = 0;
    std::string name;  // UTF-8
};

struct FolderProblem {
    std::string file;
    uint32_t line = 0;  // 0: the whole file
    std::string text;   // UTF-8
};

struct TillFolder {
    int error = 0;                    // the folder itself could not be read (platform/files.h)
    std::vector<std::string> files;   // the export files read, in name order
    std::vector<GatheredLine> lines;  // in file and line order
    std::vector<FolderProblem> problems;
};

struct FolderOptions {
    std::string separator = ",";    // the till's EXPORT_CHR, Windows-1251; not empty
    std::string extension = "txt";  // the till's EXPORT_FILE
};

// `progress`, when set, is told how many of the folder's export files are read.
TillFolder ReadTillFolder(const std::string& folder, const FolderOptions& options,
                          const std::function<void(std::size_t, std::size_t)>& progress);

// Whether the name is an export file's: a stem of the till's spelling, ".", the extension.
bool IsExportFileName(const std::string& name, const std::string& extension);
