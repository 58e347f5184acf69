/*
 * Streams one file into a newly made one in 64 KB blocks through the file system in use, keeping
 * the first error met.
 */
#include "platform/file_copy.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/files.h"

namespace platform {

int CopyFile(const std::string& from, const std::string& to) {
    FileSystem& fs = FileSystemInUse();
    FileHandle source = kNoFile, target = kNoFile;
    if (int error = fs.OpenToCopy(from, source)) return error;
    if (int error = fs.CreateCopy(to, target)) {
        fs.CloseFile(source);
        return error;
    }
    std::vector<char> buffer(64 * 1024);
    int result = 0;
    for (;;) {
        uint32_t got = 0;
        result = fs.ReadFile(source, buffer.data(), static_cast<uint32_t>(buffer.size()), got);
        if (result != 0 || got == 0) break;
        uint32_t written = 0;
        result = fs.WriteFile(target, buffer.data(), got, written);
        if (result != 0) break;
    }
    if (result == 0) result = fs.SyncFile(target);
    fs.CloseFile(source);
    // Closing may report a late write error, which then fails a copy that was good so far.
    int closed = fs.CloseFile(target);
    if (closed != 0 && result == 0) result = closed;
    // Reached only after CreateCopy made `to`, so a file that stood there before is not deleted.
    if (result != 0) fs.RemoveFile(to);
    return result;
}

}  // namespace platform
