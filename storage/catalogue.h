// A database of the table store: its catalogue file lists the tables in creation order, each as
// its name (text), its column count (16-bit) and per column the name (text) and the type code
// (16-bit), back to back. Each function opens what it needs and closes it before returning.
#pragma once

#include "dbapi/table_def.h"
#include "foundation/status.h"

// Appends the complete entries of the catalogue to `list` and makes sure each table has a data
// file. Bytes after the last complete entry (a damaged tail) are ignored, and so is everything
// from an entry whose table name is not plain (paths.h) on. 1 if at least one entry was read; 0
// for an empty name or a missing, unreadable or empty catalogue.
int LoadCatalogue(const TString& database, TableDefList& list);
// Writes the catalogue and an empty data file per table (without checksums: the first change
// makes its checksum file, storage/row_checksums.h). Never overwrites an existing database
// (returns 0 and changes nothing). If a definition is unusable (no name or no columns) or a write
// fails, whatever was created is dropped and the result is 0.
int CreateDatabase(const TString& database, const TableDefList& list);
// Removes every data file the catalogue lists and its checksum file, then the catalogue. With an
// unreadable catalogue only the catalogue is removed.
void DropDatabase(const TString& database);
// Writes the catalogue anew for `list` in one step (a new file, flushed, renamed over the old
// one) and makes the data files that are missing; every data file there is kept as it is. For a
// catalogue that has lost entries. kNothingDone, changing nothing, when a definition is unusable
// or a write fails.
Status RebuildCatalogue(const TString& database, const TableDefList& list);
