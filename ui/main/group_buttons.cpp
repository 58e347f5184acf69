/*
 * Fixes which button shows which caption of a group page, and recognises those buttons' ids among
 * other commands.
 */
#include "ui/main/group_buttons.h"

#include "resources/ids.h"

// ShowGroupPage uses the index here as the caption's slot, so reordering moves captions between
// buttons.
const int kGroupSlots[8] = {res::kGroupUpper1, res::kGroupLower1, res::kGroupUpper2,
                            res::kGroupLower2, res::kGroupUpper3, res::kGroupLower3,
                            res::kGroupUpper4, res::kGroupLower4};

bool IsGroupButton(int id) {
    for (int slot : kGroupSlots) {
        if (slot == id) return true;
    }
    return false;
}
