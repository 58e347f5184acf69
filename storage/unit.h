// TUnit: one unit of work over a store's files. Every change made while a unit runs on its store
// (storage/store_state.h) -- a table's content through TTableFile, a file written whole (the
// settings file, a side file), a table replaced by a new file -- is made in memory and recorded;
// Commit appends the record to the store's log and flushes it once, so that after a crash, a
// power cut, a full disk or a failing call either all of the unit is there or none of it is.
//
//     TUnit unit(scope);
//     if (!goods.WriteAt(...) || !journal.Append(...)) return NothingBooked();
//     if (!unit.Commit()) return NothingBooked();
//     return Booked();
//
// - A change that fails rolls the whole unit back at once: its call returns 0, every file is as
//   it was when the unit began, and every later change in the unit is refused (returns 0).
//   Leaving the scope without Commit rolls back as well.
// - Commit: kDone means the unit is in the log on disk (and the whole files and replaced tables
//   it wrote are in place; one that could not be is written before the next unit); kNothingDone
//   means none of it is (it was rolled back).
// - A unit made while another runs on the store joins it: its Commit only says whether anything
//   has failed so far, leaving it without Commit rolls the outer unit back, and only the
//   outermost one commits.
// - A change of a table file while no unit runs is a unit of its own, committed before its call
//   returns.
// - After a rollback a recordset that wrote in the unit may count rows it no longer has: the
//   caller reopens (or re-reads) what it shows.
//
// The Keep calls of the rollback journal that came before the log are still answered: nothing
// needs keeping ahead now, so they only say whether the unit has failed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/status.h"
#include "foundation/tstring.h"
#include "storage/store_state.h"

class TUnit {
  public:
    // Begins a unit on the store, or joins the unit that runs on it. What an earlier commit could
    // not write into its files is written first; should that fail, the unit has failed from the
    // start and refuses every change.
    explicit TUnit(UnitScopePtr scope);
    ~TUnit();
    TUnit(const TUnit&) = delete;
    TUnit& operator=(const TUnit&) = delete;

    // kDone when every change of the unit is on disk; kNothingDone when none is. A joined unit
    // only reports whether anything has failed so far.
    Status Commit();
    // Puts every file back as it was when the unit began; later changes in it are refused.
    void Rollback();
    bool Failed() const;
    // A change failed part-way: the unit is rolled back now.
    void Fail();

    // For the file layer. The table file `file` is about to change: its content is kept as it is
    // now for a rollback when the unit first changes it. False when the unit has failed or the
    // file is none the log can name (the unit then fails).
    bool Touch(StoreFile* file);
    // The change just made to a touched table's content, for the log.
    void Record(LogEntry entry);
    // Makes `bytes` the whole of the file at `path` (the settings file, a side file) at the
    // commit. kNothingDone when the unit has failed or the file is none the log can name.
    Status WriteWhole(const TString& path, const std::string& bytes);
    // The table at `path` takes the new file `made` (written and flushed) at the commit; until
    // then the unit's reads of the table read the new file. kNothingDone when the unit has failed.
    Status Replace(const TString& path, const TString& made);

    // What the rollback journal kept ahead of a change: nothing is, now. kDone unless the unit
    // has failed.
    struct Range {
        TString path;
        uint32_t oldLength = 0;
        uint32_t offset = 0;
        TString kept;
        bool replaced = false;
    };
    Status KeepAll(const std::vector<Range>& ranges);

  private:
    TUnit* Root() { return m_joined ? m_scope->active : this; }

    UnitScopePtr m_scope;
    bool m_joined = false;
    bool m_failed = false;
    bool m_ended = false;
    std::vector<LogEntry> m_entries;
    // The tables the unit changed: each keeps what the changes replaced (TVirtualFile::BeginUndo).
    struct Touched {
        StoreFile* file;
    };
    std::vector<Touched> m_touched;
    // Tables replaced in the unit: the file that was there, put back by a rollback, and the new
    // file, removed by it.
    struct Replaced {
        TString path;
        TString made;
        std::unique_ptr<StoreFile> was;
    };
    std::vector<Replaced> m_replaced;
};
