// The operating system's files, behind one seam. Every failure comes back as one of the till's
// file error codes (FileError below); errno is mapped in one place, ErrorFromErrno.
//
// Sharing is emulated with flock(): an exclusive open holds LOCK_EX, the shared modes LOCK_SH,
// both non-blocking, so an open that meets a conflicting lock fails with kErrorSharingViolation.
// Locks belong to the open file, so two opens in one process meet each other's locks too.
//
// What the program makes is the owner's alone (files 0600, folders 0700): the files hold the
// till's money and password. In a folder whose group may write (a shop's data folder, which its
// operators share), files are the group's too (0660) and folders pass their group on (2770).
// The modes hold whatever the umask. A file that is written or made is never reached through a
// link, and every file opened is a regular file; a link or anything else in its place gives
// kErrorBadPath.
//
// Each call goes to the file system in use (platform/file_system.h): the operating system's, or
// one that a test put in its place.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The file error codes. The values are kept in the files' callers' error fields, so they never
// change; 2 to 6 are not used.
enum FileError : int {
    kErrorNone = 0,
    kErrorOther = 1,    // any condition without a code of its own
    kErrorNotOpen = 7,  // also a read of 0 bytes, a write of more than the buffer holds
    kErrorAlreadyOpen = 8,
    kErrorNotFound = 9,  // no such file, a bad handle
    kErrorBadPath = 10,  // a bad or too long name, not a directory, another device
    kErrorTooManyOpen = 11,
    kErrorAccessDenied = 12,     // also read-only, busy, already exists
    kErrorInvalidFile = 13,      // not a format the system can run or read
    kErrorCannotRemoveDir = 14,  // the current directory, or one not empty
    kErrorDirectoryFull = 15,
    kErrorBadSeek = 16,  // a bad offset or length, a seek on a device
    kErrorHardwareIo = 17,
    kErrorSharingViolation = 18,  // another open holds a conflicting lock
    kErrorLockViolation = 19,
    kErrorDiskFull = 20,
    kErrorEndOfFile = 21,
};

using FileHandle = intptr_t;
inline constexpr FileHandle kNoFile = -1;

enum FileAccess { kAccessRead = 1, kAccessWrite = 2, kAccessReadWrite = 3 };
enum FileCreation {
    kCreateNew = 1,         // fails if the file exists
    kCreateAlways = 2,      // an existing file is emptied
    kOpenExisting = 3,      // fails if missing
    kOpenAlways = 4,        // created empty if missing
    kTruncateExisting = 5,  // fails if missing
};
enum FileShare {
    kShareDelete = 1,
    kShareRead = 2,
    kShareWrite = 3,
    kShareReadWrite = 4,
    kShareNone = 0
};

// Each returns kErrorNone (0) on success or a file error code.
int OpenFile(const std::string& path, int access, int creation, int share, FileHandle& handle);
int CloseFile(FileHandle handle);
int ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t& done);
int WriteFile(FileHandle handle, const void* data, uint32_t count, uint32_t& done);
// A write at `offset` that leaves the file's position where it was.
int WriteFileAt(FileHandle handle, uint64_t offset, const void* data, uint32_t count,
                uint32_t& done);
// A read at `offset` that leaves the file's position where it was. One that meets the end of
// the file is short (done < count), not an error.
int ReadFileAt(FileHandle handle, uint64_t offset, void* buffer, uint32_t count, uint32_t& done);
// origin 0: from the start, 1: from the current position.
int SeekFile(FileHandle handle, int origin, int64_t offset, uint32_t& position);
int FileLength(FileHandle handle, uint32_t& length);
// Which file on the disk the handle has open: every open of the same file, under any of its
// names, gives the same two numbers (the device and the file's number on it).
int FileIdentity(FileHandle handle, uint64_t& device, uint64_t& file);
int TruncateFile(FileHandle handle, uint32_t size);
// Flushes the file's bytes and its length to the disk (fdatasync: times that only changed are not
// waited for); its name is the directory's to flush.
int SyncFile(FileHandle handle);
// Flushes the entries of the directory that holds `path` (a file made, renamed or removed there);
// SyncDirectory (platform/directories.h) that counts as a step of the fault seam.
int SyncDirectoryOf(const std::string& path);
// Replaces `to` by `from` in one step; the directory is not flushed.
int RenameFile(const std::string& from, const std::string& to);
// Replaces `to` by `from` in one step, then syncs the directory that holds them.
int ReplaceFile(const std::string& from, const std::string& to);
// Makes a new file `prefix` + six random letters and digits, for reading and writing, held
// exclusively. It never opens an existing file or follows a link (O_EXCL | O_NOFOLLOW).
int CreateUniqueFile(const std::string& prefix, FileHandle& handle, std::string& path);
// Gives the file `from` a second name `prefix` + six random letters and digits (a hard link in
// the same file system), never an existing file; `path` is the new name. The directory is not
// flushed.
int LinkUnique(const std::string& from, const std::string& prefix, std::string& path);
// Gives the file `from` the second name `to` (a hard link), never over an existing file; the
// directory is not flushed.
int LinkFile(const std::string& from, const std::string& to);
struct FileStamp;  // platform/file_system.h
// Its size, its time of change and which file it is: the stamp of the regular file `path` itself.
int StampOf(const std::string& path, FileStamp& stamp);
// Makes the file writable first, so that a read-only file can be removed. A link is removed
// itself; what it points to is not touched.
int RemoveFile(const std::string& path);
bool FileExists(const std::string& path);
// One level; an existing directory is success, a link or a file in its place kErrorAccessDenied.
int MakeDirectory(const std::string& path);
bool DirectoryExists(const std::string& path);  // a directory itself, not a link to one
// Holds an exclusive lock on the directory until the handle is closed (CloseFile). Another holder
// gives 18 (sharing violation) at once; nothing in the directory is created or changed. The
// locks of the files inside are separate, so their sharing is unaffected.
int LockDirectory(const std::string& path, FileHandle& handle);

struct FileOwnership;  // platform/file_system.h
// The owner, group and mode of `path` itself.
int Ownership(const std::string& path, FileOwnership& out);
// The program holding a lock on the file, "name (pid)", when the system tells; else empty.
std::string LockHolder(const std::string& path);

std::string ProgramPath();  // full path of the running executable
std::string CurrentDirectory();
constexpr char kPathSeparator = '/';

// The file error code of an errno value.
int ErrorFromErrno(int error);

}  // namespace platform
