// The eight group buttons of the main window, filled column by column, upper button first.
#pragma once

// The buttons in slot order: 1039, 1035, 1040, 1036, 1041, 1037, 1042, 1038.
extern const int kGroupSlots[8];
bool IsGroupButton(int id);
