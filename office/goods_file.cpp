/*
 * Builds the text of a goods import file from a sheet, or collects the reasons why it cannot.
 * MatchColumns first ties each entry of the till's column list to a field and a sheet column; then
 * MakeGoodsFile walks the rows and has each cell checked and rewritten by the function for its
 * ValueKind. Those functions return a problem text, or nullopt when `out` holds the value.
 * Problems from all rows are gathered before the outcome is decided, so one run names them all,
 * and a single bad row means no file.
 */
#include "office/goods_file.h"

#include <map>
#include <optional>

#include "foundation/cp1251.h"
#include "foundation/delimited_field.h"
#include "foundation/tvariant.h"
#include "office/goods_fields.h"

namespace {

// How a cell is checked and rewritten. kSkip still takes a place in the record, but an empty one.
enum class ValueKind { kSkip, kText, kAmount, kWhole, kDate };

// One entry of the column list, kept in list order, which is the order of values in the file. The
// pointers lead into the caller's list and the constant field tables, so the list must outlive the
// columns.
struct Column {
    const ListColumn* list;
    const GoodsField* field;  // null: the till consumes the column and stores nothing
    ValueKind kind = ValueKind::kSkip;
    // Stays -1 for a kSkip column and for one the sheet lacks; the latter is a problem that stops
    // the work before any row is read.
    int sheetColumn = -1;
};

// How the till reads the column's text (its code) into the field (its type).
ValueKind KindOf(const ListColumn& column, const GoodsField* field) {
    // Code 0 skips the column even when its field is known.
    if (!field || column.code == 0) return ValueKind::kSkip;
    if (column.code == 10) return ValueKind::kDate;
    bool amountField = field->type == kVtDouble || field->type == kVtText;
    // With code 8 the field decides: groupName takes text, price1 an amount, cnt1 a whole number.
    if (column.code == 8) {
        if (field->type == kVtText) return ValueKind::kText;
        return field->type == kVtDouble ? ValueKind::kAmount : ValueKind::kWhole;
    }
    if (column.code == 5) return amountField ? ValueKind::kAmount : ValueKind::kWhole;
    // Any other code takes whole numbers whatever the field, so price1 listed with code 3 accepts
    // "12" but not "12.50".
    return ValueKind::kWhole;
}

std::string Quoted(std::string_view text) {
    std::string out = "«";
    out += text;
    out += "»";
    return out;
}

// The text in Windows-1251, or the problem: a character the code page lacks, a control character.
std::optional<std::string> TextValue(const std::string& cell, std::string& out) {
    out.clear();
    std::u16string wide;
    for (std::size_t i = 0; i < cell.size();) {
        auto c = static_cast<unsigned char>(cell[i]);
        // Decodes one UTF-8 character, taking its length from the first byte; the cell must be
        // valid UTF-8, as continuation bytes are read unchecked. "Ж" is D0 96: one extra byte, D0
        // & 1F = 10, then 10 << 6 | 16 = 0416 (all hexadecimal).
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            code = code << 6 | (static_cast<unsigned char>(cell[i + k]) & 0x3F);
        // Keeps the character's own bytes for the message, so it must be cut out before `i` moves
        // on.
        std::string_view character(cell.data() + i, 1 + static_cast<std::size_t>(extra));
        i += 1 + static_cast<std::size_t>(extra);
        // A line break inside a cell would split the record, since records end with "\r\n". Tabs
        // are refused as well.
        if (code < 0x20 || code == 0x7F) return "управляющий знак в тексте (перевод строки?)";
        int byte = cp1251::FromUnicode(code);
        if (byte < 0) return "знака " + Quoted(character) + " нет в кодировке кассы (Windows-1251)";
        out += static_cast<char>(byte);
    }
    return std::nullopt;
}

// The cell without the spaces that a spreadsheet puts between digit groups (also no-break ones).
std::string WithoutGroupSpaces(const std::string& cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == ' ') continue;
        // The no-break space is two bytes in UTF-8 and the narrow one below is three, so `i` moves
        // over the rest of the character. Near the end of the cell compare() sees a shorter piece
        // and simply finds no match.
        if (cell.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        if (cell.compare(i, 3, "\xE2\x80\xAF") == 0) {
            i += 2;
            continue;
        }
        out += cell[i];
    }
    return out;
}

