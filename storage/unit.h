// TUnit: one unit of work over a database's files. Every change made to a file while a unit runs
// on its database -- a table's data file through TTableFile, a file the unit keeps (the settings
// file, written over in place) -- is kept in the database's rollback journal
// (storage/rollback_journal.h) before it is made, so that after a crash, a full disk or a failing
// call either all of the unit is on disk or none of it is.
//
// A database's units run in its scope (TUnitScope): the open database and every table file it
// opened share it, and a unit made on it is the one their changes go to until it ends. The till
// core reaches units only through its database (db/operation.h). At the level of the store:
//
//     TUnit unit(scope);
//     if (!goods.WriteAt(...) || !journal.Append(...)) return NothingBooked();
//     if (!unit.Commit()) return NothingBooked();
//     return Booked();
//
// - A change that fails rolls the whole unit back at once: its call returns 0, every file the
//   unit changed is as it was when the unit began, and every later change in the unit is refused
//   (returns 0). Leaving the scope without Commit rolls back as well.
// - Commit flushes every changed file, then removes the journal: kDone means all of the unit is
//   on disk; kNothingDone means none of it is (it was rolled back).
// - A unit made while another runs in the same scope joins it: its Commit only says whether
//   anything has failed so far, leaving it without Commit rolls the outer unit back, and only the
//   outermost one commits.
// - A change of a table file while no unit runs in its scope is a unit of its own, committed
//   before its call returns.
// - After a rollback the files are as they were, but a recordset that wrote in the unit may count
//   rows it no longer has: the caller reopens (or re-reads) what it shows.
// - When even the rollback cannot write (the disk gave up), the journal stays and is played back
//   at the next open of the database, or by the next unit, before anything else is changed.
//
// An operation that changes many rows of several tables names them first (storage/keep_ahead.h):
// their records go to the journal together, flushed once, and the changes inside them add none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/status.h"
#include "foundation/tstring.h"
#include "storage/file.h"

class TUnit;

// The units of one database: its name, whose journal guards its files, and the unit that runs on
// them now (null when none does).
struct TUnitScope {
    explicit TUnitScope(const TString& name) : database(name) {}
    TString database;
    TUnit* active = nullptr;
};
using UnitScopePtr = std::shared_ptr<TUnitScope>;

class TUnit {
  public:
    // Begins a unit on the database's journal, or joins the unit that runs in the scope. A
    // journal left by a unit that could not be rolled back is played back first; when that still
    // fails, the unit has failed from the start and refuses every change.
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

    // For the file layer. Before `path` (now `oldLength` bytes long) changes from `offset` on,
    // `kept` holds its present bytes from there up to where the change writes. The record is
    // flushed to the journal before this returns kDone; on kNothingDone the change must not be
    // made (the unit has failed and been rolled back). With `flushAtCommit` the file is flushed at
    // Commit (a file replaced by a rename, a new table file, flushes itself before it takes the
    // name).
    //
    // A change that writes only over bytes that an earlier record of the unit holds, or past the
    // length the file had when the unit first changed it, needs no record of its own: playing the
    // journal back puts those bytes back from the older record, or cuts them off with the file's
    // first length. Such a Keep writes nothing and returns kDone (appending one journal row after
    // another costs one flush, not one each).
    Status Keep(const TString& path, uint32_t oldLength, uint32_t offset, const TString& kept,
                bool flushAtCommit = true);
    // The present bytes of one range of a file, for KeepAll: `kept` is the file's bytes from
    // `offset` on, the file `oldLength` bytes long.
    struct Range {
        TString path;
        uint32_t oldLength = 0;
        uint32_t offset = 0;
        TString kept;
        bool replaced = false;  // the whole file, about to be replaced: as KeepReplaced
    };
    // Keeps the ranges ahead of the changes that will write over them (storage/keep_ahead.h):
    // one record for each that no earlier record covers (a file to be replaced gets its second
    // name first), all written together and flushed once.
    // The later Keep of a change inside them then writes nothing. kDone when they are on disk;
    // kNothingDone when the unit has failed (and been rolled back). The files are flushed at Commit
    // only when a change is made to them.
    Status KeepAll(const std::vector<Range>& ranges);
    // As Keep, for the `count` bytes at `offset`: only when no earlier record covers them are
    // they read, by `read(data)` straight into the record (false when they could not be read:
    // the unit fails). A large range is neither read for nothing nor copied twice.
    Status KeepRead(const TString& path, uint32_t oldLength, uint32_t offset, uint32_t count,
                    const std::function<bool(char*)>& read, bool flushAtCommit = true);
    // Before `path` is replaced by a rename (storage/table_rewrite.h): its present file gets a
    // second name in its directory, which a journal record names, so that a rollback renames the
    // old content back instead of copying it. Commit removes the second name once the journal is
    // gone (what a crash leaves of it goes at the next start, or when the path is replaced
    // again). Later changes of the path in the unit need no record. kDone when the record and
    // the name are on disk; kNothingDone when the unit has failed (and been rolled back). A path
    // that is not there is kept as an empty file.
    Status KeepReplaced(const TString& path);
    // A change failed part-way: the unit is rolled back now.
    void Fail();

  private:
    TUnit* Root() { return m_joined ? m_scope->active : this; }

    UnitScopePtr m_scope;
    bool m_joined = false;
    bool m_failed = false;
    bool m_ended = false;        // committed or rolled back (joined: committed)
    bool m_journalMade = false;  // the journal file exists (its first record went to it)
    TString m_journalPath;
    TFile m_journal;
    std::vector<TString> m_toFlush;
    std::vector<std::string> m_keptFiles;  // second names of replaced files, removed at Commit

    // What the records so far put back of one file: its length when the unit first changed it,
    // and the ranges of its bytes that they hold, apart and in order.
    struct KeptFile {
        TString path;
        uint32_t firstLength;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  // [from, to)
        bool whole = false;                                 // a kept file puts all of it back
    };
    std::vector<KeptFile> m_kept;
    // Whether the records of `file` already put back [from, to) (or the file's first length cuts
    // it off).
    static bool Covered(const KeptFile& file, uint32_t from, uint32_t to);
    // The kept file of that path, or null.
    KeptFile* Known(const TString& path);
    // Whether a change of `path` over [offset, offset + count) needs a record: none of the unit
    // puts those bytes back yet. Notes the range as kept when it does.
    bool NoteKept(const TString& path, uint32_t oldLength, uint32_t offset, uint32_t count);
    // Gives `path`, about to be replaced, its second name and appends the record that names it
    // to `records` (`linked` gets the name); a file that is not there gets a record of length 0.
    // False when the name could not be made.
    bool KeepAsReplaced(const TString& path, TString& records, std::vector<std::string>& linked);
    // Writes encoded records to the journal and flushes it; false when the unit failed.
    bool WriteRecords(const TString& records);
    static void AddRange(KeptFile& file, uint32_t from, uint32_t to);
};
