/*
 * Turns a settings-style list into columns, one per entry, keeping the key as written and the low
 * 16 bits of its number as a signed code: 65535 becomes -1.
 */
#include "office/column_list.h"

#include "foundation/number_text.h"
#include "foundation/settings_text.h"
#include "office/output_file.h"

int ReadColumnListFile(const std::string& path, std::vector<ListColumn>& columns) {
    columns.clear();
    std::string text;
    if (int error = ReadWholeFile(path, text)) return error;
    for (const SettingsEntry& entry : ReadSettingsText(text)) {
        // The till reads the code as a 16-bit number.
        auto code = static_cast<int16_t>(TextToInt(entry.value.c_str()) & 0xFFFF);
        columns.push_back(ListColumn{entry.key, code});
    }
    return 0;
}
