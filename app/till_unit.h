// TTillUnit: one operation of the till core as one unit of work (storage/unit.h) over every table
// it touches and the settings file. Either all of the operation is on disk after a crash, a full
// disk or a failing call, or none of it is; a half-done unit is undone at the next start.
//
// An operation wraps its work in a few lines:
//
//     Outcome PayOrder(TTill& till, ...) {
//         TTillUnit unit(till);
//         ... till.goods / till.journal / till.order updates, each checked ...
//         TSettings settings;
//         OpenSettings(kSettingsName, settings);
//         ... settings.Set(...) ...
//         if (!settings.Save() || !unit.Commit()) return NothingBooked();  // all as before
//         return Booked();
//     }
//
// Any failed write (an Update, a Delete, a ClearTable, the settings' Save) rolls the whole unit
// back at once and every later write in it fails, so the operation may stop at the first failure
// or run on; the result of Commit is what counts. Returning without Commit rolls back as well.
// After a rollback the till's open tables are opened again, so that their row counts and current
// rows are those on disk; what a window shows of them is the caller's to refresh. When the disk
// allowed neither the rollback nor the opening (it had no room at all), the next unit plays the
// journal back first and then opens them.
#pragma once

#include <optional>

#include "app/till.h"
#include "storage/unit.h"

class TTillUnit {
  public:
    explicit TTillUnit(TTill& till);
    ~TTillUnit();
    TTillUnit(const TTillUnit&) = delete;
    TTillUnit& operator=(const TTillUnit&) = delete;

    // 1 when all of the operation is on disk; 0 when none of it is.
    int Commit();
    // Whether a write of the unit has failed (the unit is then already rolled back).
    bool Failed() const { return !m_unit || m_unit->Failed(); }

  private:
    // Ends the unit (committing or not); reopens the tables when it was rolled back.
    int End(bool commit);

    TTill& m_till;
    bool m_joined;  // made inside another unit, which decides
    std::optional<TUnit> m_unit;
};
