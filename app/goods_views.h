// The three views of the goods list: prices (sales), stock counts and quantities sold (totals),
// each under the price names of the selected group.
#pragma once

#include <array>
#include <optional>

#include "app/till.h"

struct ViewColumn {
    TString header;
    int32_t field;  // the goods field shown
    int32_t type;   // its type code
};

// The name column, then the three level columns.
using GoodsViewColumns = std::array<ViewColumn, 4>;

// Switches to `view` over the selected group: the goods cursor goes to the group's first row
// (the first row of the table for all groups and while searching, app/goods_search.h), the
// state's view and shown view become `view`, and the columns come back, headed by the group's
// price names ("кол. 1" .. "кол. 3" for all groups). A group that no row carries changes nothing
// and gives no columns.
std::optional<GoodsViewColumns> SelectView(TTill& till, int32_t view);

// The goods row (counted from 1) that a fill of the list of the selected group starts at: the
// group's first row, before which no row belongs to the group; row 1 for all groups, while
// searching and for a group that no row carries. Moves the goods cursor.
int32_t GroupFirstRow(TTill& till);

// The goods rows that the goods list shows: the list is bound to them and reads them itself.
IRecordset* GoodsListRows(TTill& till);

// The first goods row from row index `from` on (counted from 0) of the selected group, found by
// the store's own search over the rows; -1 when no row is left of it; kEveryRowShown when the
// list shows every group or a search's rows. Moves the goods cursor.
inline constexpr int32_t kEveryRowShown = -2;
int32_t NextGroupRow(TTill& till, int32_t from);
