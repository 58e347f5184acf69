#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "platform/directories.h"

namespace platform {
namespace {

constexpr mode_t kFileMode = 0600;

int64_t g_writeBudget = -1;
std::string g_programPath;

Fault g_fault = Fault::kNone;
int64_t g_faultStep = 0;
int64_t g_steps = 0;
std::string g_stepKinds;

int LastError() {
    return ErrorFromErrno(errno);
}

[[noreturn]] void Crash() {
    ::kill(::getpid(), SIGKILL);
    ::_exit(137);
}

// Counts one step that changes a file. A crash fault kills the process here; a failing step
// returns its error code; otherwise 0.
int TakeStep(char kind) {
    ++g_steps;
    if (g_stepKinds.size() < (1u << 20)) g_stepKinds.push_back(kind);
    if (g_steps != g_faultStep) return kErrorNone;
    switch (g_fault) {
        case Fault::kCrash:
        case Fault::kTornCrash:
            Crash();
        case Fault::kFailOnce:
            return kErrorHardwareIo;
        default:
            return kErrorNone;
    }
}

bool TornAtThisStep() {
    return g_fault == Fault::kTornCrash && g_steps + 1 == g_faultStep;
}

bool DiskFull() {
    return g_fault == Fault::kDiskFull && g_steps >= g_faultStep;
}

// On a full disk only the space that truncations have freed since it filled can be taken again.
int64_t g_freed = 0;

// The bytes a write at the current position may put down on a full disk: those inside the file,
// and past its end as many as have been freed (which they then take).
uint32_t RoomOnFullDisk(int fd, uint32_t count) {
    struct stat info {};
    off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (::fstat(fd, &info) != 0 || position < 0) return 0;
    int64_t inside = position < info.st_size ? info.st_size - position : 0;
    if (inside >= count) return count;
    int64_t beyond = static_cast<int64_t>(count) - inside;
    if (beyond > g_freed) beyond = g_freed;
    g_freed -= beyond;
    return static_cast<uint32_t>(inside + beyond);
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
    if (flags & O_CREAT) {
        if (int error = TakeStep('c')) return error;
        if (DiskFull() && !FileExists(path)) return kErrorDiskFull;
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
    int fd = static_cast<int>(handle);
    if (TornAtThisStep()) {
        ++g_steps;
        g_stepKinds.push_back('w');
        if (count / 2 > 0 && ::write(fd, p, count / 2) < 0) Crash();
        Crash();
    }
    if (int error = TakeStep('w')) return error;
    uint32_t allowed = count;
    if (g_writeBudget >= 0 && g_writeBudget < count) allowed = static_cast<uint32_t>(g_writeBudget);
    if (DiskFull()) allowed = RoomOnFullDisk(fd, allowed);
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

int ReadFileAt(FileHandle handle, uint64_t offset, void* buffer, uint32_t count, uint32_t& done) {
    done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::pread(static_cast<int>(handle), p + done, count - done,
                            static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return kErrorNone;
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

int FileIdentity(FileHandle handle, uint64_t& device, uint64_t& file) {
    device = file = 0;
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0) return LastError();
    device = static_cast<uint64_t>(info.st_dev);
    file = static_cast<uint64_t>(info.st_ino);
    return kErrorNone;
}

int TruncateFile(FileHandle handle, uint32_t size) {
    if (int error = TakeStep('t')) return error;
    if (DiskFull()) {
        uint32_t length = 0;
        if (FileLength(handle, length) != 0) return LastError();
        if (size > length && size - length > g_freed) return kErrorDiskFull;
        g_freed -= static_cast<int64_t>(size) - length;
    }
    if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) != 0) return LastError();
    uint32_t position;
    return SeekFile(handle, 0, size, position);
}

int SyncFile(FileHandle handle) {
    if (int error = TakeStep('s')) return error;
    return ::fdatasync(static_cast<int>(handle)) == 0 ? kErrorNone : LastError();
}

int SyncDirectoryOf(const std::string& path) {
    if (int error = TakeStep('d')) return error;
    return SyncDirectory(DirectoryOf(path));
}

int RenameFile(const std::string& from, const std::string& to) {
    if (int error = TakeStep('r')) return error;
    return ::rename(from.c_str(), to.c_str()) == 0 ? kErrorNone : LastError();
}

int ReplaceFile(const std::string& from, const std::string& to) {
    if (int error = RenameFile(from, to)) return error;
    return SyncDirectoryOf(to);
}

namespace {

// `prefix` and six random letters and digits.
std::string WithRandomTail(const std::string& prefix) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(source)];
    return name;
}

}  // namespace

int CreateUniqueFile(const std::string& prefix, FileHandle& handle, std::string& path) {
    handle = kNoFile;
    if (int error = TakeStep('c')) return error;
    if (DiskFull()) return kErrorDiskFull;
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

int LinkUnique(const std::string& from, const std::string& prefix, std::string& path) {
    if (int error = TakeStep('l')) return error;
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

int RemoveFile(const std::string& path) {
    if (int error = TakeStep('u')) return error;
    // Only a regular file's own mode is changed: chmod would follow a link to its target.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
    return ::unlink(path.c_str()) == 0 ? kErrorNone : LastError();
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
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

int LockDirectory(const std::string& path, FileHandle& handle) {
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

void SetFault(Fault fault, int64_t step) {
    g_fault = fault;
    g_faultStep = fault == Fault::kNone ? 0 : step;
    g_steps = 0;
    g_stepKinds.clear();
    g_freed = 0;
}

int64_t FaultSteps() {
    return g_steps;
}

const std::string& FaultStepKinds() {
    return g_stepKinds;
}

void SetProgramPath(const std::string& path) {
    g_programPath = path;
}

}  // namespace platform
