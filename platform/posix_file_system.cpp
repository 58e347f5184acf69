/*
 * Carries out the file system interface with POSIX calls and turns the errno of a failed call into
 * one of the program's file error codes. Opening a file runs in stages: a descriptor is obtained,
 * Settle checks its type and sets the mode of a new file, and OpenFile then takes the flock lock
 * before it empties anything. Reads and writes loop until the whole count is moved, the file ends
 * or a call fails. The class keeps no state: a handle is the descriptor itself, and its lock lasts
 * in the kernel until the open file is closed.
 */
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/directories.h"
#include "platform/file_system.h"

namespace platform {
namespace {

// Must be asked straight after the failing call, since a close or another system call in between
// may overwrite errno.
int LastError() {
    return ErrorFromErrno(errno);
}

// Whether the folder's group may write in it: a shop's data folder, which its operators share.
bool SharedWithGroup(const std::string& folder) {
    // stat follows links, so a data folder reached through a link is judged by its target. A
    // folder that cannot be examined counts as not shared, which leads to the narrower modes.
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_IWGRP);
}

// The mode of a file the program makes at `path`: the group's as well in a folder shared with
// it, else the owner's alone (the files hold the money totals and the password).
mode_t FileModeAt(const std::string& path) {
    return SharedWithGroup(DirectoryOf(path)) ? 0660 : 0600;
}

// The same for a folder; a shared one passes its group on to what is made in it.
mode_t FolderModeAt(const std::string& path) {
    return SharedWithGroup(DirectoryOf(path)) ? 02770 : 0700;
}

// Closes `fd` and returns `error`, for a failure after an open.
int CloseFailing(int fd, int error) {
    ::close(fd);
    // The caller worked out `error` before this function ran, so whatever close leaves in errno
    // cannot replace it.
    return error;
}

// Gives a file this process has just made its mode whatever the umask, and makes sure that what
// was opened is a regular file (never a device, a pipe or a folder); the open itself did not
// wait (O_NONBLOCK), which is lifted here.
int Settle(int fd, bool made, mode_t mode) {
    // Every failure below closes `fd`, so a caller only passes the code on and must not close the
    // descriptor again.
    struct stat info {};
    if (::fstat(fd, &info) != 0) return CloseFailing(fd, LastError());
    if (!S_ISREG(info.st_mode)) return CloseFailing(fd, kErrorBadPath);
    // A umask of 027 cuts 0660 down to 0640 at the open; fchmod is not subject to the umask and
    // restores the full mode. A file that was found rather than made keeps the mode it had.
    if (made && ::fchmod(fd, mode) != 0) return CloseFailing(fd, LastError());
    // The flags are read first so that only O_NONBLOCK is dropped and the others stay as they
    // were.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return CloseFailing(fd, LastError());
    return kErrorNone;
}

// `prefix` and six random letters and digits.
std::string WithRandomTail(const std::string& prefix) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // The array holds 62 characters and a closing zero, so sizeof is 63 and the last index to draw
    // is 61; the zero is never picked.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) name += kLetters[pick(source)];
    return name;
}

// Reads until `count` bytes are in or the file ends. `call(to, n, already)` is one read of up to
// n bytes into `to`, `already` bytes having come before.
template <typename Call>
int ReadUntilFull(void* buffer, uint32_t count, uint32_t& done, Call call) {
    // `done` counts as the loop goes, so after an error it still tells how many bytes arrived
    // before it.
    done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = call(p + done, count - done, done);
        if (n < 0) {
            // A signal broke in before any byte was moved; the same read is tried again.
            if (errno == EINTR) continue;
            return LastError();
        }
        // The end of the file is not an error: asking for 100 bytes where 40 are left returns
        // kErrorNone with `done` at 40.
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return kErrorNone;
}

}  // namespace

// Several conditions share one code, so a caller cannot get the errno back from it. A value not
// listed, such as EINTR, becomes kErrorOther.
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
        // An existing file counts as denied access, so kCreateNew on a name already taken returns
        // kErrorAccessDenied.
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
        // This is what flock with LOCK_NB gives when another open holds a conflicting lock. On
        // Linux EAGAIN is the same number, so it needs no case of its own and arrives here too.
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

