// Where the table store keeps its files: the directory FlashDisk/brelmot_db under the current
// directory, a catalogue "<database>.$db$", one data file "<table>.$tab$" per table, and while a
// unit of work is open its rollback journal "<database>.$jnl$". Table names are used exactly as
// given, square brackets included.
#pragma once

#include "foundation/tstring.h"

// Each creates the store directory, with its parents, when it is missing; a failure to create it
// shows up in the file operations that follow.
TString TablePath(const TString& table);
TString CataloguePath(const TString& database);
TString JournalPath(const TString& database);
// The store's log "<database>.$log$" (storage/store_log.h).
TString LogPath(const TString& database);
// A side file of the till's own beside the tables: "<name>" in the store directory (which this
// one does not make: a database open on the store has it).
TString SideFilePathOf(const TString& name);

// The store's directory ("FlashDisk/brelmot_db") and the one that holds it ("FlashDisk"), under the
// current directory; neither is created here.
TString StoreDirectory();
TString StoreParentDirectory();
// Creates the store directory, with its parent, when it is missing.
void MakeStoreDirectory();

// Whether `name` can name a file of the store: not empty, no path separator, no "..", no control
// byte. A table name read from a file that is not plain marks that file as damaged.
bool IsPlainName(const TString& name);
// Whether `name` is the name of a side file: plain, and ending in ".$sid$".
bool IsSideFileName(const TString& name);
