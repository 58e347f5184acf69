// A path held in a TString as the file system spells it. Paths are the file system's own bytes
// from end to end (a folder named in any script is reached); only their display goes through
// Windows-1251.
#pragma once

#include <string>

#include "foundation/tstring.h"

inline std::string SystemPath(const TString& name) {
    return std::string(name.CStr(), name.Length());
}
