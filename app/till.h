// TTill: the till core. It owns the database through the three cursors and the whole state of
// the run; every operation's work is a function over it that returns an outcome and keeps the
// state, so the main window only reads its controls, calls the core and shows what it says. The
// window reads the state; it never writes it, nor reads a cursor.
//
// None of the state is saved: after a restart the sales view of the first group page shows. The
// order is: its lines stay in "[operations_select]", new lines are numbered above them, and its
// sum is theirs again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/cursor.h"
#include "foundation/status.h"
#include "foundation/tstring.h"

enum ViewMode : int32_t { kSalesView = 0, kStockView = 1, kTotalsView = 2 };

// What the operator has typed of a code in the main window (app/code_entry.h): a quantity and
// "*" before it, or not.
struct CodeEntry {
    std::string quantity;  // the digits before "*"
    bool times = false;    // "*" has been typed
    std::string code;      // the digits of the code
    uint32_t lastKey = 0;  // when the last key came, to drop a code left half-typed
    bool Empty() const { return !times && code.empty(); }
};

struct TillState {
    bool editorMode = false;
    int32_t viewMode = kSalesView;
    // The view last shown, whose colour the dialogs paint; none before the first is shown.
    std::optional<int32_t> shownView;
    TString currentGroup;         // the selected goods group; empty means all groups
    int32_t groupPageOffset = 0;  // groups skipped before the first group button
    int32_t nextLineUid = 1;      // number of the next order line
    // The order's sum as the window shows it: the money text of the sum, read back as a number,
    // so that every change adds to what the operator sees.
    double orderSum = 0.0;
    CodeEntry code;
    // The text a search of the goods looks for in their names (app/goods_search.h); empty while
    // the list shows the selected group.
    TString search;
};

class TTill {
  public:
    TTill() = default;
    ~TTill();
    TTill(const TTill&) = delete;
    TTill& operator=(const TTill&) = delete;

    // Connects the goods cursor to the database, opens the three tables (the order and the
    // journal on the goods cursor's database), selects the group of the first goods row, numbers
    // new order lines above the highest uid already stored and sums the stored lines. A till that
    // is open already is closed first. kDone when all three tables are open; otherwise
    // TablesNotOpen names the others, and every operation that needs one of them books nothing
    // until it opens (each tries once more).
    Status Open();
    // Closes the tables in reverse order; the goods cursor closes the database last.
    void Close();
    // The tables of the three that are not open now, in the order goods, order, journal.
    std::vector<TString> TablesNotOpen();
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
