// Pop-up menus as the resources describe them: items with command ids, and separators.
#pragma once

#include <vector>

namespace ui {

struct MenuItem {
    int command;       // 0 for a separator
    const char* text;  // Windows-1251; null for a separator
};

using MenuSpec = std::vector<MenuItem>;

}  // namespace ui
