// Why a file of the program's cannot be opened, as the operator needs to be told: the account
// has no rights to it (and whose it is), or another program holds it (and which, when the system
// tells). Neither is damage: the file's bytes may be sound, and another account or the end of the
// other program makes it usable again.
#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace platform {

struct AccessProblem {
    enum class Kind { kNoAccess, kHeld };
    Kind kind = Kind::kNoAccess;
    std::string path;
    FileOwnership ownership;  // of the file (kNoAccess)
    std::string holder;       // the program holding it, "name (pid)", when known (kHeld)
};

// Opens `path` as the program opens its files -- for reading and writing unless `readOnly`,
// sharing as the store does -- and closes it again. None when it opens, when it is missing, or
// when it cannot be opened for another cause (which the program's own opening then meets).
std::optional<AccessProblem> ProblemOpening(const std::string& path, bool readOnly);

// The user this program runs as, by name.
std::string CurrentUserName();

}  // namespace platform
