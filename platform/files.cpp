#include "platform/files.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

int64_t g_writeBudget = -1;
std::string g_programPath;

int LastError() {
    return ErrorFromErrno(errno);
}

std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

int OpenFile(const std::string& path, int access, int creation, int share, FileHandle& handle) {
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
    int fd = ::open(path.c_str(), flags, 0644);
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

int CloseFile(FileHandle handle) {
    return ::close(static_cast<int>(handle)) == 0 ? kErrorNone : LastError();
}

int ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(static_cast<int>(handle), p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return kErrorNone;
}

int WriteFile(FileHandle handle, const void* data, uint32_t count, uint32_t& done) {
    done = 0;
    const char* p = static_cast<const char*>(data);
    uint32_t allowed = count;
    if (g_writeBudget >= 0 && g_writeBudget < count) allowed = static_cast<uint32_t>(g_writeBudget);
    while (done < allowed) {
        ssize_t n = ::write(static_cast<int>(handle), p + done, allowed - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        done += static_cast<uint32_t>(n);
    }
    if (g_writeBudget >= 0) g_writeBudget -= done;
    return done < count ? kErrorDiskFull : kErrorNone;
}

int SeekFile(FileHandle handle, int origin, int64_t offset, uint32_t& position) {
    position = 0;
    off_t result = ::lseek(static_cast<int>(handle), static_cast<off_t>(offset),
                           origin == 1 ? SEEK_CUR : SEEK_SET);
    if (result < 0) return LastError();
    if (result > static_cast<off_t>(UINT32_MAX)) return kErrorBadSeek;
    position = static_cast<uint32_t>(result);
    return kErrorNone;
}

int FileLength(FileHandle handle, uint32_t& length) {
    length = 0;
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0) return LastError();
    if (info.st_size > static_cast<off_t>(UINT32_MAX)) return kErrorBadSeek;
    length = static_cast<uint32_t>(info.st_size);
    return kErrorNone;
}

int TruncateFile(FileHandle handle, uint32_t size) {
    if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) != 0) return LastError();
    uint32_t position;
    return SeekFile(handle, 0, size, position);
}

int SyncFile(FileHandle handle) {
    return ::fsync(static_cast<int>(handle)) == 0 ? kErrorNone : LastError();
}

int ReplaceFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
    int dir = ::open(DirectoryOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return LastError();
    int result = ::fsync(dir) == 0 ? kErrorNone : LastError();
    ::close(dir);
    return result;
}

int RemoveFile(const std::string& path) {
    ::chmod(path.c_str(), 0644);
    return ::unlink(path.c_str()) == 0 ? kErrorNone : LastError();
}

int MakeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return kErrorNone;
    if (errno == EEXIST && DirectoryExists(path)) return kErrorNone;
    return LastError();
}

bool DirectoryExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ProgramPath() {
    if (!g_programPath.empty()) return g_programPath;
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    return ::getcwd(buffer.data(), PATH_MAX) ? std::string(buffer.data()) : std::string();
}

void SetWriteBudget(int64_t bytes) {
    g_writeBudget = bytes;
}

void SetProgramPath(const std::string& path) {
    g_programPath = path;
}

}  // namespace platform
