/*
 * Converts the record of the last sale to KEY=value text and back, and lays a receipt out as lines
 * of fixed width. SalesRecordText and ReadSalesRecordText are two halves of one format, so a
 * change of key, separator or field order has to be made in both. The reader builds on what it has
 * already read, which makes the order SALE, LINE, RETURN part of the format. The layout functions
 * share just the Receipt with that half, and count bytes as columns.
 */
#include "app/receipt.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/side_file.h"
#include "app/till.h"
#include "foundation/cp1251.h"
#include "foundation/date_time.h"
#include "foundation/money_text.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// A double written so that it reads back as the same double.
std::string Exact(double value) {
    char text[40];
    // 17 significant digits are enough to tell two different doubles apart: 0.1 is written as
    // 0.10000000000000001 and reads back as 0.1.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Splits at ";" into at most `most` fields; the last one takes the rest, semicolons included. This
// is why the name stands last in a LINE: with 5 fields, "7;1;2;50;Tea; green" still gives the name
// "Tea; green". Fewer separators give fewer fields, so callers check the size.
std::vector<std::string> Fields(const std::string& text, std::size_t most) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (fields.size() + 1 < most) {
        std::size_t at = text.find(';', from);
        if (at == std::string::npos) break;
        fields.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    fields.push_back(text.substr(from));
    return fields;
}

// True when the whole text is a number: "12x" stops strtod at the x and fails. The empty text
// needs its own test, because there the end pointer already stands on the terminating zero.
// `value` is written even on failure.
bool Number(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

bool Whole(const std::string& text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

std::string Money(double amount) {
    return MoneyText(amount).CStr();
}

// `left` and `right` on one line of `columns`, the space between them filled; `left` is cut
// when both do not fit.
std::string Spread(std::string left, const std::string& right, int columns) {
    const std::size_t width = static_cast<std::size_t>(columns);
    // Past this test the right part is shorter than the line, so the unsigned subtractions below
    // cannot go under zero. A right part that fills the line is returned uncut, without the left.
    if (right.size() >= width) return right;
    // The 1 keeps a space between the parts. On 32 columns with 10 characters at the right, a left
    // part of 25 is cut to 21; one of 5 stays whole and gets 17 spaces after it.
    if (left.size() + right.size() + 1 > width) left.resize(width - right.size() - 1);
    return left + std::string(width - left.size() - right.size(), ' ') + right;
}

std::string Centred(std::string text, int columns) {
    const std::size_t width = static_cast<std::size_t>(columns);
    if (text.size() >= width) return text.substr(0, width);
    // An odd space left over falls to the right, where nothing is padded: 7 characters on 32
    // columns get 25 / 2 = 12 spaces before them.
    return std::string((width - text.size()) / 2, ' ') + text;
}

std::string MomentText(uint32_t moment) {
    TDateTimeParts p;
    SecondsToLocalTime(moment, p);
    char text[48];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u %02u:%02u", unsigned{p.day}, unsigned{p.month},
                  unsigned{p.year}, unsigned{p.hour}, unsigned{p.minute});
    return text;
}

}  // namespace

std::string SalesRecordText(const SalesRecord& record) {
    std::string text = "NEXT=" + std::to_string(record.nextNumber) + kCrLf;
    if (record.sale) {
        const Receipt& sale = *record.sale;
        text += "SALE=" + std::to_string(sale.number) + ";" + std::to_string(sale.moment) + ";" +
                Exact(sale.total) + ";" + Exact(sale.given) + ";" + Exact(sale.change) + kCrLf;
        for (const ReceiptLine& line : sale.lines)
            text += "LINE=" + std::to_string(line.goodsId) + ";" + std::to_string(line.level) +
                    ";" + std::to_string(line.count) + ";" + Exact(line.price) + ";" +
                    line.name.CStr() + kCrLf;
    }
    if (record.takeBack)
        text += "RETURN=" + std::to_string(record.takeBack->number) + ";" +
                std::to_string(record.takeBack->moment) + kCrLf;
    return text;
}

SalesRecord ReadSalesRecordText(const std::string& text) {
    SalesRecord record;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline stops at the line feed and leaves the carriage return, which would make the last
        // number of a line fail to parse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        long long whole = 0, whole2 = 0, whole3 = 0;
        if (key == "NEXT" && Whole(value, whole) && whole > 0) {
            record.nextNumber = static_cast<uint32_t>(whole);
        } else if (key == "SALE") {
            std::vector<std::string> f = Fields(value, 5);
            Receipt sale;
            if (f.size() == 5 && Whole(f[0], whole) && Whole(f[1], whole2) &&
                Number(f[2], sale.total) && Number(f[3], sale.given) && Number(f[4], sale.change)) {
                sale.number = static_cast<uint32_t>(whole);
                sale.moment = static_cast<uint32_t>(whole2);
                // Set once all five fields have parsed. While no sale is set, the LINE and RETURN
                // lines that follow are skipped too, so a damaged SALE leaves no half-filled
                // receipt.
                record.sale = sale;
            }
        } else if (key == "LINE" && record.sale) {
            std::vector<std::string> f = Fields(value, 5);
            ReceiptLine item;
            if (f.size() == 5 && Whole(f[0], whole) && Whole(f[1], whole2) && Whole(f[2], whole3) &&
                Number(f[3], item.price)) {
                item.goodsId = static_cast<int32_t>(whole);
                item.level = static_cast<int32_t>(whole2);
                item.count = static_cast<int32_t>(whole3);
                item.name = TString(f[4].c_str());
                record.sale->lines.push_back(item);
            }
        } else if (key == "RETURN" && record.sale) {
            std::vector<std::string> f = Fields(value, 2);
            if (f.size() == 2 && Whole(f[0], whole) && Whole(f[1], whole2)) {
                // RETURN carries just a number and a moment; the lines and the total come from
                // this copy. It takes the lines read so far, so a RETURN placed before the LINEs
                // would lose them.
                Receipt back = *record.sale;
                back.kind = Receipt::Kind::kReturn;
                back.number = static_cast<uint32_t>(whole);
                back.moment = static_cast<uint32_t>(whole2);
                back.given = back.change = 0.0;
                record.takeBack = back;
            }
        }
    }
    return record;
}

