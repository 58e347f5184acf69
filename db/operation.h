// TOperation: the one door through which the till core changes the store. An operation is one
// unit of work of its database (DATABASE_API::BeginUnit) over every table it writes through its
// cursors and every file it keeps (the settings file, TSettings::Save): after a crash, a full
// disk or a failing call all of it is on disk or none of it is. It owns what goes with the unit:
// a table replaced whole, and the cursors it was given, which it opens again when the unit is
// rolled back (so that they count what the store holds) or a table is replaced. The rows an
// operation names ahead (KeepRow and the rest) cost nothing with the store's log; KeepAhead says
// whether the operation still stands.
//
//     TOperation op(database, {{&goods, kGoodsTable}, {&journal, kJournalTable}});
//     op.KeepRow(goods);
//     op.KeepEnd(journal);
//     op.KeepFile(settings.Path());
//     if (op.KeepAhead() != Status::kDone) return NothingBooked();
//     ... goods.Update(), journal rows, settings.Save(op), each checked ...
//     if (op.Commit() != Status::kDone) return NothingBooked();  // all as before
//
// Any failed write rolls the whole unit back at once and every later write in it fails, so the
// work may stop at the first failure or run on; what Commit says is what counts. Leaving without
// Commit rolls back as well.
//
// An operation needs the tables it was given as needed: when one of them is not open -- it did
// not open at the start, and one more try now fails too -- the operation has failed from the
// start, and every write in it is refused. When the disk allowed neither a rollback nor the opening
// of the tables after it, the next operation writes what the log holds of it first and then opens
// them.
#pragma once

#include <memory>
#include <vector>

#include "db/cursor.h"
#include "dbapi/table_image.h"
#include "foundation/status.h"

// A cursor of the operation, the table it shows, and whether the operation needs it.
struct TOperationTable {
    TWcDatabase* cursor;
    const char* table;
    bool needed = true;
};

class TOperation {
  public:
    TOperation(TDatabase* database, std::vector<TOperationTable> tables);
    ~TOperation();
    TOperation(const TOperation&) = delete;
    TOperation& operator=(const TOperation&) = delete;

    // kDone when all of the operation is on disk; kNothingDone when none of it is (the cursors
    // are then opened again on what is).
    Status Commit();
    // Whether the operation has failed: a write was refused, or it could not begin. It is then
    // rolled back already.
    bool Failed() const;
    // Whether it could not begin: a table it needs is not open, or the database has no units.
    bool Refused() const { return m_refused; }
    // Rolls the operation back now; every later write in it is refused.
    void Fail();

    // What the operation is about to change, named before its first change: the row the cursor
    // stands on, every row of its table (ahead of emptying it), the end of its table (ahead of
    // rows appended), a file saved whole (the settings file), a table to be replaced whole.
    void KeepRow(TWcDatabase& cursor);
    void KeepAllRows(TWcDatabase& cursor);
    void KeepEnd(TWcDatabase& cursor);
    void KeepFile(const TString& path);
    void KeepReplaced(const TString& table);
    // Keeps everything named since the last call in the unit's journal, in one write and one
    // flush. kNothingDone when it could not: the operation has failed.
    Status KeepAhead();
    // Makes `bytes` the whole of the file at `path` (made when missing) in the operation: written
    // over in place, its old bytes kept first, flushed at the commit, so that a rollback or the
    // next start puts the old file back. A file another opener holds is left as it is. On
    // kNothingDone the operation has failed.
    Status WriteFile(const TString& path, const std::string& bytes);

    // An empty image of rows of the cursor's table, to fill and then replace the table with.
    std::unique_ptr<ITableImage> NewTableImage(TWcDatabase& cursor);
    // Replaces every row of `table` by the image's: the cursor's table is closed while its data
    // file is replaced, then opened again on the new rows. kNothingDone when the table could not
    // be replaced or opened again: the operation has failed.
    Status ReplaceTable(TWcDatabase& cursor, const char* table, const ITableImage& image);

  private:
    DATABASE_API* Api() const;
    // Ends the unit (committing or not); opens the tables again when it was rolled back.
    Status End(bool commit);
    // Opens the operation's tables again: every one, or only those whose last opening failed.
    void Reopen(bool onlyFailed);

    TDatabase* m_database;
    std::vector<TOperationTable> m_tables;
    std::vector<TKeepItem> m_ahead;
    bool m_running = false;  // a unit was begun and not ended
    bool m_refused = false;
};