// `handle` stays kNoFile unless every stage succeeds: open, Settle, lock and, where asked for,
// emptying. The lock belongs to this open, so closing the handle gives it up.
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
        // kAccessReadWrite comes here, and so does any value outside the enum.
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
    // A file that is written or made is never reached through a link; any file opened is a
    // regular one, and the open never waits on a pipe.
    flags |= O_NONBLOCK;
    // A link then fails the open with ELOOP, which becomes kErrorBadPath. Only an open that reads
    // and cannot create may pass through a link; Settle still checks that its target is a regular
    // file.
    if (access != kAccessRead || (flags & O_CREAT)) flags |= O_NOFOLLOW;
    const mode_t mode = FileModeAt(path);
    bool made = false;
    int fd = -1;
    if (flags & O_CREAT) {
        // Made here, or found there: only a file this open made gets its mode.
        fd = ::open(path.c_str(), flags | O_EXCL, mode);
        made = fd >= 0;
        // For kCreateAlways and kOpenAlways a name already taken means opening what is there,
        // without O_CREAT, so `made` stays false and its mode is left alone. For kCreateNew O_EXCL
        // is among the flags, and EEXIST is the answer.
        if (fd < 0 && errno == EEXIST && !(flags & O_EXCL))
            fd = ::open(path.c_str(), flags & ~O_CREAT);
    } else {
        fd = ::open(path.c_str(), flags);
    }
    if (fd < 0) return LastError();
    // A pipe opened for reading gets this far, thanks to O_NONBLOCK, and is turned away here with
    // kErrorBadPath.
    if (int error = Settle(fd, made, mode)) return error;
    // Emptying waits until the lock is held: a file another opener holds stays whole.
    bool shared = share >= kShareDelete && share <= kShareReadWrite;
    // All four shared modes take the same LOCK_SH, so a kShareRead open and a kShareWrite open do
    // not exclude each other. kShareNone, or a value out of range, takes LOCK_EX and conflicts
    // with every other lock on the file.
    if (::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        // The code is saved before close, which may change errno.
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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return LastError();
    // Nothing was made, so the mode passed as 0 is not used.
    if (int error = Settle(fd, false, 0)) return error;
    handle = fd;
    return kErrorNone;
}

int PosixFileSystem::CreateCopy(const std::string& path, FileHandle& handle) {
    handle = kNoFile;
    const mode_t mode = FileModeAt(path);
    // O_EXCL makes the open fail if anything bears the name, a link included, so what is opened is
    // a new regular file and the open needs no O_NONBLOCK.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return LastError();
    if (int error = Settle(fd, true, mode)) return error;
    handle = fd;
    return kErrorNone;
}

int PosixFileSystem::CloseFile(FileHandle handle) {
    // An interrupted close is not repeated: Linux has already freed the descriptor by then, and a
    // second close could hit a file opened since under the same number.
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
    // One write may take only part of the data. If 40960 of 65536 bytes fit on the disk, the first
    // call can return 40960 and the next fail with ENOSPC: the result is kErrorDiskFull with
    // `done` at 40960.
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

int PosixFileSystem::WriteFileAt(FileHandle handle, uint64_t offset, const void* data,
                                 uint32_t count, uint32_t& done) {
    done = 0;
    const char* p = static_cast<const char*>(data);
    while (done < count) {
        // The offset moves on with `done`: if 30 of 50 bytes at offset 100 are written, the next
        // call writes the other 20 at 130. pwrite leaves the file's own position alone.
        ssize_t n = ::pwrite(static_cast<int>(handle), p + done, count - done,
                             static_cast<off_t>(offset + done));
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
        // `already` moves the offset past the bytes of earlier rounds, since pread does not
        // advance the position as read does.
        return ::pread(static_cast<int>(handle), to, n, static_cast<off_t>(offset + already));
    });
}

int PosixFileSystem::SeekFile(FileHandle handle, int origin, int64_t offset, uint32_t& position) {
    position = 0;
    // An origin other than 1 counts from the start. A target before the start of the file fails
    // with EINVAL, which becomes kErrorBadSeek.
    off_t result = ::lseek(static_cast<int>(handle), static_cast<off_t>(offset),
                           origin == 1 ? SEEK_CUR : SEEK_SET);
    if (result < 0) return LastError();
    // Positions are 32 bits wide for callers: 4294967295 is the last one that can be returned, and
    // one beyond it is refused rather than cut short.
    if (result > static_cast<off_t>(UINT32_MAX)) return kErrorBadSeek;
    position = static_cast<uint32_t>(result);
    return kErrorNone;
}

int PosixFileSystem::FileLength(FileHandle handle, uint32_t& length) {
    length = 0;
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0) return LastError();
    // A file of 4 GiB or more has no length that fits; `length` stays 0 and the code tells this
    // apart from an empty file.
    if (info.st_size > static_cast<off_t>(UINT32_MAX)) return kErrorBadSeek;
    length = static_cast<uint32_t>(info.st_size);
    return kErrorNone;
}