SalesRecord ReadSalesRecord(TTill& till) {
    std::optional<std::string> text = ReadSideFile(till.goods.GetDatabase(), kSalesSideFile);
    return text ? ReadSalesRecordText(*text) : SalesRecord{};
}

std::optional<Receipt> LastReceipt(TTill& till) {
    SalesRecord record = ReadSalesRecord(till);
    // The taking back is the later of the two: a new payment clears it when it stores its sale.
    return record.takeBack ? record.takeBack : record.sale;
}

int ReceiptColumns(int widthMm) {
    return widthMm == 58 ? 32 : 48;
}

std::vector<std::string> ReceiptText(const Receipt& receipt, const std::vector<std::string>& header,
                                     int columns) {
    std::vector<std::string> text;
    for (const std::string& line : header) text.push_back(Centred(line, columns));
    const std::string rule(static_cast<std::size_t>(columns), '-');
    text.push_back(rule);
    const bool sale = receipt.kind == Receipt::Kind::kSale;
    if (!sale) text.push_back(Centred("ВОЗВРАТ"_w, columns));
    text.push_back(
        Spread((sale ? "ЧЕК № "_w : "ЧЕК ВОЗВРАТА № "_w) + std::to_string(receipt.number),
               MomentText(receipt.moment), columns));
    text.push_back(rule);
    for (const ReceiptLine& line : receipt.lines) {
        std::string name = line.name.CStr();
        if (name.size() > static_cast<std::size_t>(columns))
            name.resize(static_cast<std::size_t>(columns));
        text.push_back(name);
        text.push_back(Spread(
            "",
            std::to_string(line.count) + " x " + Money(line.price) + " = " + Money(line.Amount()),
            columns));
    }
    text.push_back(rule);
    text.push_back(Spread(sale ? "ИТОГО"_w : "ИТОГО ВОЗВРАТ"_w, Money(receipt.total), columns));
    if (sale) {
        text.push_back(Spread("ПОЛУЧЕНО"_w, Money(receipt.given), columns));
        text.push_back(Spread("СДАЧА"_w, Money(receipt.change), columns));
    }
    return text;
}

std::vector<std::string> ReceiptHeader(const std::string& setting) {
    std::vector<std::string> lines;
    if (setting.empty()) return lines;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = setting.find('|', from);
        // An npos length takes the rest of the text. Empty pieces are kept as blank lines: "A||B"
        // gives three lines, and a "|" at the end adds a blank one.
        lines.push_back(setting.substr(from, at == std::string::npos ? at : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return lines;
}
