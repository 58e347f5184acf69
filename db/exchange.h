// Reading and writing one column of a recordset's current row. save 0 reads from the current row
// (loading it if it moved), save 1 writes into the row buffer; nothing reaches the table until
// the cursor's Update. Each returns 0 when there is no recordset, the row cannot be loaded, or the
// column does not exist.
//
// The typed readers do not convert: read a code-3 column with ExchangeLong, code 5 with
// ExchangeDouble, and any column with ExchangeText for its display text.
#pragma once

#include <cstdint>

#include "foundation/date_time.h"
#include "foundation/tvariant.h"

class IRecordset;

int ExchangeLong(int32_t column, int32_t& value, IRecordset* recordset, int save);
int ExchangeDouble(int32_t column, double& value, IRecordset* recordset, int save);
// `lastColumn` (reading): the row is loaded only as far as that column; -1, whole.
int ExchangeText(int32_t column, TString& value, IRecordset* recordset, int save,
                 int32_t lastColumn = -1);
// Stored as seconds since 1970 UTC, converted to and from local time.
int ExchangeDateTime(int32_t column, TDateTimeParts& value, IRecordset* recordset, int save);
int ExchangeValue(int32_t column, TVariant& value, IRecordset* recordset, int save);
// As ExchangeValue, but a read loads the row only up to this column.
int ExchangeValuePart(int32_t column, TVariant& value, IRecordset* recordset, int save);
