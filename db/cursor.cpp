/*
 * Moves a cursor over one table, with the database and recordset doing the storage work and
 * derived classes supplying names and handling row data. A connection comes from Attach or
 * Connect, then OpenTable creates or reuses the recordset. The moves end in Fetch, which loads the
 * row and calls RowChanged(0); Update calls RowChanged(1) before it writes. Find publishes the key
 * in m_searchKey and m_keyColumn for Compare to read. TWcConnection supplies the connection
 * parameters from optional fields.
 */
#include "db/cursor.h"

#include "db/exchange.h"

TWcDatabase::~TWcDatabase() {
    // The qualified name makes plain that no override runs here: the derived part is already
    // destroyed.
    TWcDatabase::Disconnect();
}

int TWcDatabase::Attach(TDatabase* database) {
    Disconnect();
    m_database = database;
    // A borrowed database is neither closed nor deleted by Disconnect. Attaching null leaves the
    // cursor detached and returns 0.
    m_borrowed = database ? 1 : 0;
    return database ? 1 : 0;
}

int TWcDatabase::Connect() {
    int32_t backend = -1;
    TString name, user, password;
    GetConnectParams(backend, name, user, password);
    m_database = NewDatabase(backend);
    m_borrowed = 0;
    // Disconnect is virtual, so in a TWcConnection a failed open also drops the stored parameters.
    if (!m_database || !m_database->Open(name, user, password)) Disconnect();
    return IsConnected();
}

int TWcDatabase::Disconnect() {
    // The recordset goes first because it was created from the database, which may be deleted just
    // below. The pointers end up null, so a second call, as happens when both destructors run,
    // does nothing more.
    if (m_recordset) {
        m_recordset->Close();
        m_recordset->Release();
        m_recordset = nullptr;
    }
    if (m_database && !m_borrowed) {
        m_database->Close();
        ReleaseDatabase(&m_database);
    }
    m_database = nullptr;
    m_borrowed = 0;
    return 1;
}

int TWcDatabase::IsConnected() {
    return m_database && m_database->IsOpen() ? 1 : 0;
}

int TWcDatabase::IsTableOpen() {
    return IsConnected() && m_recordset ? 1 : 0;
}

int TWcDatabase::OpenTable() {
    TString table;
    if (!GetTableName(table)) return 0;
    return OpenTable(table);
}

int TWcDatabase::OpenTable(const TString& table) {
    if (!IsConnected()) return 0;
    if (!m_recordset) m_recordset = m_database->CreateRecordset(1);
    m_recordset->Close();
    if (!m_recordset->Open(table)) return 0;
    // The result is ignored: an empty table has no first row to load but still counts as opened.
    MoveFirst();
    return 1;
}

int TWcDatabase::CloseTable() {
    if (!IsConnected()) return 0;
    if (m_recordset) {
        m_recordset->Close();
        m_recordset->Release();
        m_recordset = nullptr;
    }
    return 1;
}

int TWcDatabase::Fetch(int mode) {
    // Only mode 0 reads from the recordset. Mode 1 goes straight to RowChanged, since loading
    // there would come between the caller's changes and the write.
    if (mode == 0 && (!m_recordset || !m_recordset->Fetch(-1))) return 0;
    RowChanged(mode);
    return 1;
}

int TWcDatabase::ClearTable() {
    return IsTableOpen() ? m_recordset->ClearTable() : 0;
}

int32_t TWcDatabase::GetRecordCount() {
    return IsTableOpen() ? m_recordset->GetRecordCount() : 0;
}

int TWcDatabase::MoveNext() {
    return IsTableOpen() && m_recordset->MoveNext() && Fetch(0) ? 1 : 0;
}
int TWcDatabase::MovePrev() {
    return IsTableOpen() && m_recordset->MovePrev() && Fetch(0) ? 1 : 0;
}
int TWcDatabase::MoveFirst() {
    return IsTableOpen() && m_recordset->MoveFirst() && Fetch(0) ? 1 : 0;
}
int TWcDatabase::MoveLast() {
    return IsTableOpen() && m_recordset->MoveLast() && Fetch(0) ? 1 : 0;
}
int TWcDatabase::MoveTo(int32_t row) {
    return IsTableOpen() && m_recordset->MoveTo(row) && Fetch(0) ? 1 : 0;
}

