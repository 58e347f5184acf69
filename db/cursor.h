// Table cursors: what the dialogs use to reach a table. A cursor holds a database (its own, or
// one borrowed from another cursor with Attach) and one recordset on one table, and offers moves,
// Find, AddNew / Update / Delete and ClearTable. Columns of the current row are read and written
// with the exchange functions (db/exchange.h).
//
// Every operation on a cursor without an open table fails, except IsEOF and IsBOF, which then
// report true, so a walk over a table that failed to open ends at once.
#pragma once

#include <memory>
#include <optional>

#include "db/database.h"
#include "db/recordset.h"
#include "dbapi/db_finder.h"

class TWcDatabase : public IDBFinder {
  public:
    TWcDatabase() = default;
    virtual ~TWcDatabase();
    TWcDatabase(const TWcDatabase&) = delete;
    TWcDatabase& operator=(const TWcDatabase&) = delete;

    int16_t Compare(int32_t index) override;
    virtual int RowChanged(int mode) = 0;  // after a load (0), before a write (1)
    virtual int GetTableName(TString& out) = 0;
    virtual int OnNewRow() = 0;
    virtual void GetConnectParams(int32_t& backend, TString& name, TString& user,
                                  TString& password) = 0;

    // Uses another cursor's database without owning it.
    virtual int Attach(TDatabase* database);
    // Makes and opens an owned database from the connection parameters.
    virtual int Connect();
    virtual int Disconnect();
    virtual int IsConnected();
    virtual int OpenTable();
    virtual int CloseTable();
    // Opens the table and moves to its first row, which is then loaded when there is one.
    virtual int OpenTable(const TString& table);
    virtual int Fetch(int mode);
    virtual int ClearTable();
    virtual int32_t GetRecordCount();
    // Moves, then loads the row; 1 only if both succeed.
    virtual int MoveNext();
    virtual int MovePrev();
    virtual int MoveFirst();
    virtual int MoveLast();
    virtual int MoveTo(int32_t row);  // rows count from 1
    virtual int IsEOF();
    virtual int IsBOF();
    // New rows start with the values of the row last loaded.
    virtual int AddNew();
    // 1 only if the row now at the current position could be loaded: deleting the only row of a
    // table returns 0 although the row is gone.
    virtual int Delete();
    // Append mode: inserts at the row's key place, then the first row is current. Otherwise
    // overwrites the current row.
    virtual int Update();
    // mode 0: binary search (column 0 only), 1: linear scan from row index `start`. On success the
    // found row is current and loaded.
    virtual int Find(const TVariant* key, int32_t column, int mode, int32_t start);

    int IsTableOpen();
    int32_t GetFieldIndex(const TString& name);
    TDatabase* GetDatabase() const { return m_database; }
    TRecordset* GetRecordset() const { return m_recordset; }

  protected:
    TDatabase* m_database = nullptr;
    TRecordset* m_recordset = nullptr;  // owned; released with Release()
    int32_t m_borrowed = 0;
};

class TWcConnection : public TWcDatabase {
  public:
    TWcConnection() = default;
    ~TWcConnection() override;

    int RowChanged(int) override { return 1; }
    int GetTableName(TString& out) override;
    int OnNewRow() override { return 1; }
    void GetConnectParams(int32_t& backend, TString& name, TString& user,
                          TString& password) override;
    int Disconnect() override;

    // Disconnects, stores the parameters (a null text stays absent) and connects.
    int Connect(int32_t backend, const char* name, const char* table, const char* user,
                const char* password);
    using TWcDatabase::Connect;

  private:
    void DropParams();

    std::optional<TString> m_name, m_user, m_password, m_table;
    std::optional<int32_t> m_backend;
};
