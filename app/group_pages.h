// The group buttons' page: which group names the eight buttons of the main window show. Groups
// are the runs of equal group names in the goods table's order; the buttons are filled column by
// column, upper button first, from the left.
#pragma once

#include <array>

#include "app/till.h"

struct GroupPage {
    // Group names in slot order; an empty caption is a hidden button.
    std::array<TString, 8> captions;
    // The slot of the button for all groups ("все"), -1 when none is left for it.
    int allSlot = -1;
    // Whether the last slot shows a group, so that ">>" can page on.
    bool full() const { return captions[7].Length() > 0; }
};

// The groups from `offset` on, then, with a gap of one slot, the button for all groups when a
// slot is left for it.
// Leaves the goods cursor on its first row.
GroupPage ReadGroupPage(TWcConnection& goods, int32_t offset);
// The page of the till's goods at the state's page offset.
GroupPage ReadGroupPage(TTill& till);

// The selected group becomes `group` (empty: all groups); a search ends.
void SelectGroup(TTill& till, const TString& group);
// The page offset moves back or on by one page (two groups); back stops at 0.
void ShowPreviousGroups(TTill& till);
void ShowNextGroups(TTill& till);

// The offset of the page before and after the current one: paging moves by one column (two
// groups) and stops at 0.
int32_t PreviousPageOffset(int32_t offset);
int32_t NextPageOffset(int32_t offset);
