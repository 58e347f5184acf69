/*
 * Translates between the paths of files the store may write back and short names that stay right
 * when a folder moves. Both directions go through the same two name checks, so a name StoreNameOf
 * gives out is judged by the same rules in StorePathOf, given the same `kept`. The output is
 * written only on success.
 */
#include "storage/store_names.h"

#include <string_view>

#include "foundation/settings_folder.h"
#include "foundation/system_path.h"
#include "platform/files.h"
#include "storage/paths.h"

namespace {

constexpr std::string_view kStoreRoot = "store:";
constexpr std::string_view kSettingsRoot = "settings:";

// The text must be longer than the tail: ".$tab$" alone is no table.
bool EndsWith(const std::string& text, std::string_view tail) {
    return text.size() > tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The files of the store written back: the catalogue, a table, a side file, and (`kept`) a
// table's second name or the new file of a table or a side file.
bool StoreFileName(const std::string& name, bool kept) {
    if (!IsPlainName(TString(name.c_str()))) return false;
    // Looked for anywhere in the name, because more letters follow the tail, as in
    // "goods.$tab$.new-A1b2C3". A side file has no ".old-" form.
    if (kept)
        return name.find(std::string(".$tab$") + kKeptFileTail) != std::string::npos ||
               name.find(std::string(".$tab$") + kNewFileTail) != std::string::npos ||
               name.find(std::string(".$sid$") + kNewFileTail) != std::string::npos;
    return EndsWith(name, ".$tab$") || EndsWith(name, ".$db$") || EndsWith(name, ".$sid$");
}

// A settings file of the program: a plain name in its settings folder.
bool SettingsFileName(const std::string& name) {
    return IsPlainName(TString(name.c_str())) && EndsWith(name, ".$$$");
}

// The folder part and the name of `path`.
void Split(const std::string& path, std::string& folder, std::string& name) {
    // Without a separator the folder comes out empty.
    std::string::size_type slash = path.rfind(platform::kPathSeparator);
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool StoreNameOf(const TString& path, bool kept, TString& out) {
    std::string folder, name;
    Split(SystemPath(path), folder, name);
    std::string text;
    // The folder text has to match exactly, so a file in a subfolder of the store is refused.
    if (folder == SystemPath(StoreDirectory()) && StoreFileName(name, kept)) {
        text = std::string(kStoreRoot) + name;
    } else if (!kept && folder == SettingsFolder() && SettingsFileName(name)) {
        text = std::string(kSettingsRoot) + name;
    } else {
        return false;
    }
    out = TString();
    out.Append(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

bool StorePathOf(const std::string& name, bool kept, TString& out) {
    std::string path;
    if (name.compare(0, kStoreRoot.size(), kStoreRoot) == 0) {
        std::string file = name.substr(kStoreRoot.size());
        if (!StoreFileName(file, kept)) return false;
        path = SystemPath(StoreDirectory()) + platform::kPathSeparator + file;
    } else if (name.compare(0, kSettingsRoot.size(), kSettingsRoot) == 0) {
        std::string file = name.substr(kSettingsRoot.size());
        // Settings files have no second name or new file, so `kept` refuses them.
        if (kept || !SettingsFileName(file)) return false;
        path = SettingsFolder() + platform::kPathSeparator + file;
    } else {
        // A whole path has to pass the same test as a path being named; the name it yields is not
        // needed, and the path is kept as it was written.
        TString whole(name.c_str()), named;
        if (!StoreNameOf(whole, kept, named)) return false;
        path = name;
    }
    out = TString();
    out.Append(path.data(), static_cast<uint32_t>(path.size()));
    return true;
}
