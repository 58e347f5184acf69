// TUnitScope: a store as this process has it open -- one for each store directory, shared by
// every database opened on it (storage/txt_db_api.h) and every table file of those. It holds the
// store's log (storage/store_log.h), each table's content since the last checkpoint over the file
// on the disk (storage/virtual_file.h), and the unit of work that runs on the store now
// (storage/unit.h).
//
// A unit changes a table's content in memory and records the change; its commit appends the
// record to the log and flushes the log once. The settings file and the side files that the unit
// wrote whole are then written in place, and a replaced table's new file takes the table's name,
// neither flushed. The tables' files on the disk are left as the last checkpoint wrote them. A
// checkpoint -- when the log or a table's changes grow large, before the start's check of the
// rows, and when the last database on the store closes -- writes each changed table into its
// file (in place when its bytes stayed where they were, as a new file renamed over it when an
// insert or a removal moved them), flushes every file it wrote and the folders, and empties the
// log. Opening a store that no database of this process has open replays its log first: the
// tables' changes over their files as the checkpoint left them, the whole files written again,
// then a checkpoint. A crash or a power cut at any moment so leaves every unit whole or absent.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/status.h"
#include "foundation/tstring.h"
#include "storage/file.h"
#include "storage/store_log.h"
#include "storage/virtual_file.h"

class TUnit;

// A table's file of the store: the file on the disk as the last checkpoint left it (or, for a
// table replaced in a running unit, its new file), and its content since.
struct StoreFile {
    TString path;
    TFile base;
    uint64_t baseId = 0;  // the base's identity on the disk
    TVirtualFile content;
    // Counts every change of the content, a rollback's too: what a table file keeps in memory
    // about it (bytes read ahead, row keys) stands while the count does (storage/table_file.h).
    std::shared_ptr<uint64_t> changes = std::make_shared<uint64_t>(0);
    // The new file of a table replaced in a running unit, not yet under the table's name.
    bool pending = false;
    // A write of the content into the base failed part-way: its length is not the content's base
    // length any more.
    bool partlyWritten = false;
};

class TUnitScope {
  public:
    explicit TUnitScope(const TString& database);
    ~TUnitScope();
    TUnitScope(const TUnitScope&) = delete;
    TUnitScope& operator=(const TUnitScope&) = delete;

    const TString& Database() const { return m_database; }

    // Replays the log (and a rollback journal of an older version of the program) for a store
    // just opened. kDone when nothing is left to replay.
    struct Recovery {
        Status status = Status::kDone;
        bool foreign = false;  // the log or journal names another file (`name`)
        bool damaged = false;  // the log is damaged before its end
        std::string name;
    };
    Recovery Recover();
    // Whether a commit could not write what it committed into the files: the log holds it, and
    // the next unit writes it (Reapply) before anything else.
    bool NeedsReplay() const { return m_needsReplay; }
    bool Reapply();

    // The table file at `path`, opened on first use (made empty when missing and `make`); null
    // when it cannot be opened.
    StoreFile* File(const TString& path, bool make = false);
    // Puts `file` in the place of the table's (a replacement in a running unit); gives back the
    // one that was there.
    std::unique_ptr<StoreFile> Swap(const TString& path, std::unique_ptr<StoreFile> file);
    // Grows whenever a table's file is put in another's place: a table file looks its up again.
    uint64_t Generation() const { return m_generation; }

    // The commit of a unit's entries: the record appended to the log and the log flushed. True
    // when it is on disk; on false the log is as it was.
    bool Log(const std::vector<LogEntry>& entries);
    // After Log: the whole files written in place and the replaced tables renamed (none
    // flushed); the tables' changes stay in their contents for the checkpoint.
    enum class Applied {
        kApplied,
        // A whole file or a rename failed: what was written is put back and the record taken
        // out of the log again; the unit is to be rolled back.
        kUndone,
        // One failed and could not be taken back: the log holds the unit, which stands;
        // NeedsReplay.
        kPending,
    };
    Applied Apply(const std::vector<LogEntry>& entries);
    // Writes every table's changes into its file for good and empties the log. Not while a unit
    // runs. kNothingDone when a write or a flush failed: the log then still holds everything.
    Status Checkpoint();
    // Whether a checkpoint is due: the log or a table's changes have grown large.
    bool CheckpointDue() const;

    TUnit* active = nullptr;

  private:
    bool OpenLog();
    // Writes zeros over [from, to) of the log (not flushed).
    bool ZeroLog(uint32_t from, uint32_t to);
    // The log's bytes; false when it could not be read.
    bool ReadLog(std::string& bytes);
    // Applies one table entry to the content of its file (a replay).
    void Replay(const LogEntry& entry);
    // Writes the content of `file`, whose bytes did not move, into its base where they are;
    // false when a write failed.
    bool ApplyInPlace(StoreFile& file);
    void NoteFolderChanged(const TString& path);
    // Removes the new files of tables and side files written anew that a crash left.
    void RemoveNewFiles();
    // Writes the content of `file` into its file on the disk for good.
    bool Materialize(StoreFile& file);
    // Writes `bytes` as the whole file (made when missing), `old` given what was there and
    // `existed` whether it was.
    bool WriteWhole(const TString& path, const std::string& bytes, std::string* old = nullptr,
                    bool* existed = nullptr);

    TString m_database;
    TString m_logPath;
    TFile m_log;
    uint64_t m_sequence = 1;
    uint64_t m_generation = 0;
    uint32_t m_logEnd = kLogRecordsStart;  // where the records end: the next one goes there
    int m_slot = -1;                       // the header slot that counts
    uint32_t m_logCapacity = 0;            // the log file's length: zeros from m_logEnd on
    uint32_t m_lastRecordAt = 0;           // where the last record appended begins
    bool m_needsReplay = false;
    bool m_recovered = false;  // Recover replayed the log: the store may be changed
    std::map<std::string, std::unique_ptr<StoreFile>> m_files;
    std::vector<TString> m_written;  // whole files written since the checkpoint, to flush
    // The folders that a file was made or renamed in since the checkpoint.
    std::vector<std::string> m_changedFolders;
    std::vector<LogEntry> m_unapplied;
};
using UnitScopePtr = std::shared_ptr<TUnitScope>;

// The scope of the store of `database` under the current directory: the one a database of this
// process has open already, or a new one (whose Recover the opener calls).
UnitScopePtr ScopeOf(const TString& database, bool& made);
