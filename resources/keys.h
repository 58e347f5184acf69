// The keys of the main window: every command of its buttons and menus has one, so that a sale
// and the back office work without the mouse. The picture buttons show their key in a tooltip
// with what they do, the group and paging buttons show it alone, and the menus show it beside
// each item.
#pragma once

#include <vector>

namespace res {

struct CommandKey {
    int command;       // a menu command, or the id of the button that gives the command
    const char* keys;  // in the portable text of key sequences: "F4", "Ctrl+1", "Ctrl+Shift+R"
    const char* tip;   // Windows-1251: what the command does, for a tooltip; null for none
};

const std::vector<CommandKey>& MainWindowKeys();
// The key of a command, or null when it has none.
const char* KeyOf(int command);

}  // namespace res
