// The goods import's column list, "Load.os.$$$" beside the till's settings: one "field=code" line
// per column of the import file, in file order (foundation/settings_text.h). Every entry is a
// column, as the till reads it: an entry whose key names no goods field (a comment too) consumes
// its column and stores nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ListColumn {
    std::string field;  // as written in the list (Windows-1251)
    int16_t code = 8;   // 0 skipped, 5 an amount, 8 a text, 10 a date, any other a whole number
};

// Reads the list at `path`; 0, or a file error code (platform/files.h) and no columns.
int ReadColumnListFile(const std::string& path, std::vector<ListColumn>& columns);
