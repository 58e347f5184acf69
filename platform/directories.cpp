#include "platform/directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace platform {

int ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return ErrorFromErrno(errno);
    int result = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            result = ErrorFromErrno(errno);
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        DirectoryEntry found;
        found.name = entry->d_name;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(info.st_mode)) found.kind = EntryKind::kFile;
            if (S_ISDIR(info.st_mode)) found.kind = EntryKind::kDirectory;
        }
        entries.push_back(std::move(found));
    }
    ::closedir(dir);
    if (result != 0) entries.clear();
    return result;
}

int RemoveDirectory(const std::string& path) {
    return ::rmdir(path.c_str()) == 0 ? 0 : ErrorFromErrno(errno);
}

int SyncDirectory(const std::string& path) {
    int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return ErrorFromErrno(errno);
    int result = ::fsync(dir) == 0 ? 0 : ErrorFromErrno(errno);
    ::close(dir);
    return result;
}

}  // namespace platform
