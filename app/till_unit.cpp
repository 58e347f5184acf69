#include "app/till_unit.h"

#include "app/schema.h"

TTillUnit::TTillUnit(TTill& till) : m_till(till), m_joined(TUnit::Active() != nullptr) {
    m_unit.emplace(kDatabaseName);
}

TTillUnit::~TTillUnit() {
    End(false);
}

int TTillUnit::Commit() {
    return End(true);
}

int TTillUnit::End(bool commit) {
    if (!m_unit) return 0;
    int committed = commit ? m_unit->Commit() : 0;
    m_unit.reset();  // rolls back what was not committed
    if (committed || m_joined) return committed;
    // The files are as they were; the cursors are opened again so that they count what is there.
    // Opening a table also plays back a journal that the rollback could not.
    struct Table {
        TWcConnection& cursor;
        const char* name;
    } tables[] = {
        {m_till.goods, kGoodsTable}, {m_till.order, kOrderTable}, {m_till.journal, kJournalTable}};
    for (Table& t : tables) {
        if (t.cursor.IsTableOpen()) t.cursor.OpenTable(t.name);
    }
    return 0;
}
