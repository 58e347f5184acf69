#include "storage/paths.h"

#include "platform/files.h"

namespace {

constexpr const char* kParentDirectory = "FlashDisk";
constexpr const char* kStoreName = "brelmot_db";

TString EnsureStoreDirectory() {
    TString dir(kParentDirectory);
    platform::MakeDirectory(dir.CStr());
    char separator = platform::kPathSeparator;
    dir.Append(&separator, 1);
    dir.Append(kStoreName);
    platform::MakeDirectory(dir.CStr());
    dir.Append(&separator, 1);
    return dir;
}

TString PathIn(const TString& name, const char* extension) {
    TString path = EnsureStoreDirectory();
    path.Append(name);
    path.Append(extension);
    return path;
}

}  // namespace

TString TablePath(const TString& table) {
    return PathIn(table, ".$tab$");
}

TString CataloguePath(const TString& database) {
    return PathIn(database, ".$db$");
}
