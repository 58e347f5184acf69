// ITableImage: the rows of one table built in memory, for a load that replaces every row of the
// table at once (DATABASE_API::ReplaceTable). A backend makes it (NewTableImage) in its own row
// form, so a row that it could not store is refused as it is added.
#pragma once

#include <cstdint>

#include "dbapi/database_api.h"
#include "foundation/status.h"

class ITableImage {
  public:
    virtual ~ITableImage() = default;
    // Appends one row of values, one per column, each converted to its column's type.
    // kNothingDone (nothing added) when the row does not fit the table's row or a value cannot
    // be stored.
    virtual Status AddRow(const TVariant* values, int32_t count) = 0;
    // The bytes the values would take in a row; -1 when they cannot be stored.
    virtual int32_t EncodedSize(const TVariant* values, int32_t count) const = 0;
    // The bytes a row may take.
    virtual uint32_t RowWidth() const = 0;
    virtual uint32_t RowCount() const = 0;
    virtual const FieldDescs& Descs() const = 0;
};
