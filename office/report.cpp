/*
 * Turns summed report rows into text, as an aligned table or as CSV. Both forms take their column
 * heads from kSumHeads and their figures from SumTexts, so they show the same sums in the same
 * order. The table rewrites keys for reading and adds a line of totals; the CSV keeps the keys as
 * they came and has no totals.
 */
#include "office/report.h"

#include <algorithm>

#include "foundation/delimited_field.h"

namespace {

struct Heading {
    const char* title;
    const char* key;
};

Heading HeadingOf(ReportBy by) {
    switch (by) {
        case ReportBy::kDay:
            return {"Отчёт по дням", "день"};
        case ReportBy::kTill:
            return {"Отчёт по кассам", "касса"};
        case ReportBy::kItem:
            return {"Отчёт по товарам", "товар"};
        case ReportBy::kHour:
            return {"Отчёт по часам дня", "час"};
    }
    return {"", ""};
}

// Must match SumTexts in number and order, since heads and figures are paired by position alone.
const char* const kSumHeads[] = {"строк",  "кол. приход", "кол. расход",
                                 "приход", "расход",      "итого"};

// How many characters a UTF-8 text shows.
std::size_t Width(const std::string& text) {
    // Counts the bytes that begin a character, leaving out the continuation bytes 10xxxxxx: "день"
    // is 8 bytes but 4 wide. Padding by bytes would push Cyrillic columns out of line.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Item 0 is no goods: the till books incomes and refunds under it, each with its own name.
std::string ItemName(const ReportRow& row) {
    return row.key == "0" ? "приход и возврат денег" : row.name;
}

std::string KeyText(ReportBy by, const ReportRow& row) {
    // "2024-03-05" becomes "05.03.2024". A key of another length is shown as it is.
    if (by == ReportBy::kDay && row.key.size() == 10)
        return row.key.substr(8, 2) + "." + row.key.substr(5, 2) + "." + row.key.substr(0, 4);
    if (by == ReportBy::kHour) {
        // The key must be a number, or std::stoi throws. "09" reads as "09:00-10:00", and the last
        // hour as "23:00-24:00".
        int hour = std::stoi(row.key);
        char text[40];
        std::snprintf(text, sizeof text, "%02d:00-%02d:00", hour, hour + 1);
        return text;
    }
    if (by == ReportBy::kItem && !ItemName(row).empty()) return row.key + " " + ItemName(row);
    return row.key;
}

// The last figure is the net, which goes below zero when more was paid out: 1000 in and 1250 out
// give "-2.50".
std::vector<std::string> SumTexts(const ReportRow& row) {
    return {std::to_string(row.lines),       std::to_string(row.quantityIn),
            std::to_string(row.quantityOut), CentsText(row.moneyIn),
            CentsText(row.moneyOut),         CentsText(row.moneyIn - row.moneyOut)};
}

}  // namespace

std::string CentsText(int64_t cents) {
    bool negative = cents < 0;
    // The magnitude in 64 unsigned bits: the lowest value has no positive twin.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    // The two digits after the point are made one by one to keep a leading zero: 1207 gives 12,
    // then 0, then 7, so "12.07".
    std::string text = std::to_string(magnitude / 100) + ".";
    text += static_cast<char>('0' + magnitude % 100 / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return negative ? "-" + text : text;
}

std::string ReportTable(ReportBy by, const std::vector<ReportRow>& rows) {
    Heading heading = HeadingOf(by);
    std::vector<std::vector<std::string>> table;
    table.push_back({heading.key});
    for (const char* head : kSumHeads) table.back().push_back(head);
    ReportRow total;
    total.key = "всего";
    for (const ReportRow& row : rows) {
        table.push_back({KeyText(by, row)});
        for (std::string& text : SumTexts(row)) table.back().push_back(std::move(text));
        total.lines += row.lines;
        total.quantityIn += row.quantityIn;
        total.quantityOut += row.quantityOut;
        total.moneyIn += row.moneyIn;
        total.moneyOut += row.moneyOut;
    }
    std::string out = std::string(heading.title) + "\n";
    // With no rows, the heading and this sentence are the whole report, without column heads or
    // totals.
    if (rows.empty()) return out + "Строк за этот срок нет.\n";
    table.push_back({total.key});
    for (std::string& text : SumTexts(total)) table.back().push_back(std::move(text));
    // Widths are taken after the totals are in the table, as these are often the longest figures.
    // The column heads count as well.
    std::vector<std::size_t> widths(table.front().size(), 0);
    for (const auto& line : table)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], Width(line[c]));
    for (std::size_t r = 0; r < table.size(); ++r) {
        const auto& line = table[r];
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            // Padding is made by hand from Width, because field widths in printf count bytes.
            std::string pad(widths[c] - Width(line[c]), ' ');
            // The key reads from the left, the numbers line up on the right.
            text += c == 0 ? line[c] + pad : "  " + pad + line[c];
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + "\n";
    }
    return out;
}

std::string ReportCsv(ReportBy by, const std::vector<ReportRow>& rows) {
    const TString separator(",");
    std::string out = HeadingOf(by).key;
    // By item, the name gets its own column, whereas the table joins it to the id.
    if (by == ReportBy::kItem) out += ",название";
    for (const char* head : kSumHeads) out += std::string(",") + head;
    out += "\n";
    for (const ReportRow& row : rows) {
        // Keys and names go through the quoting, as a till or item name may hold a comma. The sums
        // are digits, a point and a minus, so they are appended plain.
        AppendDelimitedField(out, row.key.c_str(), separator);
        if (by == ReportBy::kItem) {
            out += ",";
            AppendDelimitedField(out, ItemName(row).c_str(), separator);
        }
        for (const std::string& text : SumTexts(row)) out += "," + text;
        out += "\n";
    }
    return out;
}
