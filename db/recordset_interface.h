// IRecordset: a view of one open table (its descriptors, a row buffer of TVariants, a row
// position and count), as the backends and the table cursor see it. TRecordset implements it.
#pragma once

#include <cstdint>

#include "foundation/tvariant.h"
#include "storage/field_type.h"

class TFields;

class IRecordset {
  public:
    // Destroys the recordset.
    virtual void Release() = 0;
    // Takes ownership of the descriptors; every row value gets its column's type.
    virtual int SetFields(FieldDescs descs) = 0;
    virtual const FieldDescs& GetFieldDescs() const = 0;
    virtual int32_t GetFieldCount() const = 0;
    virtual const TFieldType* GetFieldDesc(int32_t index) const = 0;
    virtual int Open(const TString& table) = 0;
    virtual int OpenQuery(const TString& table, const TString& filter) = 0;
    virtual int ClearTable() = 0;
    virtual int Close() = 0;
    virtual int TableExists(const TString& table) = 0;
    virtual int32_t GetRecordCount() = 0;
    virtual int MoveNext() = 0;
    virtual int MovePrev() = 0;
    virtual int MoveFirst() = 0;
    virtual int MoveLast() = 0;
    virtual int MoveTo(int32_t row) = 0;  // rows count from 1
    virtual int IsEOF() = 0;
    virtual int IsBOF() = 0;
    virtual int AddNew() = 0;
    virtual int Delete() = 0;
    virtual int Update() = 0;
    virtual TFields* GetFields() = 0;
    // Loads the current row (up to lastColumn, -1 for all) when it has moved since the last load.
    virtual TFields* Fetch(int32_t lastColumn) = 0;
    virtual int32_t GetPosition() = 0;
    // Encodes the first maxColumns values (all for 0) into `out`.
    virtual int SaveRow(TString& out, int32_t maxColumns) = 0;
    // Decodes the first maxColumns values (all for 0) from the front of `buffer`.
    virtual int LoadRow(TString& buffer, int32_t maxColumns) = 0;
    virtual int IsTextStore() = 0;
    virtual int AppendRows(TString& buffer) = 0;
    virtual int32_t GetFieldIndex(const TString& name) = 0;
    virtual TVariant* GetValue(const TString& name) = 0;
    virtual TVariant* GetValue(int32_t index) = 0;
    virtual void SetHandle(void* handle) = 0;
    virtual void* GetHandle() = 0;
    virtual void SetHandle2(void* handle) = 0;
    virtual void* GetHandle2() = 0;
    virtual ~IRecordset() = default;
};
