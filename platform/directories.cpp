/*
 * Passes directory work on to the file system in use, and clears temporary files by the start of
 * their names.
 */
#include "platform/directories.h"

#include "platform/file_system.h"
#include "platform/files.h"

namespace platform {

int ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    return FileSystemInUse().ListDirectory(path, entries);
}

int RemoveDirectory(const std::string& path) {
    return FileSystemInUse().RemoveDirectory(path);
}

int SyncDirectory(const std::string& path) {
    return FileSystemInUse().SyncDirectory(path);
}

void RemoveLeftovers(const std::string& prefix) {
    std::string::size_type slash = prefix.rfind(kPathSeparator);
    std::string dir = DirectoryOf(prefix);
    // For the prefix d/save.tmp this is save.tmp, so d/save.tmpA1 is removed. The prefix must not
    // end in the separator: an empty start matches each name in the directory.
    std::string start = slash == std::string::npos ? prefix : prefix.substr(slash + 1);
    std::vector<DirectoryEntry> entries;
    if (ListDirectory(dir, entries) != 0) return;
    for (const DirectoryEntry& entry : entries) {
        if (entry.name.compare(0, start.size(), start) == 0)
            RemoveFile(dir + kPathSeparator + entry.name);
    }
}

}  // namespace platform
