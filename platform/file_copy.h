// Copying one file whole, for the start-up backup.
#pragma once

#include <string>

namespace platform {

// Copies `from` into a new file `to`, made with the mode of the program's files in its folder (the
// copy holds the till's money and password), and flushes it to the disk before returning. An
// existing file or link at `to` is never written through: the copy then fails. The source is read
// without taking its sharing lock, so a file this program holds open can be copied too.
//
// Returns 0 or a file error code; a copy that fails removes what it had written of `to`. Writes
// count against the write budget of platform/files.h, so tests can make a copy run out of disk.
int CopyFile(const std::string& from, const std::string& to);

}  // namespace platform
