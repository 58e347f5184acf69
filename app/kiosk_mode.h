// The kiosk mode: the main window over the whole screen and everything scaled to it, for a till
// with no desktop around it. The setting KIOSK=1 or the command-line option --kiosk chooses it.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kKioskOption = "--kiosk";

// Whether the program's arguments (the program's name first) or the settings ask for it.
bool KioskMode(const std::vector<std::string>& arguments);
