// The checksum of the settings file, so that a start tells a settings file the till wrote from one
// that was cut or changed on the disk (an empty file would reset the totals and the password). It
// lies in a side file beside it, "<name>.crc.$$$" next to "<name>.$$$": entries of eight bytes,
// each the CRC-32C (foundation/crc32c.h) of one whole content of the settings file and that
// content's length, four bytes each, least significant first. The settings file is sound when its
// bytes match an entry.
//
// No crash, power cut or failed write leaves a good settings file failing its checksum:
// - A save alone (TSettings::Save) replaces the settings file by a rename, and the side file
//   cannot change in the same step. So the side file is replaced first, by a rename of its own
//   flushed with its directory, and it holds the checksum of the new content and that of the
//   content on disk; then the settings file is renamed over. Whichever rename a crash stops, the
//   file on disk matches an entry. The entry of the older content stays until the next save
//   drops it (which keeps the one of the content on disk then, and adds its own).
// - An entry is carried over only for a content on disk that matched the side file (or, with
//   no side file, one that is not empty): a save that fails never gives a damaged file a good
//   checksum.
// - A save in an operation (TSettings::Save(TOperation&)) writes both files over in place in the
//   operation's unit, which puts both back together on a rollback or after a crash; the side file
//   then holds the one new entry. A settings file that is not there yet is made by that unit, and
//   a rollback leaves it empty: the side file first gets the entry of the empty content, alone.
//
// A missing or empty side file is as none: a settings file from before its checksums were kept
// is taken as it is -- unless it is empty, which the till never writes. A side file whose length
// is no whole number of entries, or that cannot be read, is damage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tstring.h"

// The side file of the settings file at `path`.
TString SettingsChecksumPath(const TString& path);

// One entry: the checksum of a whole content and its length.
struct ContentChecksum {
    uint32_t crc = 0;
    uint32_t length = 0;
    bool operator==(const ContentChecksum&) const = default;
};
ContentChecksum ChecksumOf(const std::string& content);
// The side file's bytes for these entries.
std::string EncodeChecksums(const std::vector<ContentChecksum>& entries);

// What a start finds of the settings file at `path`.
enum class SettingsCheck {
    kSound,           // it matches its checksum, or it is from before them and not empty
    kMissing,         // there is none: a new till
    kUnread,          // it cannot be read (a folder in its place, say): not judged here
    kEmpty,           // it is empty, and the till did not write it so
    kChanged,         // its bytes are not what the till wrote (cut short, changed)
    kChecksumBroken,  // its side file is cut or cannot be read
};
SettingsCheck CheckSettingsFile(const TString& path);
// Whether the check found damage.
inline bool IsDamage(SettingsCheck check) {
    return check == SettingsCheck::kEmpty || check == SettingsCheck::kChanged ||
           check == SettingsCheck::kChecksumBroken;
}

// For a save alone of `content` over the settings file, whose content on disk is `present` (none
// when there is no file): makes the side file hold what must match from now until the save is
// over (see above), replacing it by a rename when that is not what it holds. False when it
// could not be written: the save must not go on.
bool ChecksumsBeforeSave(const TString& path, const std::optional<std::string>& present,
                         const std::string& content);
// Replaces the side file of the settings file at `path` by one that holds `entries`, alone (a new
// file flushed and renamed, the directory flushed); false when that could not be done.
bool WriteChecksums(const TString& path, const std::vector<ContentChecksum>& entries);
