#include "platform/directories.h"

#include "platform/file_system.h"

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

}  // namespace platform
