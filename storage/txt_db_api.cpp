#include "storage/txt_db_api.h"

#include <optional>
#include <string>

#include "dbapi/table_image.h"
#include "dbapi/value_codec.h"
#include "storage/catalogue.h"
#include "storage/keep_ahead.h"
#include "storage/paths.h"
#include "storage/rollback_journal.h"
#include "storage/row_checksums.h"
#include "storage/table_rewrite.h"
#include "storage/table_search.h"
#include "storage/unit.h"

namespace {

// New rows fill their whole slot; the bytes after the values are 0.
void PadToWidth(TString& row, uint32_t width) {
    if (row.Length() >= width) return;
    std::string zeros(width - row.Length(), '\0');
    row.Append(zeros.data(), static_cast<uint32_t>(zeros.size()));
}

}  // namespace

TXT_DB_API::~TXT_DB_API() {
    CloseDatabase();
}

TStoreTable* TXT_DB_API::TableOf(IRecordset* recordset) {
    // Only this backend gives a recordset of its database a handle, and it gives a TStoreTable.
    return recordset ? static_cast<TStoreTable*>(recordset->GetHandle()) : nullptr;
}

template <typename Rows, typename Sums>
int TXT_DB_API::ChangeRows(TStoreTable& table, Rows rows, Sums sums) {
    std::optional<TUnit> own;
    if (!m_scope->active) own.emplace(m_scope);
    // Only now: beginning the unit may have written what an earlier commit could not.
    const uint32_t width = RowWidth(table);
    const TRowChecksums::Tracking tracking = table.sums.Track(table.GetLength(), width);
    if (tracking == TRowChecksums::Tracking::kFailed) {
        m_scope->active->Fail();
        return 0;
    }
    const bool kept = tracking == TRowChecksums::Tracking::kKept;
    if (!rows()) return 0;
    if (kept && !sums()) {
        // The rows changed without their checksums: neither may stay.
        if (m_scope->active) m_scope->active->Fail();
        return 0;
    }
    return !own || own->Commit() == Status::kDone ? 1 : 0;
}

int TXT_DB_API::OpenDatabase(const TString& connection) {
    CloseDatabase();
    // The store as this process has it open already, or as its log replays it: what a crash or
    // a power cut left is made whole before anything is read; a log that cannot be replayed keeps
    // the database closed.
    bool made = false;
    UnitScopePtr scope = ScopeOf(connection, made);
    if (made && scope->Recover().status != Status::kDone) return 0;
    auto list = std::make_unique<TableDefList>();
    list->reserve(200);
    if (!LoadCatalogue(connection, *list)) return 0;
    m_catalogue = std::move(list);
    m_name = connection;
    m_scope = std::move(scope);
    return 1;
}

int TXT_DB_API::CloseDatabase() {
    if (!m_catalogue) return 0;
    // A unit that was not ended is rolled back, the innermost first.
    while (!m_units.empty()) m_units.pop_back();
    m_scope.reset();
    m_catalogue.reset();
    m_name.Free();
    return 1;
}

int TXT_DB_API::BeginUnit() {
    if (!m_catalogue) return 0;
    m_units.push_back(std::make_unique<TUnit>(m_scope));
    return 1;
}

int TXT_DB_API::CommitUnit() {
    if (m_units.empty()) return 0;
    Status committed = m_units.back()->Commit();
    m_units.pop_back();
    return committed == Status::kDone ? 1 : 0;
}

void TXT_DB_API::RollbackUnit() {
    // Leaving a unit without its commit rolls it back (a joined one: the outer unit with it).
    if (!m_units.empty()) m_units.pop_back();
}

void TXT_DB_API::FailUnit() {
    if (!m_units.empty()) m_units.back()->Fail();
}

int TXT_DB_API::UnitFailed() {
    return m_units.empty() || m_units.back()->Failed() ? 1 : 0;
}

int TXT_DB_API::KeepAhead(const std::vector<TKeepItem>& items) {
    if (m_units.empty()) return 1;
    return ::KeepAhead(*m_units.back(), items) == Status::kDone ? 1 : 0;
}

int TXT_DB_API::WriteFile(const TString& path, const std::string& bytes) {
    // Another opener that holds the file keeps it as it is: the commit cannot write it then, and
    // the unit fails there.
    if (m_units.empty()) return 0;
    return m_units.back()->WriteWhole(path, bytes) == Status::kDone ? 1 : 0;
}

int TXT_DB_API::Checkpoint() {
    return m_scope && m_scope->Checkpoint() == Status::kDone ? 1 : 0;
}

