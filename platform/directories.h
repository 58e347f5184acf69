// Directories as a whole: what a directory holds, removing an empty one, and flushing its entries
// to the disk. The start-up backup uses them to make, count and remove its dated folders.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class EntryKind { kFile, kDirectory, kOther };

struct DirectoryEntry {
    std::string name;
    // A symbolic link is kOther, whatever it points to, so that nothing follows it.
    EntryKind kind = EntryKind::kOther;
};

// The entries of `path` without "." and "..", in no particular order. Returns 0 or a file error
// code (entries then empty).
int ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);
// Removes an empty directory; returns 0 or a file error code.
int RemoveDirectory(const std::string& path);
// Flushes the directory's entries (files made, renamed or removed in it) to the disk.
int SyncDirectory(const std::string& path);
// Removes the files whose names begin with `prefix` (a path and the start of a name): temporary
// files that a save stopped by a crash left behind.
void RemoveLeftovers(const std::string& prefix);

}  // namespace platform