bool AllDigits(std::string_view text) {
    // Empty text does not count as digits, which is why AmountValue refuses ".5" and "5.".
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<std::string> AmountValue(const std::string& cell, std::string& out) {
    std::string text = WithoutGroupSpaces(cell);
    if (!text.empty() && text.front() == '-')
        return "отрицательная сумма " + Quoted(cell) + " (касса прочтёт её без минуса)";
    // The first point or comma is the decimal mark, and what follows must be digits only: "1
    // 234,50" becomes "1234.50", while "1.234,56" is refused. The digits are copied as text, so no
    // rounding takes place.
    std::size_t mark = text.find_first_of(".,");
    std::string whole = text.substr(0, mark);
    std::string fraction = mark == std::string::npos ? "" : text.substr(mark + 1);
    if (!AllDigits(whole) || (mark != std::string::npos && !AllDigits(fraction)))
        return Quoted(cell) + " не число";
    out = whole;
    if (!fraction.empty()) out += "." + fraction;
    return std::nullopt;
}

std::optional<std::string> WholeValue(const std::string& cell, const GoodsField& field,
                                      bool negativeAllowed, std::string& out, int64_t& value) {
    std::string text = WithoutGroupSpaces(cell);
    bool negative = !text.empty() && text.front() == '-';
    std::string digits = negative ? text.substr(1) : text;
    if (!AllDigits(digits)) return Quoted(cell) + " не целое число";
    if (negative && !negativeAllowed)
        return "отрицательное число " + Quoted(cell) + " (касса прочтёт его без минуса)";
    // Drops leading zeros but keeps the last digit: "007" becomes "7" and "000" becomes "0".
    // AllDigits has ruled out an empty string, so size() - 1 cannot wrap.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    int64_t lowest = field.type == kVtByte ? 0 : INT32_MIN;
    int64_t highest = field.type == kVtByte ? 1 : INT32_MAX;
    // Up to 11 digits fit in 64 bits and cover the whole 32-bit range. A longer number becomes
    // INT64_MAX, which can be negated without overflow and fails the range check either way.
    value = digits.size() > 11 ? INT64_MAX : std::stoll(digits);
    if (negative) value = -value;
    if (value < lowest || value > highest)
        return Quoted(cell) + " вне допустимого (" + std::to_string(lowest) + " … " +
               std::to_string(highest) + ")";
    // "-0" is written as "0".
    out = (negative && value != 0 ? "-" : "") + digits;
    return std::nullopt;
}

int DaysIn(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2000 is a leap year and 2100 is not; both lie within the years DateValue accepts. The month
    // must be 1 to 12, as it indexes the table.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// DD.MM.YYYY or DD.MM.YY as the till reads them, or YYYY-MM-DD as a spreadsheet may write a
// date; written DD.MM.YYYY.
std::optional<std::string> DateValue(const std::string& cell, std::string& out) {
    std::string text = WithoutGroupSpaces(cell);
    int day = 0, month = 0, year = 0;
    auto number = [&](std::size_t at, std::size_t n, int& to) {
        // Takes exactly n digits at the given place, so signs or letters there make the date
        // unreadable.
        if (text.size() < at + n || !AllDigits(std::string_view(text).substr(at, n))) return false;
        to = std::stoi(text.substr(at, n));
        return true;
    };
    bool read = false;
    // The length is tested first because the fixed positions are indexed right after it. In the
    // branch below, text.size() - 6 is 4 or 2, the number of year digits.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        read = number(0, 4, year) && number(5, 2, month) && number(8, 2, day);
    else if ((text.size() == 10 || text.size() == 8) && text[2] == '.' && text[5] == '.')
        read = number(0, 2, day) && number(3, 2, month) && number(6, text.size() - 6, year);
    if (!read) return Quoted(cell) + " не дата ДД.ММ.ГГГГ";
    // Two-digit years up to 70 belong to the 2000s: "70" is 2070 and "71" is 1971.
    if (text.size() == 8) year += year <= 70 ? 2000 : 1900;
    // The month is checked before DaysIn is called with it; the || chain keeps that order.
    if (year < 1970 || year > 2149 || month < 1 || month > 12 || day < 1 ||
        day > DaysIn(month, year))
        return "нет такой даты " + Quoted(cell);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
    out = buffer;
    return std::nullopt;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

std::string AllFieldNames() {
    std::vector<std::string> names;
    for (const GoodsField& field : kGoodsFields) names.emplace_back(field.name);
    return JoinNames(names);
}

// Matches the sheet's columns to the list's; false (with problems) when they do not fit.
bool MatchColumns(const GoodsSheet& sheet, const std::vector<ListColumn>& list,
                  std::vector<Column>& columns, GoodsFileOutcome& outcome) {
    std::map<std::string, int> byName;
    for (std::size_t i = 0; i < sheet.header.size(); ++i) {
        const std::string& name = sheet.header[i];
        // A column without a name is ignored as long as all its cells are empty; a single filled
        // cell makes it a problem, since its values would be lost unnoticed.
        if (name.empty()) {
            bool used = false;
            for (const SheetRow& row : sheet.rows)
                used = used || (i < row.cells.size() && !row.cells[i].empty());
            if (used)
                outcome.problems.push_back("у столбца " + std::to_string(i + 1) +
                                           " таблицы нет имени в первой строке");
            continue;
        }
        // A name enters byName only if it is a known field, so an unknown column gets a problem
        // here and no note later. A repeated name keeps its first index.
        if (!FindGoodsField(name)) {
            outcome.problems.push_back("столбец " + Quoted(name) +
                                       " не поле товара (поля: " + AllFieldNames() + ")");
        } else if (!byName.emplace(name, static_cast<int>(i)).second) {
            outcome.problems.push_back("столбец " + Quoted(name) + " в таблице дважды");
        }
    }
    std::map<std::string, bool> listed;
    for (const ListColumn& entry : list) {
        // The list holds field names in Windows-1251 and the sheet in UTF-8, so they are compared
        // only after this conversion.
        std::string name = cp1251::ToUtf8(entry.field);
        Column column{&entry, FindGoodsField(name)};
        column.kind = KindOf(entry, column.field);
        if (column.kind != ValueKind::kSkip) {
            auto found = byName.find(name);
            // Comparing addresses is enough: FindGoodsField returns the address of this very
            // constant for "barcode".
            if (found == byName.end() && column.field == &kBarcodeSheetColumn)
                column.kind = ValueKind::kSkip;  // goods without codes: the field stays empty
            else if (found == byName.end())
                outcome.problems.push_back("в таблице нет столбца " + Quoted(name) +
                                           ", который есть в списке столбцов");
            else
                column.sheetColumn = found->second;
            // Set only for columns that carry values, so a sheet column whose list entry is
            // skipped still gets the note below.
            listed[name] = true;
        }
        // Skipped columns are kept too, because the position of a value in the record is what ties
        // it to its list entry.
        columns.push_back(column);
    }
    for (const auto& [name, at] : byName)
        if (!listed.count(name))
            outcome.notes.push_back("столбец " + Quoted(name) +
                                    " не входит в список столбцов кассы: в файл он не попадёт");
    return outcome.problems.empty();
}

}  // namespace

GoodsFileOutcome MakeGoodsFile(const GoodsSheet& sheet, const std::vector<ListColumn>& list,
                               char separator,
                               const std::function<void(std::size_t, std::size_t)>& progress) {
    GoodsFileOutcome outcome;
    std::vector<Column> columns;
    if (!MatchColumns(sheet, list, columns, outcome)) {
        outcome.status = GoodsFileOutcome::Status::kSheetUnusable;
        return outcome;
    }
    // Comes after the matching, so a sheet with wrong columns and no rows is reported for its
    // columns.
    if (sheet.rows.empty()) {
        outcome.status = GoodsFileOutcome::Status::kNoRows;
        return outcome;
    }
    if (sheet.rows.size() > kGoodsFileMaxRows) {
        outcome.status = GoodsFileOutcome::Status::kTooManyRows;
        return outcome;
    }
    const TString separatorText(std::string(1, separator).c_str());
    const uint32_t room = GoodsTextRoom();
    // Goods number to the sheet line where it first stood. The key is the number, not the text, so
    // "007" and "7" are duplicates.
    std::map<int64_t, uint32_t> idLines;
    std::string file, value;
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        const SheetRow& row = sheet.rows[r];
        std::vector<std::string> rowProblems;
        // Extra cells have no column to belong to. Missing cells at the end of a row are read as
        // empty below.
        if (row.cells.size() > sheet.header.size())
            rowProblems.push_back("ячеек больше, чем столбцов в первой строке");
        uint32_t textBytes = 0;
        std::string line;
        bool first = true;
        for (const Column& column : columns) {
            // The separator is added before a skipped column is passed over, leaving its place
            // empty: with ";" and a skipped middle column the record has the shape id;;price1.
            if (!first) line += separator;
            first = false;
            if (column.kind == ValueKind::kSkip) continue;
            const std::string& cell =
                static_cast<std::size_t>(column.sheetColumn) < row.cells.size()
                    ? row.cells[static_cast<std::size_t>(column.sheetColumn)]
                    : std::string();
            std::string_view name = column.field->name;
            bool isId = name == "id";
            std::optional<std::string> problem;
            // The string is reused from cell to cell; without clearing, an empty cell would repeat
            // the previous value.
            value.clear();
            // A cell of spaces alone is empty for numbers and dates but is kept as text in a text
            // column. Of the empty cells only the id is a problem; the others are written as empty
            // values.
            if (cell.empty() ||
                (column.kind != ValueKind::kText && WithoutGroupSpaces(cell).empty())) {
                if (isId) problem = "нет номера товара";
            } else if (column.field == &kBarcodeSheetColumn) {
                // Tested ahead of the column's kind, so the digits-only rule holds for barcodes
                // whatever code the list gives them.
                value = WithoutGroupSpaces(cell);
                if (value.find_first_not_of("0123456789") != std::string::npos)
                    problem = "штрихкод из одних цифр, а не " + Quoted(cell);
            } else if (column.kind == ValueKind::kText) {
                problem = TextValue(cell, value);
            } else if (column.kind == ValueKind::kAmount) {
                problem = AmountValue(cell, value);
            } else if (column.kind == ValueKind::kDate) {
                problem = DateValue(cell, value);
            } else {
                int64_t number = 0;
                // Code 5 refuses a minus, other codes allow it: "-3" in cnt1 is a problem with
                // code 5 and stays "-3" with code 3.
                problem = WholeValue(cell, *column.field, column.list->code != 5, value, number);
                if (!problem && isId) {
                    // The number is recorded even if another cell of the row is wrong, so a later
                    // duplicate is still found in the same run.
                    if (number <= 0) {
                        problem = "номер товара должен быть больше 0";
                    } else if (auto [at, added] = idLines.emplace(number, row.line); !added) {
                        problem = "номер товара " + value + " уже есть в строке " +
                                  std::to_string(at->second);
                    }
                }
            }
            if (problem) {
                rowProblems.push_back(std::string(name) + ": " + *problem);
                // The line is now short of a value, which does no harm: a row with problems is not
                // added to the file.
                continue;
            }
            // The barcode lies in the side index, not in the row's room.
            if (column.field->type == kVtText && column.field != &kBarcodeSheetColumn)
                textBytes += static_cast<uint32_t>(value.size());
            AppendDelimitedField(line, value.c_str(), separatorText);
        }
        // Windows-1251 has one byte a character, so the byte count is also the number of
        // characters in the message. Amounts written into text fields count too; the closing 0
        // bytes are already taken off in GoodsTextRoom.
        if (textBytes > room)
            rowProblems.push_back("тексты строки вместе длиннее, чем вмещает строка товара: " +
                                  std::to_string(textBytes) + " знаков из " + std::to_string(room));
        for (const std::string& problem : rowProblems)
            outcome.problems.push_back("строка " + std::to_string(row.line) + ": " + problem);
        if (rowProblems.empty()) {
            file += line;
            file += "\r\n";
            ++outcome.rows;
        }
        if (progress) progress(r + 1, sheet.rows.size());
    }
    // All or nothing: with one bad row in 1000 the 999 good lines are dropped and the count
    // returns to 0. On success the status keeps its initial value.
    if (!outcome.problems.empty()) {
        outcome.status = GoodsFileOutcome::Status::kBadRows;
        outcome.rows = 0;
        return outcome;
    }
    outcome.file = std::move(file);
    return outcome;
}
