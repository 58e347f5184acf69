/*
 * Turns barcode entries into the index's text and finds codes in it again by searching that text
 * directly, with no table built in memory. Sorting serves to bring equal codes together; the
 * lookup does not rely on the order. FindBarcode reads the whole file anew each time, so a
 * rewritten index counts from the next lookup on.
 */
#include "app/barcode_index.h"

#include <algorithm>
#include <cstdio>

#include "db/database.h"
#include "foundation/system_path.h"
#include "platform/file.h"

namespace {

std::string Trimmed(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end + 1 - begin);
}

// The empty text is refused separately, because all_of is true for an empty range.
bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string BarcodeIndexText(std::vector<BarcodeEntry> entries) {
    for (BarcodeEntry& entry : entries) entry.code = Trimmed(entry.code);
    std::erase_if(entries, [](const BarcodeEntry& e) { return !AllDigits(e.code); });
    // Stable, so that of several entries with one code the first given stays in front and the loop
    // below skips the others. Codes compare as text: "10" comes before "9".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BarcodeEntry& a, const BarcodeEntry& b) { return a.code < b.code; });
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && entries[i].code == entries[i - 1].code) continue;
        char id[16];
        std::snprintf(id, sizeof id, "%d", entries[i].goodsId);
        text += entries[i].code + "=" + id + "\r\n";
    }
    return text;
}

std::optional<int32_t> FindInBarcodeIndex(const std::string& text, const std::string& code) {
    if (!AllDigits(code)) return std::nullopt;
    const std::string key = code + "=";
    // The newline in front keeps "123" from matching the tail of "9123=", and the "=" keeps it
    // from matching "1234=". The first line has no newline before it, hence the separate compare.
    std::size_t at = text.compare(0, key.size(), key) == 0 ? 0 : text.find("\n" + key);
    if (at == std::string::npos) return std::nullopt;
    // Steps over the newline that find stopped at. In "12=5\r\n34=7\r\n" the code "34" is found at
    // 5, so its line starts at 6 and its value at 9.
    if (at > 0) ++at;
    std::size_t value = at + key.size();
    std::size_t end = text.find('\r', value);
    std::string number = text.substr(value, end == std::string::npos ? end : end - value);
    int32_t id = 0;
    if (std::sscanf(number.c_str(), "%d", &id) != 1) return std::nullopt;
    return id;
}

bool BarcodeIndexPath(TDatabase* database, TString& path) {
    DATABASE_API* api = database ? database->GetApi() : nullptr;
    return api && api->SideFilePath(TString(kBarcodeIndexFile), path) == 1;
}

bool HasBarcodeIndex(TDatabase* database) {
    TString path;
    platform::File file;
    return BarcodeIndexPath(database, path) &&
           file.Open(SystemPath(path), platform::kAccessRead, platform::kOpenExisting,
                     platform::kShareRead) == 0;
}

std::optional<int32_t> FindBarcode(TDatabase* database, const std::string& code) {
    TString path;
    platform::File file;
    std::string text;
    if (!BarcodeIndexPath(database, path) ||
        file.Open(SystemPath(path), platform::kAccessRead, platform::kOpenExisting,
                  platform::kShareRead) != 0 ||
        file.ReadToEnd(text) != 0)
        return std::nullopt;
    return FindInBarcodeIndex(text, code);
}
