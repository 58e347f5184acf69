// Pop-up menus as the resources describe them: items with command ids and the keys that give the
// same commands (shown beside them), and separators.
#pragma once

#include <vector>

namespace ui {

struct MenuItem {
    int command;                // 0 for a separator
    const char* text;           // Windows-1251; null for a separator
    const char* key = nullptr;  // the command's key in the portable text of key sequences, or null
};

using MenuSpec = std::vector<MenuItem>;

}  // namespace ui
