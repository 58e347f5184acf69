/*
 * Searches rows by index through the caller's Compare, and supplies the ordering for rows that
 * differ from the key.
 */
#include "dbapi/db_finder.h"

#include "foundation/text_compare.h"

int32_t IDBFinder::BinarySearch(uint32_t count, int mode, uint32_t start) {
    if (mode == 1) {
        for (uint32_t i = start; i < count; ++i) {
            if (Compare(static_cast<int32_t>(i)) == 0) return static_cast<int32_t>(i);
        }
        return -1;
    }
    if (mode != 0) return -1;
    uint32_t lo = 1, hi = count + 1, narrow = 0;
    if (lo == hi) return -1;
    for (;;) {
        // A one-row window whose row is smaller leaves lo unchanged, so narrow ends the loop: with
        // count 1 and a smaller row, row 0 is compared twice, then -1.
        if (narrow > hi - lo) return -1;
        uint32_t mid = lo + (hi - lo) / 2;
        int16_t c = Compare(static_cast<int32_t>(mid - 1));
        if (c == 0) return static_cast<int32_t>(mid - 1);
        if (c > 0) {
            hi = mid;
        } else {
            lo = mid;
        }
        if (hi - lo == 1) ++narrow;
        if (lo == hi) return -1;
    }
}

int16_t OrderAgainstKey(const TVariant& row, const TVariant& key) {
    bool greater;
    if (row.GetType() == kVtText && key.GetType() == kVtText) {
        greater = CompareText(row.Text(), key.Text()) > 0;
    } else if (IsRealType(key.GetType())) {
        greater = row.RawDouble() > key.RawDouble();
    } else {
        // Unsigned order puts negatives last: row -1 against key 5 gives 1.
        greater = static_cast<uint32_t>(row.RawLong()) > static_cast<uint32_t>(key.RawLong());
    }
    return greater ? 1 : -1;
}
