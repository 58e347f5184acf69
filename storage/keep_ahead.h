// Keeping ahead: what an operation names before its first change (TKeepItem,
// dbapi/database_api.h: a row, every row or the end of a table, a file saved whole, a table about
// to be replaced). The rollback journal that came before the store's log kept their bytes in one
// write and one flush; the log (storage/unit.h) records the changes themselves at the commit, so
// nothing is kept now: the call only says whether the unit has failed.
#pragma once

#include <vector>

#include "dbapi/database_api.h"
#include "storage/unit.h"

// kDone unless the unit has failed.
Status KeepAhead(TUnit& unit, const std::vector<TKeepItem>& items);
