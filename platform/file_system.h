// FileSystem: every call the till makes on the operating system's files and directories, behind
// one interface. The program runs on the POSIX one (PosixFileSystem); a test puts one of its own
// in its place (UseFileSystem) to make calls fail, fill the disk or stop the process at a chosen
// step, and to place the program's own path. The free functions of files.h and directories.h
// reach the one in use.
//
// Each call returns kErrorNone (0) or a file error code (files.h), as the free function of the
// same name documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

struct DirectoryEntry;

// What tells one state of a file from another: a change in place moves its time, a file written
// anew and renamed over it is another file.
struct FileStamp {
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    uint64_t device = 0;
    uint64_t file = 0;
    bool operator==(const FileStamp&) const = default;
};

// Who a file or folder belongs to, by name, and its mode bits.
struct FileOwnership {
    std::string owner;
    std::string group;
    uint32_t mode = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    virtual int OpenFile(const std::string& path, int access, int creation, int share,
                         FileHandle& handle) = 0;
    // A regular file for reading only, no link followed and no sharing lock taken (the source
    // of a copy, which another open of this program may hold).
    virtual int OpenToCopy(const std::string& path, FileHandle& handle) = 0;
    // A new file for writing, never an existing file or a link (the target of a copy).
    virtual int CreateCopy(const std::string& path, FileHandle& handle) = 0;
    virtual int CloseFile(FileHandle handle) = 0;
    virtual int ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t& done) = 0;
    virtual int ReadFileAt(FileHandle handle, uint64_t offset, void* buffer, uint32_t count,
                           uint32_t& done) = 0;
    virtual int WriteFile(FileHandle handle, const void* data, uint32_t count, uint32_t& done) = 0;
    virtual int WriteFileAt(FileHandle handle, uint64_t offset, const void* data, uint32_t count,
                            uint32_t& done) = 0;
    virtual int SeekFile(FileHandle handle, int origin, int64_t offset, uint32_t& position) = 0;
    virtual int FileLength(FileHandle handle, uint32_t& length) = 0;
    virtual int FileIdentity(FileHandle handle, uint64_t& device, uint64_t& file) = 0;
    virtual int TruncateFile(FileHandle handle, uint32_t size) = 0;
    virtual int SyncFile(FileHandle handle) = 0;
    virtual int SyncDirectoryOf(const std::string& path) = 0;
    virtual int RenameFile(const std::string& from, const std::string& to) = 0;
    virtual int CreateUniqueFile(const std::string& prefix, FileHandle& handle,
                                 std::string& path) = 0;
    virtual int LinkUnique(const std::string& from, const std::string& prefix,
                           std::string& path) = 0;
    // Gives the file `from` the second name `to` (a hard link), never over an existing file.
    virtual int LinkFile(const std::string& from, const std::string& to) = 0;
    // The stamp of the regular file at `path` itself (a link is not followed).
    virtual int StampOf(const std::string& path, FileStamp& stamp) = 0;
    virtual int RemoveFile(const std::string& path) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    virtual int MakeDirectory(const std::string& path) = 0;
    virtual bool DirectoryExists(const std::string& path) = 0;
    virtual int LockDirectory(const std::string& path, FileHandle& handle) = 0;
    virtual int ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) = 0;
    virtual int RemoveDirectory(const std::string& path) = 0;
    virtual int SyncDirectory(const std::string& path) = 0;
    // The owner, group and mode of `path` itself (a link is not followed).
    virtual int Ownership(const std::string& path, FileOwnership& out) = 0;
    // The program that holds a lock on the file at `path` -- its name and process number -- as far
    // as the system tells; empty when it does not.
    virtual std::string LockHolder(const std::string& path) = 0;
    virtual std::string ProgramPath() = 0;
    virtual std::string CurrentDirectory() = 0;
};

// The operating system's own files.
class PosixFileSystem : public FileSystem {
  public:
    int OpenFile(const std::string& path, int access, int creation, int share,
                 FileHandle& handle) override;
    int OpenToCopy(const std::string& path, FileHandle& handle) override;
    int CreateCopy(const std::string& path, FileHandle& handle) override;
    int CloseFile(FileHandle handle) override;
    int ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t& done) override;
    int ReadFileAt(FileHandle handle, uint64_t offset, void* buffer, uint32_t count,
                   uint32_t& done) override;
    int WriteFile(FileHandle handle, const void* data, uint32_t count, uint32_t& done) override;
    int WriteFileAt(FileHandle handle, uint64_t offset, const void* data, uint32_t count,
                    uint32_t& done) override;
    int SeekFile(FileHandle handle, int origin, int64_t offset, uint32_t& position) override;
    int FileLength(FileHandle handle, uint32_t& length) override;
    int FileIdentity(FileHandle handle, uint64_t& device, uint64_t& file) override;
    int TruncateFile(FileHandle handle, uint32_t size) override;
    int SyncFile(FileHandle handle) override;
    int SyncDirectoryOf(const std::string& path) override;
    int RenameFile(const std::string& from, const std::string& to) override;
    int CreateUniqueFile(const std::string& prefix, FileHandle& handle, std::string& path) override;
    int LinkUnique(const std::string& from, const std::string& prefix, std::string& path) override;
    int LinkFile(const std::string& from, const std::string& to) override;
    int StampOf(const std::string& path, FileStamp& stamp) override;
    int RemoveFile(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    int MakeDirectory(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    int LockDirectory(const std::string& path, FileHandle& handle) override;
    int ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) override;
    int RemoveDirectory(const std::string& path) override;
    int SyncDirectory(const std::string& path) override;
    int Ownership(const std::string& path, FileOwnership& out) override;
    std::string LockHolder(const std::string& path) override;
    std::string ProgramPath() override;
    std::string CurrentDirectory() override;
};

// The file system the program's calls reach.
FileSystem& FileSystemInUse();
// Puts `fs` in place of the POSIX one; nullptr puts the POSIX one back. The caller keeps `fs`
// alive while it is in place.
void UseFileSystem(FileSystem* fs);

// The folder part of `path` ("." for a bare name, "/" for a file at the root).
std::string DirectoryOf(const std::string& path);

}  // namespace platform
