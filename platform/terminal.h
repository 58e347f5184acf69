// Whether a standard stream of the process is a terminal: the office draws its progress bar
// only for a person watching, never into a file or a pipe.
#pragma once

namespace platform {

enum class StandardStream { kOutput, kError };

bool IsTerminal(StandardStream stream);

}  // namespace platform
