// TRecordset: one open table as the till sees it: descriptors, a row buffer (TFields) and a row
// position (TScroll). It loads the current row only when the position has moved since the last
// whole-row load, and writes the row buffer back through its database's backend (insert in
// append mode, else overwrite; or delete). It never touches files itself.
//
// Callers load the row (any Fetch) after the last move and before changing values and calling
// Update: an overwrite writes the buffer over the row the backend last loaded.
//
// Every move fails unless the recordset is usable (its database's backend is open) and a table is
// open. Close releases the backend's per-table object even when the database has already closed,
// so a recordset released after its database's Close keeps no file open.
#pragma once

#include <memory>
#include <utility>

#include "db/fields.h"
#include "db/scroll.h"
#include "dbapi/database_api.h"

class TDatabase;

class TRecordset : public TScroll, public IRecordset {
  public:
    explicit TRecordset(TDatabase* database) : m_database(database) {}
    ~TRecordset() override;
    TRecordset(const TRecordset&) = delete;
    TRecordset& operator=(const TRecordset&) = delete;

    void Release() override { delete this; }
    int SetFields(FieldDescs descs) override;
    const FieldDescs& GetFieldDescs() const override { return m_descs; }
    int32_t GetFieldCount() const override { return static_cast<int32_t>(m_descs.size()); }
    const TFieldType* GetFieldDesc(int32_t index) const override;
    int Open(const TString& table) override;
    int OpenQuery(const TString& table, const TString& filter) override;
    int ClearTable() override;
    int Close() override;
    int TableExists(const TString& table) override;
    int32_t GetRecordCount() override { return m_open ? m_count : 0; }
    int MoveNext() override;
    int MovePrev() override;
    int MoveFirst() override;
    int MoveLast() override;
    int MoveTo(int32_t row) override;
    int IsEOF() override;
    int IsBOF() override;
    int AddNew() override;
    // In append mode: drops the new row. Otherwise deletes the current row; the row that
    // followed it becomes current (the first row when the last row went).
    int Delete() override;
    // Append mode: inserts the buffer as a new row, after which the first row is current.
    // Otherwise overwrites the current row. A failed insert loses the new row.
    int Update() override;
    TFields* GetFields() override { return Usable() ? m_fields.get() : nullptr; }
    TFields* Fetch(int32_t lastColumn) override;
    int32_t GetPosition() override;
    int SaveRow(TString& out, int32_t maxColumns) override;
    int LoadRow(TString& buffer, int32_t maxColumns) override;
    int IsTextStore() override;
    int AppendRows(TString& buffer) override;
    int32_t GetFieldIndex(const TString& name) override;
    TVariant* GetValue(const TString& name) override;
    TVariant* GetValue(int32_t index) override;
    void SetHandle(TableHandlePtr handle) override { m_handle = std::move(handle); }
    ITableHandle* GetHandle() override { return m_handle.get(); }
    void SetHandle2(TableHandlePtr handle) override { m_handle2 = std::move(handle); }
    ITableHandle* GetHandle2() override { return m_handle2.get(); }

    bool IsTableOpen() const { return m_open != 0; }
    bool InAppendMode() const { return m_append != 0; }
    TDatabase* GetDatabase() const { return m_database; }

  private:
    bool Usable() const;
    bool TableUsable() const { return Usable() && m_open; }  // usable, and a table is open
    bool RowsUsable() const { return TableUsable() && m_fields; }
    int32_t ColumnsFor(int32_t maxColumns) const;
    void DropFields();

    TDatabase* m_database;
    std::unique_ptr<TFields> m_fields;
    FieldDescs m_descs;
    int32_t m_open = 0;
    int32_t m_append = 0;
    TableHandlePtr m_handle;  // the backend's per-table object; released at the latest by Close
    TableHandlePtr m_handle2;
    int32_t m_loaded = 0;
};
