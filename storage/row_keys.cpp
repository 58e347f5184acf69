/*
 * Holds the leading bytes of each table row as a fixed 8-byte key, with a flag beside it, in two
 * vectors that change in step so one index serves both. Start must accept a type before rows are
 * added.
 */
#include "storage/row_keys.h"

#include <cstring>

#include "dbapi/value_codec.h"

bool TRowKeys::Start(int32_t type) {
    // Dropping first means a refused type leaves no old keys behind.
    Drop();
    int32_t width = FixedTypeSize(type);
    if (width <= 0) return false;
    m_type = type;
    m_width = static_cast<uint32_t>(width);
    return true;
}

uint64_t TRowKeys::Read(const char* row) const {
    // Zeroed first, so with a 4-byte width the other four bytes stay 0 and equal fields give equal
    // keys.
    uint64_t key = 0;
    std::memcpy(&key, row, m_width);
    return key;
}

void TRowKeys::Add(const char* row, bool whole) {
    m_keys.push_back(Read(row));
    m_whole.push_back(whole ? 1 : 0);
}

void TRowKeys::Set(uint32_t index, const char* row, bool whole) {
    if (index >= m_keys.size()) return;
    m_keys[index] = Read(row);
    m_whole[index] = whole ? 1 : 0;
}

void TRowKeys::Insert(uint32_t index, const char* row, bool whole) {
    // An index equal to the count is allowed and appends.
    if (index > m_keys.size()) return;
    m_keys.insert(m_keys.begin() + index, Read(row));
    m_whole.insert(m_whole.begin() + index, whole ? 1 : 0);
}

void TRowKeys::Remove(uint32_t index) {
    if (index >= m_keys.size()) return;
    m_keys.erase(m_keys.begin() + index);
    m_whole.erase(m_whole.begin() + index);
}

void TRowKeys::Clear() {
    m_keys.clear();
    m_whole.clear();
}

void TRowKeys::Drop() {
    Clear();
    m_keys.shrink_to_fit();
    m_whole.shrink_to_fit();
    m_type = 0;
    m_width = 0;
    m_changeCount = 0;
}

void TRowKeys::Decode(uint32_t index, TVariant& out) const {
    char bytes[sizeof(uint64_t)];
    // Copies the bytes back in the memory order Read stored them; index must be below the count.
    std::memcpy(bytes, &m_keys[index], sizeof bytes);
    uint32_t used = 0;
    PeekValueAt(out, bytes, m_width, m_type, used);
}