int TWcDatabase::IsEOF() {
    return IsTableOpen() ? m_recordset->IsEOF() : 1;
}

int TWcDatabase::IsBOF() {
    return IsTableOpen() ? m_recordset->IsBOF() : 1;
}

int TWcDatabase::AddNew() {
    if (!IsTableOpen() || !m_recordset->AddNew()) return 0;
    return OnNewRow();
}

int TWcDatabase::Delete() {
    if (!IsTableOpen() || !m_recordset->Delete()) return 0;
    return Fetch(0);
}

int TWcDatabase::Update() {
    if (!IsTableOpen()) return 0;
    Fetch(1);
    return m_recordset->Update();
}

int TWcDatabase::Find(const TVariant* key, int32_t column, int mode, int32_t start) {
    if (!IsTableOpen() || !key) return 0;
    if (m_database->GetBackendNumber() == kBackendClNet) {
        int found = m_database->GetApi()->FindRows(m_recordset, key, column, mode, start);
        // FindRows did the search itself, so only the row notification remains.
        if (found) RowChanged(0);
        return found;
    }
    m_searchKey = key;
    m_keyColumn = column;
    int32_t found = BinarySearch(static_cast<uint32_t>(GetRecordCount()), mode,
                                 static_cast<uint32_t>(start < 0 ? 0 : start));
    // Runs whether or not the key was found, because Compare moves the recordset while probing and
    // the loaded row must follow that position.
    Fetch(0);
    // The key belongs to the caller, so the pointer must not outlast this call.
    m_searchKey = nullptr;
    m_keyColumn = 0;
    return found >= 0 ? 1 : 0;
}

int16_t TWcDatabase::Compare(int32_t index) {
    if (!m_recordset || !m_searchKey || index >= m_recordset->GetRecordCount() || index < 0)
        return -1;
    // Search indexes count from 0 and rows from 1, so index 0 reads row 1.
    if (!m_recordset->MoveTo(index + 1)) return -1;
    TVariant value;
    bool textStore = m_database->GetBackendNumber() == kBackendTextStore;
    // In the text store ExchangeValuePart is tried first, and ExchangeValue is the fallback if it
    // fails.
    bool read = (textStore && ExchangeValuePart(m_keyColumn, value, m_recordset, 0)) ||
                ExchangeValue(m_keyColumn, value, m_recordset, 0);
    if (!read) return -1;
    if (VariantsMatch(*m_searchKey, value)) {
        if (textStore) {
            TVariant whole;
            if (!ExchangeValue(m_keyColumn, whole, m_recordset, 0)) return -1;
        }
        return 0;
    }
    return OrderAgainstKey(value, *m_searchKey);
}

int32_t TWcDatabase::GetFieldIndex(const TString& name) {
    return m_recordset ? m_recordset->GetFieldIndex(name) : -1;
}

TWcConnection::~TWcConnection() {
    TWcConnection::Disconnect();
}

void TWcConnection::DropParams() {
    m_name.reset();
    m_user.reset();
    m_password.reset();
    m_table.reset();
    m_backend.reset();
}

int TWcConnection::Disconnect() {
    DropParams();
    return TWcDatabase::Disconnect();
}

int TWcConnection::GetTableName(TString& out) {
    if (!m_table) return 0;
    out = *m_table;
    return 1;
}

void TWcConnection::GetConnectParams(int32_t& backend, TString& name, TString& user,
                                     TString& password) {
    // An absent parameter leaves the caller's variable untouched, so an unset backend stays at the
    // -1 set in TWcDatabase::Connect.
    if (m_backend) backend = *m_backend;
    if (m_name) name = *m_name;
    if (m_user) user = *m_user;
    if (m_password) password = *m_password;
}

int TWcConnection::Connect(int32_t backend, const char* name, const char* table, const char* user,
                           const char* password) {
    // Must come before the assignments, since Disconnect clears these same fields.
    Disconnect();
    m_backend = backend;
    if (name) m_name = TString(name);
    if (table) m_table = TString(table);
    if (user) m_user = TString(user);
    if (password) m_password = TString(password);
    return TWcDatabase::Connect();
}
