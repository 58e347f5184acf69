/*
 * Builds the paths of the store's files under a fixed relative directory and tests names before
 * they become part of one. Paths made through PathIn create the directories on the way;
 * StoreDirectory and SideFilePathOf only compose text. PathIn joins a name exactly as given, so
 * IsPlainName has to be applied by the caller.
 */
#include "storage/paths.h"

#include <cstring>

#include "platform/files.h"

namespace {

constexpr const char* kParentDirectory = "FlashDisk";
constexpr const char* kStoreName = "brelmot_db";

TString EnsureStoreDirectory() {
    // The parent comes first, since the store's directory is made inside it.
    platform::MakeDirectory(StoreParentDirectory().CStr());
    TString dir = StoreDirectory();
    platform::MakeDirectory(dir.CStr());
    char separator = platform::kPathSeparator;
    dir.Append(&separator, 1);
    return dir;
}

// With "/" as separator, table "orders" gives FlashDisk/brelmot_db/orders.$tab$.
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

TString JournalPath(const TString& database) {
    return PathIn(database, ".$jnl$");
}

TString LogPath(const TString& database) {
    return PathIn(database, ".$log$");
}

TString SideFilePathOf(const TString& name) {
    // Asked for in every operation that keeps one: the store's directory is there while its
    // database is open, so it is not made here.
    TString path = StoreDirectory();
    char separator = platform::kPathSeparator;
    path.Append(&separator, 1);
    path.Append(name);
    return path;
}

void MakeStoreDirectory() {
    EnsureStoreDirectory();
}

TString StoreDirectory() {
    TString dir(kParentDirectory);
    char separator = platform::kPathSeparator;
    dir.Append(&separator, 1);
    dir.Append(kStoreName);
    return dir;
}

bool IsPlainName(const TString& name) {
    // Two dots in a row are refused anywhere, so "a..b" fails while "a.b" passes.
    if (name.Length() == 0 || std::strstr(name.CStr(), "..")) return false;
    for (uint32_t i = 0; i < name.Length(); ++i) {
        // Unsigned, so that bytes from 0x80 up do not turn negative and count as control
        // characters.
        auto c = static_cast<unsigned char>(name.CharAt(i));
        if (c < 0x20 || c == 0x7F || c == static_cast<unsigned char>(platform::kPathSeparator))
            return false;
    }
    return true;
}

bool IsSideFileName(const TString& name) {
    constexpr const char kSide[] = ".$sid$";
    constexpr uint32_t kLength = sizeof kSide - 1;
    // The suffix has 6 characters, so ".$sid$" alone is refused and "a.$sid$" passes. The length
    // test also keeps the pointer below from starting before the name.
    return IsPlainName(name) && name.Length() > kLength &&
           std::strcmp(name.CStr() + name.Length() - kLength, kSide) == 0;
}

TString StoreParentDirectory() {
    return TString(kParentDirectory);
}
