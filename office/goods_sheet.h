// A goods sheet as a spreadsheet saves it for the office: Text CSV in UTF-8, a header row that
// names the goods fields, one goods item a row. The field delimiter is the first of "," ";" and
// a tab that the header row holds; a cell in double quotes may hold the delimiter, doubled quotes
// and line ends. Rows end at LF or CR LF; a byte order mark in front is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SheetRow {
    uint32_t line = 0;  // the sheet's line where the row begins, from 1
    std::vector<std::string> cells;
};

struct GoodsSheet {
    enum class Status {
        kRead,
        kNotUtf8,     // the text is not UTF-8 (saved in another character set)
        kNoHeader,    // empty, or no header row
        kBadQuoting,  // a quote where none may be; `badLine` names the row
    };
    Status status = Status::kRead;
    uint32_t badLine = 0;
    char delimiter = ',';
    std::vector<std::string> header;  // the header row's cells, spaces around them dropped
    std::vector<SheetRow> rows;       // every row after the header, empty ones left out
};

GoodsSheet ReadGoodsSheet(std::string_view text);

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view text);
