// TFields: a recordset's row buffer, one TVariant per column in column order. Pointers into it
// stay valid until the recordset's fields are replaced (a new Open) or the recordset goes.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/tvariant.h"

class IRecordset;

class TFields {
  public:
    TFields(IRecordset* owner, int32_t count)
        : m_owner(owner), m_values(static_cast<std::size_t>(count)) {}
    virtual ~TFields() = default;

    virtual TVariant* GetValue(const TString& name);
    virtual TVariant* GetValue(int32_t index);
    virtual TVariant* Item(const TString& name) { return GetValue(name); }
    virtual TVariant* Item(int32_t index) { return GetValue(index); }
    virtual int32_t GetCount() const { return m_owner ? static_cast<int32_t>(m_values.size()) : 0; }

    TVariant* Values() { return m_values.data(); }

  private:
    IRecordset* m_owner;
    std::vector<TVariant> m_values;
};
