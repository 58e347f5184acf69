// TKeepAhead: what a unit of work (storage/unit.h) is about to change, kept in its journal before
// the first change. A change keeps the bytes it overwrites in a journal record of its own, each
// flushed before the change is made; an operation that changes many rows of several tables names
// them first, and their records go to the journal together, flushed once. The changes that then
// write inside those rows add no record.
//
//     TKeepAhead ahead;
//     for (each goods row to change) { find it; ahead.Row(goods); }
//     ahead.End(journal);      // rows will be appended
//     ahead.AllRows(order);    // it will be emptied
//     ahead.File(settings.Path());
//     ahead.Replaced(TablePath(table));  // a table written anew
//     if (!ahead.Keep()) return NothingBooked();
//     ... the changes, as without it ...
//
// What is named and not changed costs only its bytes in the journal. Outside a unit, and for a
// recordset of another backend, nothing is kept ahead: each change keeps its own bytes.
#pragma once

#include <vector>

#include "dbapi/database_api.h"
#include "foundation/tstring.h"
#include "storage/unit.h"

class TTableFile;

class TKeepAhead {
  public:
    // The row the recordset stands on.
    void Row(IRecordset* recordset);
    // Every row of the table, ahead of emptying or rewriting it.
    void AllRows(IRecordset* recordset);
    // The end of the table, ahead of rows appended to it.
    void End(IRecordset* recordset);
    // A file saved whole in the unit (the settings file): all of it, when it is there.
    void File(const TString& path);
    // A table's data file that a load will replace by a rename (storage/table_rewrite.h): kept
    // under a second name, not copied (TUnit::KeepReplaced).
    void Replaced(const TString& path);
    // Writes the records to the active unit's journal. 1 when they are on disk (or no unit is
    // active); 0 when a range could not be read or written: the unit has failed and been rolled
    // back.
    int Keep();

  private:
    void Add(TTableFile* table, uint32_t offset, uint32_t count);

    std::vector<TUnit::Range> m_ranges;
    bool m_unread = false;  // a range could not be read
};
