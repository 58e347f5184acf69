#include "storage/paths.h"

#include "platform/files.h"

namespace {

constexpr const char* kParentDirectory = "FlashDisk";
constexpr const char* kStoreName = "brelmot_db";

TString EnsureStoreDirectory() {
    platform::MakeDirectory(StoreParentDirectory().CStr());
    TString dir = StoreDirectory();
    platform::MakeDirectory(dir.CStr());
    char separator = platform::kPathSeparator;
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

TString StoreDirectory() {
    TString dir(kParentDirectory);
    char separator = platform::kPathSeparator;
    dir.Append(&separator, 1);
    dir.Append(kStoreName);
    return dir;
}

TString StoreParentDirectory() {
    return TString(kParentDirectory);
}
