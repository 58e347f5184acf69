// TScroll: a recordset's row position. `current` is where the caller stands, `fetched` the row
// whose values the backend last loaded; PendingMove turns the difference into the backend's move
// code, relative (next, previous) only when the two are one row apart.
#pragma once

#include <cstdint>

class TScroll {
  public:
    void Reset() { m_current = m_fetched = m_count = 0; }
    // A nonzero count also puts current and fetched on the first row.
    int SetCount(int32_t n);
    int GetCount(int32_t& n) const {
        n = m_count;
        return 1;
    }
    int GetPos(int32_t& row) const;  // 0 when there are no rows
    void Sync() { m_fetched = m_current; }
    // After a load that failed, the backend may stand on another row than the fetched one: the
    // next load then positions it afresh (first, last or by index), never relative to it.
    void Unsync() { m_fetched = kUnknownRow; }
    // Returns the count; `code` is the move that brings the backend from fetched to current.
    int32_t PendingMove(int& code, int32_t& row) const;

    int ToFirst();
    int ToNext();  // past the last row: current = count, 0
    int ToLast();
    int ToRow(int32_t n);  // n counts from 1
    int ToPrev();
    bool AtEnd() const { return m_count == 0 || m_current >= m_count; }
    bool AtStart() const { return m_count == 0 || m_current == 0; }

    int32_t Current() const { return m_current; }

  protected:
    static constexpr int32_t kUnknownRow = INT32_MIN;

    int32_t m_current = 0;
    int32_t m_fetched = 0;
    int32_t m_count = 0;
};
