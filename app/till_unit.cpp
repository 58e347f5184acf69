#include "app/till_unit.h"

#include "app/schema.h"
#include "db/recordset.h"

namespace {

struct Table {
    TWcConnection& cursor;
    const char* name;
};

// Opens the till's tables again, every one or only those whose last opening failed.
void Reopen(TTill& till, bool onlyFailed) {
    Table tables[] = {
        {till.goods, kGoodsTable}, {till.order, kOrderTable}, {till.journal, kJournalTable}};
    for (Table& t : tables) {
        if (!t.cursor.IsTableOpen()) continue;
        if (onlyFailed && t.cursor.GetRecordset()->IsTableOpen()) continue;
        t.cursor.OpenTable(t.name);
    }
}

}  // namespace

TTillUnit::TTillUnit(TTill& till) : m_till(till), m_joined(TUnit::Active() != nullptr) {
    m_unit.emplace(kDatabaseName);
    // A rollback that the disk did not allow left its journal, and the tables could not be
    // opened again after it; this unit has played the journal back, so they can be now.
    if (!m_joined && !m_unit->Failed()) Reopen(m_till, true);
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
    // Opening a table also plays back a journal that the rollback could not; when even that
    // fails, the next unit opens them.
    Reopen(m_till, false);
    return 0;
}
