/*
 * Cuts the program's path at its last separator and appends the folder name, starting from "."
 * when there is none.
 */
#include "foundation/settings_folder.h"

#include "platform/files.h"

std::string SettingsFolder() {
    std::string program = platform::ProgramPath();
    std::string::size_type slash = program.rfind(platform::kPathSeparator);
    std::string dir = slash == std::string::npos ? std::string(".") : program.substr(0, slash);
    dir += platform::kPathSeparator;
    dir += "settings";
    return dir;
}
