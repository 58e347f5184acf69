// A table's definition: its name and its columns in order, as a database's catalogue lists it and
// as the till's schema declares it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "dbapi/database_api.h"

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
