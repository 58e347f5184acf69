// The till's goods import file made from a goods sheet (office/goods_sheet.h) and the till's
// column list (office/column_list.h): Windows-1251, one goods item a line ended by CR LF, the
// columns in the list's order, a field that holds the separator or a quote in double quotes.
//
// Every value is checked as the till will read it, so that what the sheet shows is what the till
// stores: a text must have Windows-1251 letters and no control characters, and the texts of a
// row must fit the goods row together (the till would shorten them); amounts are numbers with
// "," or "." and never negative (the till would drop the sign); whole numbers must fit their
// field; a date is DD.MM.YYYY; the id is a whole number above 0 that no other row has. Numbers
// may carry spaces between digit groups, which are left out. A row that breaks a rule is named by
// its line with every problem in it, and no file is made while any row does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "office/column_list.h"
#include "office/goods_sheet.h"

struct GoodsFileOutcome {
    enum class Status {
        kMade,
        kSheetUnusable,  // the sheet's columns do not fit the list (problems say how)
        kBadRows,        // rows break the rules (problems name them)
        kNoRows,         // the sheet holds no goods
        kTooManyRows,    // more rows than the till loads
    };
    Status status = Status::kMade;
    std::string file;  // the import file's bytes, when made
    uint32_t rows = 0;
    std::vector<std::string> problems;  // UTF-8, each naming its row
    std::vector<std::string> notes;     // what the office let pass but the shop should know
};

// `separator` is the till's IMPORT_CHR (its first character is all the till uses). `progress`,
// when set, is told how many rows of the sheet are done.
GoodsFileOutcome MakeGoodsFile(const GoodsSheet& sheet, const std::vector<ListColumn>& list,
                               char separator,
                               const std::function<void(std::size_t, std::size_t)>& progress);
