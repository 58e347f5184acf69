/*
 * Keeps the wanted row (m_current) apart from the row last fetched (m_fetched), so that moves read
 * nothing and PendingMove can turn the difference into one move code.
 */
#include "db/scroll.h"

#include <cstdlib>

#include "dbapi/database_api.h"

int TScroll::SetCount(int32_t n) {
    m_count = n;
    if (n != 0) m_current = m_fetched = 0;
    return 1;
}

int TScroll::GetPos(int32_t& row) const {
    if (m_count == 0) return 0;
    row = m_current;
    return 1;
}

int32_t TScroll::PendingMove(int& code, int32_t& row) const {
    row = m_current;
    int64_t d = std::llabs(static_cast<int64_t>(m_fetched) - m_current);
    bool first = m_current == 0, last = m_current + 1 == m_count;
    // One row apart gives a relative move, anything else an absolute one; d == 0 with rows present
    // thus reads the same row again. With 10 rows and m_fetched 3, m_current 4 gives kMoveNext and
    // 9 gives kMoveLast.
    if (d == 1) {
        code = m_fetched < m_current ? kMoveNext : kMovePrev;
    } else if (d == 0 && m_count == 0) {
        code = kMoveNone;
    } else {
        code = first ? kMoveFirst : last ? kMoveLast : kMoveToIndex;
    }
    return m_count;
}

int TScroll::ToFirst() {
    m_current = 0;
    return 1;
}

int TScroll::ToNext() {
    if (m_current + 1 < m_count) {
        ++m_current;
        return 1;
    }
    m_current = m_count;
    return 0;
}

int TScroll::ToLast() {
    if (m_count == 0) return 0;
    m_current = m_count - 1;
    return 1;
}

int TScroll::ToRow(int32_t n) {
    if (n == 0 || n > m_count || n < 0) return 0;
    m_current = n - 1;
    return 1;
}

int TScroll::ToPrev() {
    if (m_current == 0) return 0;
    --m_current;
    return 1;
}
