// STORE_API: a backend's store as a whole, with no database open: the one till on it, what a
// crash left half-done in it, the catalogue of a database and where its files lie. The till's
// start-up and its backup use it (app/startup.h, app/backup.h); the backend factory makes it for
// a backend number (db/database.h), and only the table store has one.
//
// Each call returns kDone or kNothingDone (foundation/status.h); nothing is shown or logged.
#pragma once

#include "dbapi/table_def.h"
#include "foundation/status.h"
#include "foundation/tstring.h"

class STORE_API {
  public:
    virtual ~STORE_API() = default;

    // Takes the store for this process until the object goes, so that a second till started on
    // it finds it taken and can end without touching a file. When it could not, `error` is the
    // file error code (18: another process holds it).
    virtual Status Hold(int& error) = 0;
    // Puts right what a crash left half-done in the database: plays its journal back and removes
    // what an interrupted load of a table left beside its data file. kNothingDone when a journal
    // could not be played back: its files must not be used as they are.
    virtual Status Recover(const TString& database) = 0;
    // Appends the database's table definitions, in creation order, to `list`; kNothingDone when
    // it has none that can be read.
    virtual Status ReadCatalogue(const TString& database, TableDefList& list) = 0;
    // Writes the database's catalogue anew for `list`, keeping every data file there (a missing
    // one is made empty); kNothingDone, changing nothing, when a definition is unusable or a
    // write fails.
    virtual Status RebuildCatalogue(const TString& database, const TableDefList& list) = 0;
    // The folder that holds the store's files, as the file system spells it from the current
    // directory.
    virtual TString Directory() = 0;
};
