/*
 * Writes a local date and time as a name stem and reads such a stem back. Reading gathers the
 * parts, checks their ranges, then writes them again and compares the two texts. The writer
 * therefore decides which spellings are accepted, and a change to its format changes the reader's
 * rules too.
 */
#include "foundation/export_stem.h"

#include <cstdio>

TString ExportStemText(const TDateTimeParts& t) {
    char text[64];
    if (t.year == 1970 && t.month == 1 && t.day == 1) {
        std::snprintf(text, sizeof text, "_%u.%u.%u", t.hour, t.minute, t.second);
    } else {
        std::snprintf(text, sizeof text, "%02u.%02u.%u_%u.%u.%u", t.day, t.month, t.year, t.hour,
                      t.minute, t.second);
    }
    return TString(text);
}

TString ExportFileStem(uint32_t moment) {
    TDateTimeParts t;
    SecondsToLocalTime(moment, t);
    return ExportStemText(t);
}

namespace {

// Reads up to five digits followed by `end` (passed), or by the text's end when `end` is 0.
bool ReadPart(std::string_view text, std::size_t& pos, char end, uint16_t& value) {
    std::size_t start = pos;
    uint32_t number = 0;
    // Five digits make at most 99999, so the sum cannot overflow; 65536 to 99999 are refused
    // before the cast to 16 bits could wrap them.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 5)
        number = number * 10 + static_cast<uint32_t>(text[pos++] - '0');
    if (pos == start || number > 65535) return false;
    if (end != '\0') {
        if (pos == text.size() || text[pos] != end) return false;
        ++pos;
    } else if (pos != text.size()) {
        return false;
    }
    value = static_cast<uint16_t>(number);
    return true;
}

}  // namespace

bool ReadExportStem(std::string_view text, TDateTimeParts& time) {
    TDateTimeParts t;
    std::size_t pos = 0;
    if (!text.empty() && text.front() == '_') {
        t.year = 1970;
        t.month = 1;
        t.day = 1;
        pos = 1;
    } else if (!ReadPart(text, pos, '.', t.day) || !ReadPart(text, pos, '.', t.month) ||
               !ReadPart(text, pos, '_', t.year)) {
        return false;
    }
    if (!ReadPart(text, pos, '.', t.hour) || !ReadPart(text, pos, '.', t.minute) ||
        !ReadPart(text, pos, '\0', t.second))
        return false;
    // The month is tested first, so DaysInMonth is only asked about months 1 to 12.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.month, t.year) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    // Only the till's own spelling: no leading zeros where it writes none, two-digit day and
    // month, and no date part on 1 January 1970.
    TString again = ExportStemText(t);
    // "5.11.2005_9.5.7" passes the range checks but is written again as "05.11.2005_9.5.7", so it
    // is refused.
    if (std::string_view(again.CStr(), again.Length()) != text) return false;
    time = t;
    return true;
}
