/*
 * Joins a row position to a row buffer and leaves table work to the database's backend. Moves
 * change only the position and clear m_loaded; Fetch then reads the row the position names, and
 * Update and Delete write through the backend. Positions count from 0, while WriteRow and MoveTo
 * are given numbers from 1.
 */
#include "db/recordset.h"

#include "db/database.h"
#include "dbapi/value_codec.h"

TRecordset::~TRecordset() {
    Close();
    DropFields();
}

bool TRecordset::Usable() const {
    return m_database && m_database->GetApi() && m_database->GetApi()->IsOpen();
}

void TRecordset::DropFields() {
    m_fields.reset();
    m_descs.clear();
}

int TRecordset::SetFields(FieldDescs descs) {
    DropFields();
    m_fields = std::make_unique<TFields>(this, static_cast<int32_t>(descs.size()));
    m_descs = std::move(descs);
    for (std::size_t i = 0; i < m_descs.size(); ++i) {
        TVariant* value = m_fields->GetValue(static_cast<int32_t>(i));
        if (!m_descs[i]) continue;
        value->SetType(m_descs[i]->GetType());
        value->SetDeclaredSize(m_descs[i]->GetDeclaredSize());
    }
    return 1;
}

const TFieldType* TRecordset::GetFieldDesc(int32_t index) const {
    if (index < 0 || index >= GetFieldCount()) return nullptr;
    return m_descs[static_cast<std::size_t>(index)].get();
}

// The old table is closed first, so a failed Open leaves none open. The old fields must go before
// OpenTable, since the backend delivers the new ones through SetFields during that call.
int TRecordset::Open(const TString& table) {
    Close();
    if (!Usable() || table.Length() == 0) return 0;
    DropFields();
    int32_t rows = 0;
    if (!m_database->GetApi()->OpenTable(table, this, rows)) return 0;
    SetCount(rows);
    // SetCount leaves the position alone when the table is empty, so it is reset here.
    m_current = 0;
    m_open = 1;
    return 1;
}

int TRecordset::OpenQuery(const TString& table, const TString& filter) {
    if (!Usable()) return 0;
    TString query;
    return Open(m_database->GetApi()->BuildQuery(query, table, filter));
}

int TRecordset::ClearTable() {
    if (!Usable()) return 0;
    int result = m_database->GetApi()->ClearTable(this);
    if (result) {
        m_append = 0;
        SetCount(0);
    }
    return result;
}

int TRecordset::Close() {
    if (Usable() && m_open) m_database->GetApi()->CloseTable(this);
    m_handle.reset();  // also when the database closed first and its backend no longer can
    m_loaded = m_open = m_append = 0;
    SetCount(0);
    return 1;
}

int TRecordset::TableExists(const TString& table) {
    DropFields();
    if (!Usable()) return 0;
    int32_t rows = 0;
    return m_database->GetApi()->OpenTable(table, nullptr, rows);
}

int TRecordset::MoveNext() {
    m_loaded = 0;
    return TableUsable() && ToNext() ? 1 : 0;
}

int TRecordset::MovePrev() {
    m_loaded = 0;
    return TableUsable() && ToPrev() ? 1 : 0;
}

int TRecordset::MoveFirst() {
    m_loaded = 0;
    return TableUsable() && ToFirst() ? 1 : 0;
}

int TRecordset::MoveLast() {
    m_loaded = 0;
    return TableUsable() && ToLast() ? 1 : 0;
}

int TRecordset::MoveTo(int32_t row) {
    m_loaded = 0;
    return TableUsable() && ToRow(row) ? 1 : 0;
}

int TRecordset::IsEOF() {
    return !TableUsable() || AtEnd() ? 1 : 0;
}

int TRecordset::IsBOF() {
    return !TableUsable() || AtStart() ? 1 : 0;
}

// Only raises the flag: the buffer keeps the values it held, so a new row starts with those until
// the caller changes them.
int TRecordset::AddNew() {
    if (m_append) return 0;
    m_append = 1;
    return 1;
}

