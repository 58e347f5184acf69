/*
 * Builds a table definition from a column list, deriving columnCount from the descriptors so the
 * two agree.
 */
#include "dbapi/table_def.h"

TTableDef MakeTableDef(const char* name, ColumnList columns) {
    TTableDef def;
    def.name = TString(name);
    for (auto& [column, type] : columns)
        def.fields.push_back(std::make_unique<TFieldType>(TString(column), type, 0));
    def.columnCount = static_cast<int32_t>(def.fields.size());
    return def;
}
