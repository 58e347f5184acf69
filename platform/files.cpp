/*
 * Holds the one pointer that decides which file system serves the program, and forwards the free
 * file functions to it. A call reads the pointer afresh, so a switch by UseFileSystem takes effect
 * from the next call on, also for handles opened before it. Arguments and error codes pass through
 * unchanged; only ReplaceFile combines two calls, and DirectoryOf works on the text of a path
 * alone.
 */
#include "platform/files.h"

#include "platform/file_system.h"

namespace platform {
namespace {

PosixFileSystem g_posix;
// Starts at the POSIX object and is never null, so the forwarding functions use it without a
// check. It is a plain pointer with no lock around it.
FileSystem* g_inUse = &g_posix;

}  // namespace

FileSystem& FileSystemInUse() {
    return *g_inUse;
}

void UseFileSystem(FileSystem* fs) {
    // A handle belongs to the file system that opened it: one still open across this switch would
    // be read and closed through the new one.
    g_inUse = fs ? fs : &g_posix;
}

std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind(kPathSeparator);
    if (slash == std::string::npos) return ".";
    // A slash at position 0 is kept, since cutting before it would leave an empty name: "/a.dat"
    // gives "/", while "/data/a.dat" gives "/data".
    return slash == 0 ? "/" : path.substr(0, slash);
}

int OpenFile(const std::string& path, int access, int creation, int share, FileHandle& handle) {
    return g_inUse->OpenFile(path, access, creation, share, handle);
}

int CloseFile(FileHandle handle) {
    return g_inUse->CloseFile(handle);
}

int ReadFile(FileHandle handle, void* buffer, uint32_t count, uint32_t& done) {
    return g_inUse->ReadFile(handle, buffer, count, done);
}

int WriteFile(FileHandle handle, const void* data, uint32_t count, uint32_t& done) {
    return g_inUse->WriteFile(handle, data, count, done);
}

int WriteFileAt(FileHandle handle, uint64_t offset, const void* data, uint32_t count,
                uint32_t& done) {
    return g_inUse->WriteFileAt(handle, offset, data, count, done);
}

int ReadFileAt(FileHandle handle, uint64_t offset, void* buffer, uint32_t count, uint32_t& done) {
    return g_inUse->ReadFileAt(handle, offset, buffer, count, done);
}

int SeekFile(FileHandle handle, int origin, int64_t offset, uint32_t& position) {
    return g_inUse->SeekFile(handle, origin, offset, position);
}

int FileLength(FileHandle handle, uint32_t& length) {
    return g_inUse->FileLength(handle, length);
}

int FileIdentity(FileHandle handle, uint64_t& device, uint64_t& file) {
    return g_inUse->FileIdentity(handle, device, file);
}

int TruncateFile(FileHandle handle, uint32_t size) {
    return g_inUse->TruncateFile(handle, size);
}

int SyncFile(FileHandle handle) {
    return g_inUse->SyncFile(handle);
}

int SyncDirectoryOf(const std::string& path) {
    return g_inUse->SyncDirectoryOf(path);
}

int RenameFile(const std::string& from, const std::string& to) {
    return g_inUse->RenameFile(from, to);
}

int ReplaceFile(const std::string& from, const std::string& to) {
    // When the rename fails nothing is flushed. When the flush fails its error is returned
    // although `to` already names the new file, so an error here does not prove that the old file
    // is still in place.
    if (int error = RenameFile(from, to)) return error;
    return SyncDirectoryOf(to);
}

int CreateUniqueFile(const std::string& prefix, FileHandle& handle, std::string& path) {
    return g_inUse->CreateUniqueFile(prefix, handle, path);
}

int LinkUnique(const std::string& from, const std::string& prefix, std::string& path) {
    return g_inUse->LinkUnique(from, prefix, path);
}

int LinkFile(const std::string& from, const std::string& to) {
    return g_inUse->LinkFile(from, to);
}

int StampOf(const std::string& path, FileStamp& stamp) {
    return g_inUse->StampOf(path, stamp);
}

int RemoveFile(const std::string& path) {
    return g_inUse->RemoveFile(path);
}

bool FileExists(const std::string& path) {
    return g_inUse->FileExists(path);
}

int MakeDirectory(const std::string& path) {
    return g_inUse->MakeDirectory(path);
}

bool DirectoryExists(const std::string& path) {
    return g_inUse->DirectoryExists(path);
}

int LockDirectory(const std::string& path, FileHandle& handle) {
    return g_inUse->LockDirectory(path, handle);
}

int Ownership(const std::string& path, FileOwnership& out) {
    return g_inUse->Ownership(path, out);
}

std::string LockHolder(const std::string& path) {
    return g_inUse->LockHolder(path);
}

std::string ProgramPath() {
    return g_inUse->ProgramPath();
}

std::string CurrentDirectory() {
    return g_inUse->CurrentDirectory();
}

}  // namespace platform
