// TTillUnit: one operation of the till core as one operation of its database (db/operation.h)
// over the till's three tables and the settings file. Either all of the operation is on disk
// after a crash, a full disk or a failing call, or none of it is; a half-done one is undone at
// the next start.
//
// An operation wraps its work in a few lines:
//
//     PaymentOutcome PayOrder(TTill& till) {
//         TTillUnit unit(till, kNeedsAllTables);
//         ... till.goods / till.journal / till.order updates, each checked ...
//         TSettings settings;
//         OpenSettings(kSettingsName, settings);
//         ... settings.Set(...) ...
//         if (!settings.Save(unit) || unit.Commit() != Status::kDone) return NothingBooked();
//         return Booked();
//     }
//
// Any failed write (an Update, a Delete, a ClearTable, the settings' Save) rolls the whole unit
// back at once and every later write in it fails, so the operation may stop at the first failure
// or run on; the result of Commit is what counts. Returning without Commit rolls back as well.
// After a rollback the till's open tables are opened again, so that their row counts and current
// rows are those on disk; what a window shows of them is the caller's to refresh.
//
// An operation names the tables it needs: while one of them is not open (another program holds
// it, say), the unit has failed from the start and nothing of the operation is booked.
#pragma once

#include "app/till.h"
#include "db/operation.h"

enum TillTables : unsigned {
    kNeedsNoTable = 0,
    kNeedsGoods = 1,
    kNeedsOrder = 2,
    kNeedsJournal = 4,
    kNeedsAllTables = kNeedsGoods | kNeedsOrder | kNeedsJournal,
};

class TTillUnit : public TOperation {
  public:
    TTillUnit(TTill& till, unsigned needs);
};
