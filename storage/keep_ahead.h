// Keeping ahead: what a unit of work (storage/unit.h) is about to change, kept in its journal
// before the first change. A change keeps the bytes it overwrites in a journal record of its own,
// each flushed before the change is made; an operation that changes many rows of several tables
// names them first (TKeepItem, dbapi/database_api.h: a row, every row or the end of a table, a
// file saved whole, a table about to be replaced), and their records go to the journal together,
// flushed once. The changes that then write inside them add no record. What is named and not
// changed costs only its bytes in the journal. A table's range comes with the same rows of its
// checksum file (storage/row_checksums.h), which every change of the rows changes too.
#pragma once

#include <vector>

#include "dbapi/database_api.h"
#include "storage/unit.h"

// Keeps the items in the unit's journal at once (TXT_DB_API::KeepAhead). kDone when they are on
// disk; kNothingDone when a range could not be read or written: the unit has failed and been
// rolled back.
Status KeepAhead(TUnit& unit, const std::vector<TKeepItem>& items);
