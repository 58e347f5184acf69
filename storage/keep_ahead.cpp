#include "storage/keep_ahead.h"

#include "storage/file.h"
#include "storage/table_file.h"
#include "storage/txt_db_api.h"

void TKeepAhead::Add(TTableFile* table, uint32_t offset, uint32_t count) {
    if (!TUnit::Active() || !table) return;
    TUnit::Range range;
    if (!table->PresentRange(offset, count, range)) {
        m_unread = true;
        return;
    }
    m_ranges.push_back(std::move(range));
}

void TKeepAhead::Row(IRecordset* recordset) {
    TTableFile* table = TXT_DB_API::TableOf(recordset);
    if (table && table->rowPosition >= 0)
        Add(table, static_cast<uint32_t>(table->rowPosition), TXT_DB_API::RowWidth(*table));
}

void TKeepAhead::AllRows(IRecordset* recordset) {
    Add(TXT_DB_API::TableOf(recordset), 0, UINT32_MAX);
}

void TKeepAhead::End(IRecordset* recordset) {
    Add(TXT_DB_API::TableOf(recordset), UINT32_MAX, 0);
}

void TKeepAhead::File(const TString& path) {
    if (!TUnit::Active()) return;
    TFile file(path, platform::kAccessRead, platform::kOpenExisting, platform::kShareReadWrite);
    // A file that is not there yet is made by its save, which keeps it then.
    if (!file.IsOpen()) return;
    TUnit::Range range;
    range.path = path;
    range.oldLength = file.GetLength();
    if (range.oldLength > 0 && file.Read(range.kept, range.oldLength) != range.oldLength) {
        m_unread = true;
        return;
    }
    m_ranges.push_back(std::move(range));
}

void TKeepAhead::Replaced(const TString& path) {
    if (!TUnit::Active()) return;
    TUnit::Range range;
    range.path = path;
    range.replaced = true;
    m_ranges.push_back(std::move(range));
}

int TKeepAhead::Keep() {
    TUnit* unit = TUnit::Active();
    int kept = 1;
    if (unit && m_unread) {
        unit->Fail();
        kept = 0;
    } else if (unit) {
        kept = unit->KeepAll(m_ranges);
    }
    // The bytes are in the journal now (or the unit has failed): a whole table's need not stay
    // in memory while the unit goes on.
    m_ranges.clear();
    m_ranges.shrink_to_fit();
    m_unread = false;
    return kept;
}
