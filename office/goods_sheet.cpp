/*
 * Turns the bytes of a CSV sheet into a header and rows of cells. ReadGoodsSheet checks the whole
 * text with IsUtf8 first, picks the delimiter from the first line, then reads field after field,
 * with one position moving through the text. The first row that is not blank becomes the header,
 * later ones become rows. A failure is told by the status alone, and rows read before a quoting
 * error stay in the result.
 */
#include "office/goods_sheet.h"

#include <algorithm>

#include "foundation/delimited_field.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

}  // namespace

// Decodes each character to its code point, for a right bit pattern alone does not make it valid.
// D0 96 has one extra byte: 0x10 << 6 | 0x16 gives U+0416. Empty text passes.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        // C0 and C1 could only begin overlong forms. The length test keeps the loop below from
        // reading past the end: a two-byte lead with one byte left fails on 1 <= 1.
        if (extra < 0 || (extra == 1 && c < 0xC2) ||
            text.size() - i <= static_cast<std::size_t>(extra))
            return false;
        uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // No overlong forms, no surrogates, nothing past U+10FFFF.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += 1 + static_cast<std::size_t>(extra);
    }
    return true;
}

GoodsSheet ReadGoodsSheet(std::string_view text) {
    GoodsSheet sheet;
    if (!IsUtf8(text)) {
        sheet.status = GoodsSheet::Status::kNotUtf8;
        return sheet;
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string_view firstLine = text.substr(0, text.find('\n'));
    // Whichever of the three comes first wins, so "id;name,unit" is split at ";". A line with none
    // of them falls back to a comma.
    std::size_t at = firstLine.find_first_of(",;\t");
    sheet.delimiter = at == std::string_view::npos ? ',' : firstLine[at];
    const std::string_view delimiter(&sheet.delimiter, 1);

    std::size_t pos = 0;
    uint32_t line = 1;
    bool haveHeader = false;
    std::string cell;
    while (pos < text.size()) {
        SheetRow row;
        row.line = line;
        std::size_t start = pos;
        FieldEnd end;
        do {
            end = ReadDelimitedField(text, pos, delimiter, cell);
            row.cells.push_back(cell);
        } while (end == FieldEnd::kSeparator);
        line += static_cast<uint32_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                 text.begin() + static_cast<std::ptrdiff_t>(pos),
                                                 '\n'));
        if (end == FieldEnd::kMalformed) {
            sheet.status = GoodsSheet::Status::kBadQuoting;
            sheet.badLine = row.line;
            return sheet;
        }
        bool empty = std::all_of(row.cells.begin(), row.cells.end(),
                                 [](const std::string& c) { return Trimmed(c).empty(); });
        if (!haveHeader) {
            if (empty) continue;
            for (const std::string& name : row.cells) sheet.header.emplace_back(Trimmed(name));
            haveHeader = true;
        } else if (!empty) {
            // Cells keep their spaces here, unlike the header's, and their number is not compared
            // with the header's.
            sheet.rows.push_back(std::move(row));
        }
    }
    if (!haveHeader) sheet.status = GoodsSheet::Status::kNoHeader;
    return sheet;
}
