// TDatabase: the facade the rest of the till holds for a database. It is made for a backend
// number, owns that backend, keeps the connection text, and makes recordsets on it. Only the
// table store (backend 6) does any work; the others answer every operation with failure.
#pragma once

#include <cstdint>
#include <memory>

#include "dbapi/database_api.h"
#include "dbapi/store_api.h"

class TRecordset;

class IDatabase {
  public:
    virtual TRecordset* CreateRecordset(int create) = 0;
    virtual int Open(const TString& name, const TString& user, const TString& password) = 0;
    virtual int Close() = 0;
    virtual DATABASE_API* GetApi() = 0;
    virtual int IsOpen() = 0;

  protected:
    ~IDatabase() = default;
};

class TDatabase : public IDatabase {
  public:
    explicit TDatabase(int32_t backend);
    virtual ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // A new recordset bound to this database (null when create is 0). The caller releases it
    // with Release() before the database goes.
    TRecordset* CreateRecordset(int create) override;
    // Connection text: name, then ";UID=user" and ";PWD=password" when a user is given.
    // Returns IsOpen() afterwards. The password stays in memory only.
    int Open(const TString& name, const TString& user, const TString& password) override;
    int Close() override;
    DATABASE_API* GetApi() override { return m_backend.get(); }
    int IsOpen() override;
    // The backend's checkpoint (DATABASE_API::Checkpoint); 0 for none.
    int Checkpoint() { return m_backend && IsOpen() ? m_backend->Checkpoint() : 0; }

    // Replaces the backend by the one for `number`; false (no backend) for an unknown number.
    bool SelectBackend(int32_t number);
    int32_t GetBackendNumber() const { return m_backendNumber; }
    const TString& GetConnection() const { return m_connection; }

  private:
    int32_t m_backendNumber = -1;
    int32_t m_open = 0;
    TString m_connection;
    TString m_user;
    TString m_password;
    std::unique_ptr<DATABASE_API> m_backend;
};

TDatabase* NewDatabase(int32_t backend);
void ReleaseDatabase(TDatabase** database);

// The store of the backend `number` as a whole (dbapi/store_api.h); null for a backend without
// one (only the table store has one).
std::unique_ptr<STORE_API> NewStoreApi(int32_t number);
