// Column descriptors and table definitions of the table store.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/tstring.h"

class TFieldType {
  public:
    TFieldType(const TString& name, int32_t type, int32_t declaredSize)
        : m_name(name), m_type(type), m_declaredSize(declaredSize) {}
    virtual ~TFieldType() = default;

    const TString& GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    // Carried from the definition to each row value; the catalogue does not store it.
    int32_t GetDeclaredSize() const { return m_declaredSize; }

  private:
    TString m_name;
    int32_t m_type;
    int32_t m_declaredSize;
};

// An owned array of descriptors, in column order.
using FieldDescs = std::vector<std::unique_ptr<TFieldType>>;

FieldDescs CopyDescs(const FieldDescs& descs);

struct TTableDef {
    TString name;
    FieldDescs fields;
    int32_t columnCount = 0;
};

using TableDefList = std::vector<TTableDef>;

// A column's name and type code, for building a definition.
using ColumnList = std::initializer_list<std::pair<const char*, int32_t>>;
// A definition with these columns in order, each with declared size 0.
TTableDef MakeTableDef(const char* name, ColumnList columns);