std::unique_ptr<ITableImage> TXT_DB_API::NewTableImage(const FieldDescs& descs) {
    return std::make_unique<TTableImage>(descs);
}

int TXT_DB_API::ReplaceTable(const TString& table, const ITableImage& image) {
    const auto* rows = dynamic_cast<const TTableImage*>(&image);
    bool known = false;
    if (m_catalogue) {
        for (const TTableDef& d : *m_catalogue) known = known || d.name.Equals(table);
    }
    if (!rows || !known) {
        if (m_scope && m_scope->active) m_scope->active->Fail();
        return 0;
    }
    // The new rows and their checksums go together: in the running unit, or in one of their own.
    std::optional<TUnit> own;
    if (!m_scope->active) own.emplace(m_scope);
    TUnit* unit = m_scope->active;
    const TString path = TablePath(table);
    // The table as the store holds it, which its file on the disk may not show yet.
    StoreFile* old = m_scope->File(path);
    const uint32_t oldLength = old ? old->content.Length() : 0;
    TRowChecksums sums;
    sums.Attach(table, m_scope);
    const TRowChecksums::Tracking tracking = sums.Track(oldLength, rows->RowWidth(), true);
    if (tracking == TRowChecksums::Tracking::kFailed ||
        ReplaceTableFile(path, *rows, unit,
                         tracking == TRowChecksums::Tracking::kKept ? &sums : nullptr) !=
            Status::kDone) {
        unit->Fail();
        return 0;
    }
    return !own || own->Commit() == Status::kDone ? 1 : 0;
}

int TXT_DB_API::OpenTable(const TString& name, IRecordset* recordset, int32_t& rowCount) {
    if (!recordset || !CloseTable(recordset)) return 0;
    const TTableDef* def = nullptr;
    for (const TTableDef& d : *m_catalogue) {
        if (d.name.Equals(name)) {
            def = &d;
            break;
        }
    }
    if (!def) return 0;
    // What a commit could not write into its files (the disk had no room) is written before
    // the table is used.
    if (!m_scope->active && m_scope->NeedsReplay() && !m_scope->Reapply()) return 0;
    auto table = std::make_unique<TStoreTable>();
    table->path = TablePath(name);
    table->columnCount = static_cast<int16_t>(def->columnCount);
    table->rowPosition = 0;
    table->scope = m_scope;
    table->sums.Attach(name, m_scope);
    if (!table->Open(table->path) && !table->Create(table->path)) return 0;
    uint32_t width = RowWidth(*table);
    uint32_t length = table->GetLength();
    rowCount = (width != 0 && length % width == 0) ? static_cast<int32_t>(length / width) : -1;
    if (rowCount < 0) return 0;
    recordset->SetFields(CopyDescs(def->fields));
    recordset->SetHandle(std::move(table));
    return 1;
}

int TXT_DB_API::ReadRow(IRecordset* recordset, int moveCode, int32_t rowIndex, int32_t lastColumn) {
    TTableFile* table = TableOf(recordset);
    if (!table || !m_catalogue) return 0;
    int64_t width = RowWidth(*table);
    int64_t p = table->rowPosition;
    // Most moves need not know the file's length: a whole row read at the new position shows that
    // the position lies inside the file, so the move lands there whatever the length.
    int64_t target = -1;
    switch (moveCode) {
        case kMoveNext:
            target = p + width;
            break;
        case kMoveFirst:
            target = 0;
            break;
        case kMoveToIndex:
            if (rowIndex >= 0) target = rowIndex * width;
            break;
        case kMovePrev:
            target = p - width < 0 ? 0 : p - width;
            break;
        default:
            break;
    }
    bool read = target >= 0 && target + width <= UINT32_MAX &&
                table->ReadAt(static_cast<uint32_t>(target), static_cast<uint32_t>(width),
                              table->rowBuffer);
    if (read) {
        p = target;
    } else {
        int64_t length = table->GetLength();
        switch (moveCode) {
            case kMoveNext:
                if (p + width <= length) p += width;
                break;
            case kMoveFirst:
                p = 0;
                break;
            case kMoveLast:
                p = length - width;
                break;
            case kMoveToIndex:
                if (rowIndex >= 0 && rowIndex * width < length) p = rowIndex * width;
                break;
            case kMovePrev:
                p = p - width < 0 ? 0 : p - width;
                break;
            default:
                return 0;
        }
        if (p < 0) return 0;
    }
    table->rowPosition = static_cast<int32_t>(p);
    if (!read &&
        !table->ReadAt(static_cast<uint32_t>(p), static_cast<uint32_t>(width), table->rowBuffer))
        return 0;
    if (!recordset->LoadRow(table->rowBuffer, lastColumn + 1)) return 0;
    return 1;
}