int PosixFileSystem::FileIdentity(FileHandle handle, uint64_t& device, uint64_t& file) {
    device = file = 0;
    struct stat info {};
    if (::fstat(static_cast<int>(handle), &info) != 0) return LastError();
    device = static_cast<uint64_t>(info.st_dev);
    // An inode number is unique only within its device, so the two numbers must be compared
    // together.
    file = static_cast<uint64_t>(info.st_ino);
    return kErrorNone;
}

int PosixFileSystem::TruncateFile(FileHandle handle, uint32_t size) {
    if (::ftruncate(static_cast<int>(handle), static_cast<off_t>(size)) != 0) return LastError();
    uint32_t position;
    // ftruncate leaves the position where it was. After cutting 500 bytes to 200 with the position
    // at 500, the next write would leave a gap of zeros from 200 on; the seek puts it at the new
    // end instead.
    return SeekFile(handle, 0, size, position);
}

int PosixFileSystem::SyncFile(FileHandle handle) {
    return ::fdatasync(static_cast<int>(handle)) == 0 ? kErrorNone : LastError();
}

int PosixFileSystem::SyncDirectoryOf(const std::string& path) {
    return SyncDirectory(DirectoryOf(path));
}

int PosixFileSystem::RenameFile(const std::string& from, const std::string& to) {
    // rename cannot cross file systems: EXDEV comes back as kErrorBadPath, and `to` keeps its old
    // file.
    return ::rename(from.c_str(), to.c_str()) == 0 ? kErrorNone : LastError();
}

int PosixFileSystem::CreateUniqueFile(const std::string& prefix, FileHandle& handle,
                                      std::string& path) {
    handle = kNoFile;
    // The random tail is added to the last part of the name only, so the folder of `prefix` is the
    // folder of every name tried.
    const mode_t mode = FileModeAt(prefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = WithRandomTail(prefix);
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            // Only a name already taken is worth another draw; any other failure would meet the
            // next name as well.
            if (errno == EEXIST) continue;
            return LastError();
        }
        // O_EXCL made this file, so its type needs no check. On failure it is unlinked as well as
        // closed, so no stray empty file stays behind.
        if (::fchmod(fd, mode) != 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = LastError();
            ::close(fd);
            ::unlink(name.c_str());
            return error;
        }
        handle = fd;
        path = name;
        return kErrorNone;
    }
    // After 100 taken names the caller gets the code for an existing file, kErrorAccessDenied.
    return ErrorFromErrno(EEXIST);
}

int PosixFileSystem::LinkUnique(const std::string& from, const std::string& prefix,
                                std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = WithRandomTail(prefix);
        // link never replaces an existing name, so trying it is both the test for a free name and
        // the taking of it, with no gap between the two.
        if (::link(from.c_str(), name.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return LastError();
        }
        path = name;
        return kErrorNone;
    }
    return ErrorFromErrno(EEXIST);
}

int PosixFileSystem::LinkFile(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? kErrorNone : LastError();
}

int PosixFileSystem::StampOf(const std::string& path, FileStamp& stamp) {
    stamp = FileStamp{};
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return LastError();
    // lstat looks at the link itself, so a link, like a folder, gives kErrorBadPath and an
    // all-zero stamp.
    if (!S_ISREG(info.st_mode)) return kErrorBadPath;
    stamp.size = static_cast<uint64_t>(info.st_size);
    // Widened to 64 bits before multiplying: 5 s and 20 ns become 5000000020, more than 32 bits
    // hold.
    stamp.modifiedNs =
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.device = static_cast<uint64_t>(info.st_dev);
    stamp.file = static_cast<uint64_t>(info.st_ino);
    return kErrorNone;
}

int PosixFileSystem::RemoveFile(const std::string& path) {
    // Only a regular file's own mode is changed: chmod would follow a link to its target.
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
    // The chmod above is only an attempt and its result is not looked at; the outcome of unlink
    // alone decides what is returned.
    return ::unlink(path.c_str()) == 0 ? kErrorNone : LastError();
}

bool PosixFileSystem::FileExists(const std::string& path) {
    struct stat info {};
    // Anything that bears the name counts: a folder, or a link whose target is gone. A path that
    // cannot be examined counts as absent.
    return ::lstat(path.c_str(), &info) == 0;
}

int PosixFileSystem::MakeDirectory(const std::string& path) {
    const mode_t mode = FolderModeAt(path);
    // The folder starts with the owner's rights alone and is opened to the group only by the
    // fchmod below, so it is never wider than intended.
    if (::mkdir(path.c_str(), 0700) == 0) {
        // The mode is set on the folder itself, whatever the umask; never through a link.
        int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir < 0) return LastError();
        int result = ::fchmod(dir, mode) == 0 ? kErrorNone : LastError();
        ::close(dir);
        return result;
    }
    if (errno != EEXIST) return LastError();
    // What is there must be a folder itself: a link in its place is not followed.
    return DirectoryExists(path) ? kErrorNone : ErrorFromErrno(EEXIST);
}