TFields* TRecordset::Fetch(int32_t lastColumn) {
    if (!RowsUsable()) return nullptr;
    if (m_append) return m_fields.get();
    int code = kMoveNone;
    int32_t row = 0;
    if (PendingMove(code, row) == 0 || code == kMoveNone) return nullptr;
    if (m_loaded) {
        Sync();
        return m_fields.get();
    }
    if (!m_database->GetApi()->ReadRow(this, code, row, lastColumn)) {
        // The backend has moved (or not) without loading: where it stands is not known.
        Unsync();
        return nullptr;
    }
    // A partial load does not count as loaded, so the next Fetch reads the row again, as far as it
    // asks.
    m_loaded = lastColumn < 0 ? 1 : 0;
    Sync();
    return m_fields.get();
}

int TRecordset::Update() {
    bool inserting = m_append != 0;
    m_append = 0;
    if (!RowsUsable()) return 0;
    // An insert needs no row to stand on: the table may be empty.
    int32_t row = m_current;
    if (!inserting && !GetPos(row)) return 0;
    if (!m_database->GetApi()->WriteRow(this, inserting ? kWriteInsert : kWriteOverwrite, row + 1))
        return 0;
    Sync();
    if (inserting) {
        SetCount(m_count + 1);
        // SetCount has put the position on the first row while the buffer still holds the inserted
        // one, so the next Fetch has to read.
        m_loaded = 0;
    }
    return 1;
}

int TRecordset::Delete() {
    if (m_append) {
        m_append = 0;
        return 1;
    }
    if (!RowsUsable()) return 0;
    int32_t row = 0;
    if (!Fetch(-1) || !GetPos(row)) return 0;
    if (!m_database->GetApi()->WriteRow(this, kWriteDelete, row + 1)) return 0;
    Sync();
    SetCount(m_count - 1);
    // SetCount went to the first row; row + 1, counted from 1, is now the row that followed. Of 5
    // rows, deleting position 2 makes MoveTo(3) land on the former fourth row; deleting position 4
    // makes MoveTo(5) fail against 4 rows, and the first stays current.
    MoveTo(row + 1);
    Sync();
    return 1;
}

// Counts from 0, unlike MoveTo: to return to a kept position 4, call MoveTo(5). Gives -1 without a
// table or rows.
int32_t TRecordset::GetPosition() {
    if (!m_open || m_count == 0) return -1;
    return m_current;
}

int32_t TRecordset::ColumnsFor(int32_t maxColumns) const {
    int32_t count = GetFieldCount();
    return (maxColumns <= 0 || maxColumns > count) ? count : maxColumns;
}

int TRecordset::SaveRow(TString& out, int32_t maxColumns) {
    if (!m_fields) return 0;
    return EncodeRow(m_descs, ColumnsFor(maxColumns), m_fields->Values(), m_fields->GetCount(),
                     out);
}

int TRecordset::LoadRow(TString& buffer, int32_t maxColumns) {
    if (!m_fields) return 0;
    if (!DecodeRow(m_descs, ColumnsFor(maxColumns), buffer, m_fields->Values(),
                   m_fields->GetCount()))
        return 0;
    // Makes the next Fetch hand out the decoded values instead of reading the table's row over
    // them.
    m_loaded = 1;
    return 1;
}

int TRecordset::IsTextStore() {
    return m_database && m_database->GetBackendNumber() == kBackendTextStore ? 1 : 0;
}

// Takes one measured piece off the front of `buffer` per call and passes its bytes on without
// decoding them into the row buffer. A size of 0 takes nothing and still returns 1; a negative
// size returns 0.
int TRecordset::AppendRows(TString& buffer) {
    if (!Usable() || !IsTextStore()) return 0;
    int32_t size = MeasureRow(m_descs, GetFieldCount(), buffer);
    if (size > 0) {
        m_database->GetApi()->AppendRaw(this, buffer.CStr(), static_cast<uint32_t>(size));
        buffer.DropFront(static_cast<uint32_t>(size));
    }
    return size >= 0 ? 1 : 0;
}

int32_t TRecordset::GetFieldIndex(const TString& name) {
    if (!Usable()) return -1;
    for (std::size_t i = 0; i < m_descs.size(); ++i) {
        if (m_descs[i] && m_descs[i]->GetName().Equals(name)) return static_cast<int32_t>(i);
    }
    return -1;
}

TVariant* TRecordset::GetValue(const TString& name) {
    return m_fields ? m_fields->GetValue(name) : nullptr;
}

TVariant* TRecordset::GetValue(int32_t index) {
    return m_fields ? m_fields->GetValue(index) : nullptr;
}
