#include "platform/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"

namespace platform {

int CopyFile(const std::string& from, const std::string& to) {
    int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (source < 0) return ErrorFromErrno(errno);
    int target =
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (target < 0) {
        int error = ErrorFromErrno(errno);
        ::close(source);
        return error;
    }
    std::vector<char> buffer(64 * 1024);
    int result = 0;
    for (;;) {
        uint32_t got = 0;
        result = ReadFile(source, buffer.data(), static_cast<uint32_t>(buffer.size()), got);
        if (result != 0 || got == 0) break;
        uint32_t written = 0;
        result = WriteFile(target, buffer.data(), got, written);
        if (result != 0) break;
    }
    if (result == 0) result = SyncFile(target);
    ::close(source);
    if (::close(target) != 0 && result == 0) result = ErrorFromErrno(errno);
    if (result != 0) ::unlink(to.c_str());
    return result;
}

}  // namespace platform
