// Finding an item by its name: while a search text is set, the goods list shows the goods of
// every group whose name (description) holds it, letter case aside ("ё" as "е"), in the current
// view, under the level headers of all groups ("кол. 1" to "кол. 3"); a line added from it goes
// under the goods' own group. An empty text ends the search, and the list shows the selected
// group again; choosing a group ends it too.
#pragma once

#include <cstdint>

#include "app/till.h"

class TFields;

void SetSearch(TTill& till, const TString& text);
bool Searching(const TillState& state);

// Whether the goods list shows a goods row: while searching, whether its name holds the text;
// otherwise whether it is of the selected group (every row for all groups).
bool ShownInList(const TillState& state, TFields* row);
// The last goods column ShownInList looks at, so that a row it leaves out need not be read
// further; -1 when it shows every row.
int32_t ShownInListColumn(const TillState& state);

// The group a line of goods of `goodsGroup` is shown under: the selected group, or the goods' own
// while a search shows every group.
TString LineGroup(const TillState& state, const TString& goodsGroup);

// The whole name of goods row `id` as the status line shows it, "group: description"; empty
// when the row is gone.
TString GoodsTitle(TTill& till, uint32_t id);
