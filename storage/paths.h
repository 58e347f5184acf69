// Where the table store keeps its files: the directory FlashDisk/brelmot_db under the current
// directory, a catalogue "<database>.$db$" and one data file "<table>.$tab$" per table. Table
// names are used exactly as given, square brackets included.
#pragma once

#include "foundation/tstring.h"

// Each creates the store directory, with its parents, when it is missing; a failure to create it
// shows up in the file operations that follow.
TString TablePath(const TString& table);
TString CataloguePath(const TString& database);

// The store's directory ("FlashDisk/brelmot_db") and the one that holds it ("FlashDisk"), under the
// current directory; neither is created here.
TString StoreDirectory();
TString StoreParentDirectory();