namespace {

// Makes a change of the store's own (`change`, 1 on success) and moves the keys in memory along
// with it (`follow`) when they stood for the file before it and `follows` says they can. A change
// that fails leaves them stale: the change count has moved on without them.
template <typename Change, typename Follow>
int KeepingKeys(TTableFile& table, bool follows, Change change, Follow follow) {
    bool keys = follows && table.keys.CurrentAt(table.ChangeCount());
    int result = change();
    if (keys && result) {
        follow(table.keys);
        table.keys.Keep(table.ChangeCount());
    }
    return result;
}

}  // namespace

int TXT_DB_API::WriteRow(IRecordset* recordset, int mode, int32_t /*rowNumber*/) {
    TStoreTable* table = TableOf(recordset);
    if (!table || !m_catalogue) return 0;
    uint32_t width = RowWidth(*table);
    uint32_t position = static_cast<uint32_t>(table->rowPosition);
    uint32_t index = position / width;
    bool onRow = position % width == 0 && index < table->keys.Count();
    if (mode == kWriteDelete) {
        return KeepingKeys(
            *table, onRow,
            [&] {
                return ChangeRows(
                    *table, [&] { return table->RemoveAt(position, width); },
                    [&] { return table->sums.Remove(index); });
            },
            [&](TRowKeys& keys) { keys.Remove(index); });
    }
    TString row;
    if (!recordset->SaveRow(row, 0)) return 0;
    if (row.Length() > width) return 0;
    if (mode != kWriteInsert) {
        // The values may end before the slot does: each slot the write reaches is read back
        // whole for its checksum.
        const uint32_t last = row.Length() > 0 ? (position + row.Length() - 1) / width : index;
        return KeepingKeys(
            *table, onRow,
            [&] {
                return ChangeRows(
                    *table, [&] { return table->WriteAt(position, row); },
                    [&] {
                        TString slot;
                        for (uint32_t r = index; r <= last; ++r) {
                            if (!table->ReadAt(r * width, width, slot) ||
                                !table->sums.Set(r, RowChecksum(slot.CStr(), width)))
                                return 0;
                        }
                        return 1;
                    });
            },
            [&](TRowKeys& keys) {
                keys.Set(index, row.CStr(),
                         WholeRowDecodes(recordset->GetFieldDescs(), row.CStr(), row.Length()));
            });
    }
    return Insert(recordset, *table, row);
}

int TXT_DB_API::Insert(IRecordset* recordset, TStoreTable& table, TString& row) {
    uint32_t width = RowWidth(table);
    PadToWidth(row, width);

    const TVariant* key = recordset->GetValue(0);
    if (!key) return 0;
    TVariant keyCopy(*key);
    m_searchKey = &keyCopy;
    m_keyColumn = 0;
    m_source = recordset;
    m_foundPosition = 1;
    uint32_t length = table.GetLength();
    int32_t count = length % width == 0 ? static_cast<int32_t>(length / width) : -1;
    // A length that is no whole number of rows has no row to compare: the row is appended.
    if (count > 0) BinarySearch(static_cast<uint32_t>(count), 0, 0);
    int32_t found = m_foundPosition;

    bool inside = found >= 0 && found < count;
    int result = KeepingKeys(
        table, count >= 0 && table.keys.Count() == static_cast<uint32_t>(count),
        [&] {
            const uint32_t at = inside ? static_cast<uint32_t>(found) : UINT32_MAX;
            const uint32_t crc = RowChecksum(row.CStr(), width);
            return ChangeRows(
                table, [&] { return inside ? table.InsertAt(at * width, row) : table.Append(row); },
                [&] { return inside ? table.sums.Insert(at, crc) : table.sums.Append(crc); });
        },
        [&](TRowKeys& keys) {
            bool whole = WholeRowDecodes(recordset->GetFieldDescs(), row.CStr(), width);
            if (inside) {
                keys.Insert(static_cast<uint32_t>(found), row.CStr(), whole);
            } else {
                keys.Add(row.CStr(), whole);
            }
        });
    m_foundPosition = -1;
    m_searchKey = nullptr;
    m_source = nullptr;
    table.rowPosition = 0;
    return result;
}

bool TXT_DB_API::ReadKey(TTableFile& table, int32_t index, int32_t type, TVariant& value) {
    if (table.keys.CurrentAt(table.ChangeCount())) {
        if (static_cast<uint32_t>(index) >= table.keys.Count()) return false;
        table.keys.Decode(static_cast<uint32_t>(index), value);
        return true;
    }
    uint32_t width = RowWidth(table);
    if (!table.ReadAt(static_cast<uint32_t>(index) * width, width, table.rowBuffer)) return false;
    return DecodeValue(value, table.rowBuffer, type) == 1;
}

