/*
 * Walks the text once, cuts it at each CR LF and has every non-empty line split at its first "="
 * or ";" into an entry.
 */
#include "foundation/settings_text.h"

namespace {

void AddLine(std::string_view line, std::vector<SettingsEntry>& entries) {
    line = line.substr(0, line.find('\0'));
    std::size_t mark = line.find_first_of("=;");
    if (mark == std::string_view::npos) return;
    SettingsEntry entry;
    if (line[mark] == ';') {
        entry.key = ";";
    } else {
        if (mark == 0) return;  // an empty key
        // Only the first mark splits: "a=b;c" gives key "a" and value "b;c".
        entry.key = line.substr(0, mark);
    }
    entry.value = line.substr(mark + 1);
    entries.push_back(std::move(entry));
}

}  // namespace

std::vector<SettingsEntry> ReadSettingsText(std::string_view text) {
    std::vector<SettingsEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) AddLine(text.substr(start, end - start), entries);
        // A last line without CR LF puts `start` past the size, which ends the loop.
        start = end + 2;
    }
    return entries;
}
