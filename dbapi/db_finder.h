// IDBFinder: a search over rows kept in ascending key order, by a Compare of one row against the
// search key. The table store uses it to find where a new row goes; the table cursor for Find.
#pragma once

#include <cstdint>

#include "foundation/tvariant.h"

class IDBFinder {
  public:
    // 0 when row `index` holds the key, 1 when it is greater, -1 when smaller or unreadable.
    virtual int16_t Compare(int32_t index) = 0;

    // Mode 0: binary search over rows 0..count-1. The last row of the window is compared twice,
    // which leaves a Compare that records positions (the store's) right for an insertion.
    // Mode 1: linear scan from `start`. Returns the row index found, or -1.
    int32_t BinarySearch(uint32_t count, int mode, uint32_t start);

  protected:
    ~IDBFinder() = default;

    const TVariant* m_searchKey = nullptr;  // not owned; set only while a search runs
    int32_t m_keyColumn = 0;
};

// How a row's key value orders against the searched key when they are not equal: texts by
// CompareText, real keys as doubles, others as unsigned 32-bit numbers. 1 when the row is
// greater, else -1.
int16_t OrderAgainstKey(const TVariant& row, const TVariant& key);
