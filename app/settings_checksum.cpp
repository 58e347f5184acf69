/*
 * Compares the CRC-32C and length of a settings file's bytes with the entries of its side file,
 * and replaces that side file ahead of a save. The check and the save both decode it through
 * ReadChecksums, so they see a missing, empty or cut one alike. ChecksumsBeforeSave has to succeed
 * before the settings file is replaced: it works out the entries, and WriteChecksums puts them on
 * the disk. Nothing is remembered between calls; each one reads the files again.
 */
#include "app/settings_checksum.h"

#include <algorithm>
#include <cstring>

#include "foundation/crc32c.h"
#include "foundation/system_path.h"
#include "platform/directories.h"
#include "platform/file.h"
#include "platform/files.h"

namespace {

constexpr uint32_t kEntrySize = 8;
constexpr const char kSettingsTail[] = ".$$$";
constexpr std::size_t kSettingsTailSize = sizeof kSettingsTail - 1;

// What the side file holds.
enum class Side { kNone, kRead, kBroken };

// Fills `entries` only for kRead and leaves it empty otherwise. A side file of 16 bytes gives two
// entries; one of 12 is kBroken, with none of it used.
Side ReadChecksums(const TString& path, std::vector<ContentChecksum>& entries) {
    entries.clear();
    platform::File file;
    int error = file.Open(SystemPath(SettingsChecksumPath(path)), platform::kAccessRead,
                          platform::kOpenExisting, platform::kShareReadWrite);
    if (error == platform::kErrorNotFound) return Side::kNone;
    std::string bytes;
    if (error != 0 || file.ReadToEnd(bytes) != 0) return Side::kBroken;
    if (bytes.empty()) return Side::kNone;
    if (bytes.size() % kEntrySize != 0) return Side::kBroken;
    for (std::size_t at = 0; at < bytes.size(); at += kEntrySize)
        entries.push_back({GetCrc32c(&bytes[at]), GetCrc32c(&bytes[at + 4])});
    return Side::kRead;
}

bool Holds(const std::vector<ContentChecksum>& entries, const ContentChecksum& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

}  // namespace

TString SettingsChecksumPath(const TString& path) {
    std::string name = SystemPath(path);
    // "Kolvaro.$$$" becomes "Kolvaro.crc.$$$"; a name without the tail is kept whole and gets both
    // endings.
    if (name.size() >= kSettingsTailSize &&
        name.compare(name.size() - kSettingsTailSize, kSettingsTailSize, kSettingsTail) == 0)
        name.resize(name.size() - kSettingsTailSize);
    name += ".crc";
    name += kSettingsTail;
    TString side;
    side.Append(name.data(), static_cast<uint32_t>(name.size()));
    return side;
}

ContentChecksum ChecksumOf(const std::string& content) {
    return {Crc32c(content.data(), content.size()), static_cast<uint32_t>(content.size())};
}

std::string EncodeChecksums(const std::vector<ContentChecksum>& entries) {
    std::string bytes(entries.size() * kEntrySize, '\0');
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PutCrc32c(&bytes[i * kEntrySize], entries[i].crc);
        PutCrc32c(&bytes[i * kEntrySize + 4], entries[i].length);
    }
    return bytes;
}

SettingsCheck CheckSettingsFile(const TString& path) {
    platform::File file;
    int error = file.Open(SystemPath(path), platform::kAccessRead, platform::kOpenExisting,
                          platform::kShareReadWrite);
    if (error == platform::kErrorNotFound) return SettingsCheck::kMissing;
    std::string bytes;
    if (error != 0 || file.ReadToEnd(bytes) != 0) return SettingsCheck::kUnread;
    std::vector<ContentChecksum> entries;
    switch (ReadChecksums(path, entries)) {
        case Side::kNone:
            return bytes.empty() ? SettingsCheck::kEmpty : SettingsCheck::kSound;
        case Side::kBroken:
            return SettingsCheck::kChecksumBroken;
        case Side::kRead:
            break;
    }
    // The match is tried before emptiness, so an empty settings file is sound when the side file
    // holds the entry of the empty content.
    if (Holds(entries, ChecksumOf(bytes))) return SettingsCheck::kSound;
    return bytes.empty() ? SettingsCheck::kEmpty : SettingsCheck::kChanged;
}

bool ChecksumsBeforeSave(const TString& path, const std::optional<std::string>& present,
                         const std::string& content) {
    // What a save stopped by a crash left, even when the side file stays as it is.
    platform::RemoveLeftovers(SystemPath(SettingsChecksumPath(path)) + ".new");
    std::vector<ContentChecksum> entries;
    const Side side = ReadChecksums(path, entries);
    std::vector<ContentChecksum> next{ChecksumOf(content)};
    // With A on disk, B to be saved and a side file of A and Z, `next` becomes B, A and Z is
    // dropped. If A does not match the side file, only B is listed. Saving A over itself gives one
    // entry, not two.
    if (present) {
        const ContentChecksum now = ChecksumOf(*present);
        bool good =
            side == Side::kNone ? !present->empty() : side == Side::kRead && Holds(entries, now);
        if (good && !(now == next[0])) next.push_back(now);
    }
    // The comparison depends on order, the new content's entry being first; an equal list spares
    // the write.
    if (side == Side::kRead && entries == next) return true;
    return WriteChecksums(path, next);
}

bool WriteChecksums(const TString& path, const std::vector<ContentChecksum>& entries) {
    const std::string side = SystemPath(SettingsChecksumPath(path));
    platform::RemoveLeftovers(side + ".new");  // what a save stopped by a crash left
    platform::File out;
    if (out.CreateUnique(side + ".new-")) return false;
    const std::string temporary = out.Path();
    // Flushed before the rename, so that the side file's name never points to bytes that a power
    // cut could still lose.
    bool written = out.Write(EncodeChecksums(entries)) == 0 && out.Sync() == 0;
    out.Close();
    // On failure the earlier side file stays in place and only the temporary one is removed.
    if (!written || platform::RenameFile(temporary, side) != 0) {
        platform::RemoveFile(temporary);
        return false;
    }
    // The settings file is renamed over only once this one is on the disk.
    return platform::SyncDirectoryOf(side) == 0;
}
