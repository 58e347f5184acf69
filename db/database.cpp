/*
 * Wraps one storage backend, picked by number, behind a common database object. The constructor
 * creates the backend through SelectBackend, Open builds a connection string and hands it over,
 * and CreateRecordset makes recordsets tied to this object. The free functions create and delete
 * databases and make the separate store interface.
 */
#include "db/database.h"

#include "db/recordset.h"
#include "db/stub_backends.h"
#include "storage/text_store.h"
#include "storage/txt_db_api.h"

TString& ADO_API::BuildQuery(TString& out, const TString& table, const TString& filter) {
    out = TString("SELECT * FROM ");
    out.Append(table);
    // Table "T" with filter "A=1" gives "SELECT * FROM T WHERE A=1;", and an empty filter gives
    // "SELECT * FROM T;".
    if (filter.Length() > 0) {
        out.Append(" WHERE ");
        out.Append(filter);
    }
    out.Append(";");
    return out;
}

TDatabase::TDatabase(int32_t backend) {
    SelectBackend(backend);
}

TDatabase::~TDatabase() {
    m_connection.Free();
    m_user.Free();
    m_password.Free();
    m_backend.reset();
}

bool TDatabase::SelectBackend(int32_t number) {
    m_backend.reset();
    switch (number) {
        case kBackendOdbc:
            m_backend = std::make_unique<ODBC_API>();
            break;
        case kBackendAdo:
            m_backend = std::make_unique<ADO_API>();
            break;
        case kBackendCeNet:
            m_backend = std::make_unique<CENET_01_API>();
            break;
        case kBackendClNet:
            m_backend = std::make_unique<CL_NET_API>();
            break;
        case kBackendTextStore:
            m_backend = std::make_unique<TXT_DB_API>();
            break;
        default:
            break;
    }
    // The number is kept even when it matches no backend; Open and IsOpen then return 0.
    m_backendNumber = number;
    return m_backend != nullptr;
}

TRecordset* TDatabase::CreateRecordset(int create) {
    return create ? new TRecordset(this) : nullptr;
}

int TDatabase::Open(const TString& name, const TString& user, const TString& password) {
    m_connection = name;
    m_user = user;
    m_password = password;
    // Name "db", user "u" and password "p" give "db;UID=u;PWD=p". A password without a user is
    // left out of the string.
    if (user.Length() > 0) {
        m_connection.Append(";UID=");
        m_connection.Append(user);
        if (password.Length() > 0) {
            m_connection.Append(";PWD=");
            m_connection.Append(password);
        }
    }
    if (!m_backend) return 0;
    if (m_backend->OpenDatabase(m_connection)) m_open = 1;
    return IsOpen();
}

int TDatabase::Close() {
    if (m_backend) m_backend->CloseDatabase();
    m_connection.Free();
    m_user.Free();
    m_password.Free();
    m_open = 0;
    return 1;
}

int TDatabase::IsOpen() {
    // Both the local flag and the backend must agree, so a backend that reports itself closed
    // makes this 0.
    return m_backend && m_open && m_backend->IsOpen() ? 1 : 0;
}

TDatabase* NewDatabase(int32_t backend) {
    return new TDatabase(backend);
}

// Takes the pointer's address so that the caller's copy is nulled along with the delete.
void ReleaseDatabase(TDatabase** database) {
    if (!database) return;
    delete *database;
    *database = nullptr;
}

std::unique_ptr<STORE_API> NewStoreApi(int32_t number) {
    // Only the text store has a store interface; callers get null for other numbers.
    if (number == kBackendTextStore) return std::make_unique<TXT_STORE_API>();
    return nullptr;
}
