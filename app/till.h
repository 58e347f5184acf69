// TTill: the till core. It owns the database through the three cursors and the state that the
// main window and the operations share for the whole run; every operation's work is a function
// over it that returns an outcome, so the window only reads its controls and shows outcomes.
//
// None of the state is saved: after a restart the sales view of the first group page shows. The
// order is: its lines stay in "[operations_select]", and new lines are numbered above them.
#pragma once

#include <cstdint>
#include <optional>

#include "db/cursor.h"
#include "foundation/tstring.h"

enum ViewMode : int32_t { kSalesView = 0, kStockView = 1, kTotalsView = 2 };

struct TillState {
    bool editorMode = false;
    int32_t viewMode = kSalesView;
    // The view last shown, whose colour the dialogs paint; none before the first is shown.
    std::optional<int32_t> shownView;
    TString currentGroup;         // the selected goods group; empty means all groups
    int32_t groupPageOffset = 0;  // groups skipped before the first group button
    int32_t nextLineUid = 1;      // number of the next order line
};

class TTill {
  public:
    TTill() = default;
    ~TTill();
    TTill(const TTill&) = delete;
    TTill& operator=(const TTill&) = delete;

    // Connects the goods cursor to the database, opens the three tables (the order and the
    // journal on the goods cursor's database), selects the group of the first goods row and
    // numbers new order lines above the highest uid already stored. Returns 1 when all three
    // tables are open.
    int Open();
    // Closes the tables in reverse order; the goods cursor closes the database last.
    void Close();
    // Makes the goods row `id` current on the goods cursor (a binary search: the rows are kept
    // in id order); false when there is none.
    bool FindGoods(int32_t id);

    // Declared in this order so that they are destroyed in reverse: the goods cursor, which owns
    // the database, goes last.
    TWcConnection goods;
    TWcConnection order;    // the lines of the order being put together
    TWcConnection journal;  // the sales journal
    TillState state;

  private:
    // One more than the highest uid in the order table, 1 for an empty one.
    int32_t NextLineUid();
};
