// The text of a settings file, the till's "Kolvaro" and the goods import's column list "Load.os"
// alike: one entry per line, key "=" value, each line ended by CR LF (a lone CR or LF stays in
// the line). A line whose first "=" or ";" is a ";" is a comment, kept as the key ";" with the
// text after it; a line with neither, or with an empty key, holds no entry; a 0 byte ends its
// line's text. Duplicate keys are all kept, in file order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SettingsEntry {
    std::string key;
    std::string value;
};

// The entries of the text in file order, in time proportional to its length.
std::vector<SettingsEntry> ReadSettingsText(std::string_view text);
