#include "platform/file_access.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/files.h"

namespace platform {

std::optional<AccessProblem> ProblemOpening(const std::string& path, bool readOnly) {
    FileHandle handle = kNoFile;
    int error = OpenFile(path, readOnly ? kAccessRead : kAccessReadWrite, kOpenExisting,
                         readOnly ? kShareRead : kShareReadWrite, handle);
    if (error == kErrorNone) {
        CloseFile(handle);
        return std::nullopt;
    }
    AccessProblem problem;
    problem.path = path;
    if (error == kErrorSharingViolation) {
        problem.kind = AccessProblem::Kind::kHeld;
        problem.holder = LockHolder(path);
        return problem;
    }
    // "Access denied" also stands for a folder or a read-only disk where a file should be: only a
    // plain file that the account may not open is a matter of rights.
    FileOwnership ownership;
    if (error != kErrorAccessDenied || Ownership(path, ownership) != kErrorNone ||
        DirectoryExists(path))
        return std::nullopt;
    problem.kind = AccessProblem::Kind::kNoAccess;
    problem.ownership = ownership;
    return problem;
}

std::string CurrentUserName() {
    std::vector<char> buffer(16384);
    struct passwd user {
    }, *found = nullptr;
    if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(::geteuid());
}

}  // namespace platform
