// TRowKeys: a table file's key column in memory, for the table store's searches by key. It holds
// the encoded bytes of every row's first value, in row order, for a table whose first column has
// a fixed size (codes 1 to 7; a text key is not held). The keys stand for the file as it was at
// one change count (TTableFile::ChangeCount): the store brings them along with every change it
// makes through the same table file, and a change through any other leaves them stale, to be read
// afresh when they are next needed.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/tvariant.h"

class TRowKeys {
  public:
    // Whether the keys are held and stand for the file at this change count.
    bool CurrentAt(uint64_t changeCount) const {
        return m_width > 0 && m_changeCount == changeCount;
    }
    // Starts an empty set of keys of this type code (no rows); false, holding nothing, for a code
    // without a fixed size.
    bool Start(int32_t type);
    // Adds the key of a row (the first bytes of its slot) after the others; `whole` says whether
    // the whole row decodes.
    void Add(const char* row, bool whole);
    // The key of row `index` in its slot changed, a row came in before `index`, or one went.
    void Set(uint32_t index, const char* row, bool whole);
    void Insert(uint32_t index, const char* row, bool whole);
    void Remove(uint32_t index);
    void Clear();
    // The keys now stand for the file at this change count.
    void Keep(uint64_t changeCount) { m_changeCount = changeCount; }
    void Drop();

    uint32_t Count() const { return static_cast<uint32_t>(m_keys.size()); }
    // The key of row `index` as decoding its row gives it: a fresh value of the column's type.
    void Decode(uint32_t index, TVariant& out) const;
    bool Whole(uint32_t index) const { return m_whole[index] != 0; }

  private:
    uint64_t Read(const char* row) const;

    std::vector<uint64_t> m_keys;  // each key's bytes, zero-extended
    std::vector<uint8_t> m_whole;  // whether the row decodes whole
    int32_t m_type = 0;
    uint32_t m_width = 0;  // bytes of each key; 0 while nothing is held
    uint64_t m_changeCount = 0;
};