bool PosixFileSystem::DirectoryExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int PosixFileSystem::LockDirectory(const std::string& path, FileHandle& handle) {
    handle = kNoFile;
    // A link to the folder is followed here, so opens by either name meet at the same directory
    // and the same lock.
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
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared each round because the fstatat of the round before may have left a value;
        // at the true end LastError then gives kErrorNone.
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
        // An entry that cannot be examined, perhaps because it was removed meanwhile, is still
        // listed and keeps the default kind, as do links and devices.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(info.st_mode)) found.kind = EntryKind::kFile;
            if (S_ISDIR(info.st_mode)) found.kind = EntryKind::kDirectory;
        }
        entries.push_back(std::move(found));
    }
    ::closedir(dir);
    // A listing that broke off is dropped whole, so a caller cannot take part of the folder for
    // all of it.
    if (result != 0) entries.clear();
    return result;
}

int PosixFileSystem::RemoveDirectory(const std::string& path) {
    return ::rmdir(path.c_str()) == 0 ? kErrorNone : LastError();
}

int PosixFileSystem::SyncDirectory(const std::string& path) {
    // A directory opens for reading only, and that is enough for fsync to flush its entries.
    int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return LastError();
    int result = ::fsync(dir) == 0 ? kErrorNone : LastError();
    ::close(dir);
    return result;
}

int PosixFileSystem::Ownership(const std::string& path, FileOwnership& out) {
    out = FileOwnership{};
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return LastError();
    // The mask drops the file type bits and keeps the permissions with the set-ID and sticky bits.
    out.mode = static_cast<uint32_t>(info.st_mode & 07777);
    std::vector<char> buffer(16384);
    struct passwd user {
    }, *foundUser = nullptr;
    // pw_name points into `buffer`, so the name is copied out before the group lookup below reuses
    // the same space. An account without an entry is given by its number, such as "1000".
    if (::getpwuid_r(info.st_uid, &user, buffer.data(), buffer.size(), &foundUser) == 0 &&
        foundUser)
        out.owner = foundUser->pw_name;
    else
        out.owner = std::to_string(info.st_uid);
    struct group group {
    }, *foundGroup = nullptr;
    if (::getgrgid_r(info.st_gid, &group, buffer.data(), buffer.size(), &foundGroup) == 0 &&
        foundGroup)
        out.group = foundGroup->gr_name;
    else
        out.group = std::to_string(info.st_gid);
    return kErrorNone;
}

std::string PosixFileSystem::LockHolder(const std::string& path) {
    struct stat info {};
    // The link is followed, unlike in Ownership, because a lock is listed under the inode of the
    // file that was opened.
    if (::stat(path.c_str(), &info) != 0) return std::string();
    // /proc/locks: "1: FLOCK  ADVISORY  WRITE 1234 08:01:56789 0 EOF" -- a lock's pid and the
    // file's device (major:minor, in hex) and inode.
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pid, file;
        if (!(fields >> number >> kind)) continue;
        // A waiter's line has "->" where the kind would stand; reading once more brings the later
        // fields back into step.
        if (kind == "->") fields >> kind;  // a waiter
        if (!(fields >> advisory >> mode >> pid >> file)) continue;
        unsigned deviceMajor = 0, deviceMinor = 0;
        unsigned long long inode = 0;
        // "08:01:56789" gives major 8, minor 1 and inode 56789. A field of another shape yields
        // fewer than three values and the line is passed over.
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &deviceMajor, &deviceMinor, &inode) != 3)
            continue;
        if (inode != info.st_ino || deviceMajor != major(info.st_dev) ||
            deviceMinor != minor(info.st_dev))
            continue;
        if (pid == std::to_string(::getpid())) return "kolvaro (" + pid + ")";
        // If the process has ended or its name cannot be read, getline leaves `name` empty and the
        // bare number is returned.
        std::ifstream comm("/proc/" + pid + "/comm");
        std::string name;
        std::getline(comm, name);
        return name.empty() ? pid : name + " (" + pid + ")";
    }
    return std::string();
}

std::string PosixFileSystem::ProgramPath() {
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    // readlink writes no closing zero, so the length comes from its return value. A failure gives
    // an empty path.
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

std::string PosixFileSystem::CurrentDirectory() {
    std::vector<char> buffer(PATH_MAX + 1, '\0');
    // getcwd does end its text with a zero. A path too long for the buffer, or a folder since
    // removed, gives an empty string.
    return ::getcwd(buffer.data(), PATH_MAX) ? std::string(buffer.data()) : std::string();
}

}  // namespace platform
