#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "platform/directories.h"
#include "platform/file_system.h"

namespace platform {
namespace {

constexpr mode_t kFileMode = 0600;

int LastError() {
    return ErrorFromErrno(errno);
}

// `prefix` and six random letters and digits.
std::string WithRandomTail(const std::string& prefix) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(source)];
    return name;
}

// Reads until `count` bytes are in or the file ends. `call(to, n, already)` is one read of up to
// n bytes into `to`, `already` bytes having come before.
template <typename Call>
int ReadUntilFull(void* buffer, uint32_t count, uint32_t& done, Call call) {
    done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = call(p + done, count - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return kErrorNone;
}

}  // namespace

int ErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return kErrorNone;
        case ENOENT:
        case EBADF:
            return kErrorNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EXDEV:
        case ENODEV:
        case ENXIO:
            return kErrorBadPath;
        case EMFILE:
        case ENFILE:
            return kErrorTooManyOpen;
        case EACCES:
        case EPERM:
        case EROFS:
        case EEXIST:
        case EBUSY:
        case ETXTBSY:
        case EISDIR:
            return kErrorAccessDenied;
        case ENOEXEC:
            return kErrorInvalidFile;
        case ENOTEMPTY:
            return kErrorCannotRemoveDir;
        case ESPIPE:
        case EINVAL:
        case EOVERFLOW:
            return kErrorBadSeek;
        case EIO:
            return kErrorHardwareIo;
        case EWOULDBLOCK:
            return kErrorSharingViolation;
        case ENOLCK:
        case EDEADLK:
            return kErrorLockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kErrorDiskFull;
        default:
            return kErrorOther;
    }
}

int PosixFileSystem::OpenFile(const std::string& path, int access, int creation, int share,
                              FileHandle& handle) {
    handle = kNoFile;
    int flags = O_CLOEXEC;
    switch (access) {
        case kAccessRead:
            flags |= O_RDONLY;
            break;
        case kAccessWrite:
            flags |= O_WRONLY;
            break;
        default:
            flags |= O_RDWR;
            break;
    }
    bool truncate = false;
    switch (creation) {
        case kCreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case kCreateAlways:
            flags |= O_CREAT;
            truncate = true;
            break;
        case kOpenExisting:
            break;
        case kOpenAlways:
            flags |= O_CREAT;
            break;
        case kTruncateExisting:
            truncate = true;
            break;
        default:  // not a disposition: an invalid argument, as EINVAL gives
            return kErrorBadSeek;
    }
    int fd = ::open(path.c_str(), flags, kFileMode);
    if (fd < 0) return LastError();
    // Emptying waits until the lock is held: a file another opener holds stays whole.
    bool shared = share >= kShareDelete && share <= kShareReadWrite;
    if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        int error = LastError();
        ::close(fd);
        return error;
    }
    if (truncate && ::ftruncate(fd, 0) != 0) {
        int error = LastError();
        ::close(fd);
        return error;
    }
    handle = fd;
    return kErrorNone;
}

int PosixFileSystem::OpenToCopy(const std::string& path, FileHandle& handle) {
    handle = kNoFile;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return LastError();
    handle = fd;
    return kErrorNone;
}

int PosixFileSystem::CreateCopy(const std::string& path, FileHandle& handle) {
    handle = kNoFile;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0) return LastError();
    handle = fd;
    return kErrorNone;
}

int PosixFileSystem::CloseFile(FileHandle handle) {
    return ::close(static_cast<int>(handle)) == 0 ? kErrorNone : LastError();
}

int PosixFileSystem::ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t& done) {
    return ReadUntilFull(buffer, count, done, [&](char* to, uint32_t n, uint32_t) {
        return ::read(static_cast<int>(handle), to, n);
    });
}

