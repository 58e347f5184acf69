// The searches of the table cursor's Find (db/cursor.h) run over a table file's bytes instead of
// through the recordset row by row, with the same outcome: the row found, and the last row
// compared (where the cursor is left standing). Each row compares as the cursor's Compare does:
// its value in the search column (the columns up to it must decode), by the equality rule of
// values and, for the binary search, the store's order; a row that holds the key counts only when
// the whole row decodes, as the cursor loads it.
//
// The binary search reads the rows' keys kept in memory (TRowKeys, read afresh when stale); the
// linear scan reads the rows in large blocks. Neither moves the table's row position.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/table_file.h"

struct SearchOutcome {
    int32_t found = -1;  // the row index found, -1 for none
    int32_t last = -1;   // the last row compared, -1 when none was
};

// Whether a key of this type compares with values of a column of this type exactly as the
// cursor's Compare does when it takes the value from a decoded copy of the column (numbers that
// the comparison reads wider than the column are left to the cursor).
bool SearchableColumn(const TVariant& key, int32_t columnType);

// Makes the table's keys stand for the file as it is now, reading them when they do not; false
// when its first column has no fixed size or the file is not `rows` whole rows of `width` bytes.
bool MakeKeysCurrent(TTableFile& table, const FieldDescs& descs, uint32_t width, uint32_t rows,
                     std::vector<char>& block);

// Whether a row of these descriptors decodes whole from its slot, as the cursor loads it.
bool WholeRowDecodes(const FieldDescs& descs, const char* row, uint32_t bytes);

// Mode 0 over rows 0..count-1 on column 0, with the keys current; reads nothing.
SearchOutcome KeySearch(const TRowKeys& keys, const TVariant& key, uint32_t count);
// Mode 1 over rows start..count-1 on `column`; `block` is the buffer the rows are read into.
SearchOutcome ScanSearch(TTableFile& table, const FieldDescs& descs, uint32_t width,
                         const TVariant& key, int32_t column, uint32_t start, uint32_t count,
                         std::vector<char>& block);
