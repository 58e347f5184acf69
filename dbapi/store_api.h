// STORE_API: a backend's store as a whole, with no database open: the one till on it, what a
// crash left half-done in it, the checksums of its rows, the catalogue of a database and where
// its files lie. The till's
// start-up and its backup use it (app/startup.h, app/backup.h); the backend factory makes it for
// a backend number (db/database.h), and only the table store has one.
//
// Each call returns kDone or kNothingDone (foundation/status.h); nothing is shown or logged.
#pragma once

#include <string>
#include <vector>

#include "dbapi/table_def.h"
#include "foundation/status.h"
#include "foundation/tstring.h"
#include "platform/file_access.h"

// What ReadCatalogue found.
enum class CatalogueRead {
    kRead,        // the complete entries are appended (none when the file is empty or cut short)
    kMissing,     // there is no catalogue: a new store
    kUnopenable,  // it is there but cannot be opened (held, no rights): it must be left alone
};

// What Recover found.
struct RecoverOutcome {
    enum class Status {
        kRecovered,    // nothing half-done is left
        kNotRestored,  // a journal could not be played back (the disk refused): it stays
        kForeign,      // the journal names a file that is not the store's: it stays, untouched
    };
    Status status = Status::kRecovered;
    std::string foreign;  // that name, as the journal has it (kForeign)
};

// A table whose rows fail their checksums (CheckRows).
struct RowDamage {
    TString table;
    // The file that fails, by its name in the store's folder: the table's data file, or its
    // checksum file when that is what is cut.
    std::string file;
    uint32_t firstRow = 0;  // the first row that fails, counted from 0
    uint32_t rows = 0;      // how many rows fail
};

// What CheckRows found.
struct RowCheck {
    std::vector<RowDamage> damaged;  // in the order of the tables asked about
    std::vector<TString> unchecked;  // tables with rows and no checksums yet (a store from before)
};

class STORE_API {
  public:
    virtual ~STORE_API() = default;

    // Takes the store for this process until the object goes, so that a second till started on
    // it finds it taken and can end without touching a file. When it could not, `error` is the
    // file error code (18: another process holds it).
    virtual Status Hold(int& error) = 0;
    // Puts right what a crash left half-done in the database: plays its journal back and removes
    // what an interrupted load of a table left beside its data file. When the journal could not
    // be played back, the files must not be used as they are.
    virtual RecoverOutcome Recover(const TString& database) = 0;
    // The store's files (the catalogue, the tables, side files, a journal) that this account may
    // not open, or that another program holds, and the store's directory when it may not enter
    // it. Nothing is changed.
    virtual std::vector<platform::AccessProblem> AccessProblems(const TString& database) = 0;
    // Reads every row of each table (its width from the definition) and compares it with its
    // checksum: a row that differs, a row without a checksum and a checksum without its row
    // fail. Nothing is changed. Run after Recover.
    virtual RowCheck CheckRows(const TString& database, const TableDefList& tables) = 0;
    // Makes the checksums of each table that has none, from its rows as they are (a store from
    // before, a new one); a table whose length is no whole number of rows gets none. kNothingDone
    // when one could not be written (it is then as before: without).
    virtual Status MakeRowChecksums(const TString& database, const TableDefList& tables) = 0;
    // Appends the database's table definitions, in creation order, to `list`.
    virtual CatalogueRead ReadCatalogue(const TString& database, TableDefList& list) = 0;
    // Writes the database's catalogue anew for `list`, keeping every data file there (a missing
    // one is made empty); kNothingDone, changing nothing, when a definition is unusable or a
    // write fails.
    virtual Status RebuildCatalogue(const TString& database, const TableDefList& list) = 0;
    // The folder that holds the store's files, as the file system spells it from the current
    // directory.
    virtual TString Directory() = 0;
};