int PosixFileSystem::WriteFile(FileHandle handle, const void* data, uint32_t count,
                               uint32_t& done) {
    done = 0;
    const char* p = static_cast<const char*>(data);
    while (done < count) {
        ssize_t n = ::write(static_cast<int>(handle), p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        done += static_cast<uint32_t>(n);
    }
    return kErrorNone;
}

int PosixFileSystem::ReadFileAt(FileHandle handle, uint64_t offset, void* buffer, uint32_t count,
                                uint32_t& done) {
    return ReadUntilFull(buffer, count, done, [&](char* to, uint32_t n, uint32_t already) {
        return ::pread(static_cast<int>(handle), to, n, static_cast<off_t>(offset + already));
    });
}

int PosixFileSystem::SeekFile(FileHandle handle, int origin, int64_t offset, uint32_t& position) {
    position = 0;
    off_t result = ::lseek(static_cast<int>(handle), static_cast<off_t>(offset),
                           origin == 1 ? SEEK_CUR : SEEK_SET);
    if (result < 0) return LastError();
    if (result > static_cast<off_t>(UINT32_MAX)) return kErrorBadSeek;
    position = static_cast<uint32_t>(result);
    return kErrorNone;
}

int PosixFileSystem::FileLength(FileHandle handle, uint32_t& length) {
    length = 0;
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0) return LastError();
    if (info.st_size > static_cast<off_t>(UINT32_MAX)) return kErrorBadSeek;
    length = static_cast<uint32_t>(info.st_size);
    return kErrorNone;
}

int PosixFileSystem::FileIdentity(FileHandle handle, uint64_t& device, uint64_t& file) {
    device = file = 0;
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0) return LastError();
    device = static_cast<uint64_t>(info.st_dev);
    file = static_cast<uint64_t>(info.st_ino);
    return kErrorNone;
}

int PosixFileSystem::TruncateFile(FileHandle handle, uint32_t size) {
    if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) != 0) return LastError();
    uint32_t position;
    return SeekFile(handle, 0, size, position);
}

int PosixFileSystem::SyncFile(FileHandle handle) {
    return ::fdatasync(static_cast<int>(handle)) == 0 ? kErrorNone : LastError();
}

int PosixFileSystem::SyncDirectoryOf(const std::string& path) {
    return SyncDirectory(DirectoryOf(path));
}

int PosixFileSystem::RenameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? kErrorNone : LastError();
}

int PosixFileSystem::CreateUniqueFile(const std::string& prefix, FileHandle& handle,
                                      std::string& path) {
    handle = kNoFile;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = WithRandomTail(prefix);
        int fd =
            ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return LastError();
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = LastError();
            ::close(fd);
            ::unlink(name.c_str());
            return error;
        }
        handle = fd;
        path = name;
        return kErrorNone;
    }
    return ErrorFromErrno(EEXIST);
}

int PosixFileSystem::LinkUnique(const std::string& from, const std::string& prefix,
                                std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = WithRandomTail(prefix);
        if (::link(from.c_str(), name.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return LastError();
        }
        path = name;
        return kErrorNone;
    }
    return ErrorFromErrno(EEXIST);
}

int PosixFileSystem::RemoveFile(const std::string& path) {
    // Only a regular file's own mode is changed: chmod would follow a link to its target.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
    return ::unlink(path.c_str()) == 0 ? kErrorNone : LastError();
}

bool PosixFileSystem::FileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

int PosixFileSystem::MakeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return kErrorNone;
    if (errno == EEXIST && DirectoryExists(path)) return kErrorNone;
    return LastError();
}

bool PosixFileSystem::DirectoryExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int PosixFileSystem::LockDirectory(const std::string& path, FileHandle& handle) {
    handle = kNoFile;
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = LastError();
        ::close(fd);
        return error;
    }
    handle = fd;
    return kErrorNone;
}

int PosixFileSystem::ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return LastError();
    int result = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            result = LastError();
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

int PosixFileSystem::RemoveDirectory(const std::string& path) {
    return ::rmdir(path.c_str()) == 0 ? kErrorNone : LastError();
}

int PosixFileSystem::SyncDirectory(const std::string& path) {
    int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return LastError();
    int result = ::fsync(dir) == 0 ? kErrorNone : LastError();
    ::close(dir);
    return result;
}

std::string PosixFileSystem::ProgramPath() {
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string PosixFileSystem::CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    return ::getcwd(buffer.data(), PATH_MAX) ? std::string(buffer.data()) : std::string();
}

}  // namespace platform