int TXT_DB_API::SideFilePath(const TString& name, TString& path) {
    if (!m_catalogue || !IsSideFileName(name)) return 0;
    path = SideFilePathOf(name);
    return 1;
}

int16_t TXT_DB_API::Compare(int32_t index) {
    if (!m_source || !m_catalogue || index < 0 || !m_searchKey) return -1;
    TTableFile* table = TableOf(m_source);
    const TFieldType* keyField = m_source->GetFieldDesc(m_keyColumn);
    if (!table || !keyField) return -1;
    TVariant value;
    if (!ReadKey(*table, index, keyField->GetType(), value)) return -1;
    m_foundPosition = index + 1;
    if (VariantsMatch(*m_searchKey, value)) return 0;
    int16_t order = OrderAgainstKey(value, *m_searchKey);
    if (order > 0) m_foundPosition = index;
    return order;
}

int TXT_DB_API::SearchRows(IRecordset* recordset, const TVariant& key, int32_t column, int mode,
                           uint32_t start, uint32_t count, int32_t& found, int32_t& last) {
    TTableFile* table = TableOf(recordset);
    if (!table || !m_catalogue || (mode != 0 && mode != 1)) return 0;
    const FieldDescs& descs = recordset->GetFieldDescs();
    const TFieldType* field = recordset->GetFieldDesc(column);
    if (!field || !SearchableColumn(key, field->GetType())) return 0;
    for (const auto& d : descs)
        if (!d) return 0;
    uint32_t width = RowWidth(*table);
    SearchOutcome outcome;
    if (mode == 0) {
        if (column != 0) return 0;
        // Keys that are current stand for the file as it is: the rows they hold are its rows.
        bool current = table->keys.CurrentAt(table->ChangeCount());
        if (current && table->keys.Count() != count) return 0;
        if (!current && (table->GetLength() != static_cast<uint64_t>(count) * width ||
                         !MakeKeysCurrent(*table, descs, width, count, m_block)))
            return 0;
        outcome = KeySearch(table->keys, key, count);
    } else {
        // The rows the cursor would compare must all be in the file, as it would read them.
        if (table->GetLength() != static_cast<uint64_t>(count) * width) return 0;
        outcome = ScanSearch(*table, descs, width, key, column, start, count, m_block);
    }
    found = outcome.found;
    last = outcome.last;
    return 1;
}

int TXT_DB_API::ReservedA(int32_t& n) {
    n = 0;
    return 1;
}

int TXT_DB_API::ReservedB(int32_t, int32_t) {
    return 0;
}

int TXT_DB_API::CloseTable(IRecordset* recordset) {
    if (!recordset || !m_catalogue) return 0;
    recordset->SetHandle(nullptr);  // the file's two handles close with it
    return 1;
}

TString& TXT_DB_API::BuildQuery(TString& out, const TString& table, const TString& /*filter*/) {
    out = table;
    return out;
}

int TXT_DB_API::ClearTable(IRecordset* recordset) {
    TStoreTable* table = TableOf(recordset);
    if (!table || !m_catalogue) return 0;
    return KeepingKeys(
        *table, true,
        [&] {
            return ChangeRows(
                *table, [&] { return table->Truncate(0); }, [&] { return table->sums.Clear(); });
        },
        [](TRowKeys& keys) { keys.Clear(); });
}

int TXT_DB_API::AppendRaw(IRecordset* recordset, const char* bytes, uint32_t count) {
    TStoreTable* table = TableOf(recordset);
    if (!table || !m_catalogue || !bytes) return 0;
    uint32_t width = RowWidth(*table);
    if (count > width) return 0;
    table->rowBuffer.Free();
    table->rowBuffer.Append(bytes, count);
    PadToWidth(table->rowBuffer, width);
    table->rowPosition = 0;
    uint32_t length = table->GetLength();
    return KeepingKeys(
        *table, length % width == 0 && table->keys.Count() == length / width,
        [&] {
            const uint32_t crc = RowChecksum(table->rowBuffer.CStr(), width);
            return ChangeRows(
                *table, [&] { return table->Append(table->rowBuffer); },
                [&] { return table->sums.Append(crc); });
        },
        [&](TRowKeys& keys) {
            const char* row = table->rowBuffer.CStr();
            keys.Add(row, WholeRowDecodes(recordset->GetFieldDescs(), row, width));
        });
}
