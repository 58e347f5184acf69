/*
 * Moves one column's value between a caller's variable and a recordset's row buffer. Each exchange
 * finds its cell through ColumnOf, whose Fetch first loads the current row if needed, and then
 * copies one way or the other by the save flag. A write thus lands in a buffer that already holds
 * the row's other columns, or the new row in append mode.
 */
#include "db/exchange.h"

#include "db/fields.h"
#include "dbapi/database_api.h"

namespace {

TVariant* ColumnOf(int32_t column, IRecordset* recordset, int32_t lastColumn) {
    if (!recordset) return nullptr;
    TFields* fields = recordset->Fetch(lastColumn);
    return fields ? fields->GetValue(column) : nullptr;
}

}  // namespace

int ExchangeLong(int32_t column, int32_t& value, IRecordset* recordset, int save) {
    TVariant* cell = ColumnOf(column, recordset, -1);
    if (!cell) return 0;
    if (save) {
        cell->SetLong(value);
    } else {
        value = cell->RawLong();
    }
    return 1;
}

int ExchangeDouble(int32_t column, double& value, IRecordset* recordset, int save) {
    TVariant* cell = ColumnOf(column, recordset, -1);
    if (!cell) return 0;
    if (save) {
        cell->SetDouble(value);
    } else {
        value = cell->RawDouble();
    }
    return 1;
}

int ExchangeText(int32_t column, TString& value, IRecordset* recordset, int save,
                 int32_t lastColumn) {
    // A write loads the whole row whatever lastColumn says, because Update later writes the buffer
    // back as a row; after a partial load the columns past lastColumn need not be this row's.
    TVariant* cell = ColumnOf(column, recordset, save ? -1 : lastColumn);
    if (!cell) return 0;
    if (save) {
        cell->SetText(value);
    } else if (cell->GetType() == kVtText) {
        value.Assign(cell->Text());  // the text as it is, in the caller's buffer
    } else {
        value = cell->ToText();
    }
    return 1;
}

int ExchangeDateTime(int32_t column, TDateTimeParts& value, IRecordset* recordset, int save) {
    TVariant* cell = ColumnOf(column, recordset, -1);
    if (!cell) return 0;
    if (save) {
        // The cell's signed 32 bits carry an unsigned count: 2147483648 seconds is held as
        // -2147483648, and the cast to uint32_t on reading gives 2147483648 back.
        cell->SetLong(static_cast<int32_t>(LocalTimeToSeconds(value)));
    } else {
        SecondsToLocalTime(static_cast<uint32_t>(cell->RawLong()), value);
    }
    return 1;
}

namespace {

int CopyColumn(int32_t column, TVariant& value, IRecordset* recordset, int save,
               int32_t lastColumn) {
    TVariant* cell = ColumnOf(column, recordset, save ? -1 : lastColumn);
    if (!cell) return 0;
    if (save) {
        cell->Copy(value);
    } else {
        value.Copy(*cell);
    }
    return 1;
}

}  // namespace

int ExchangeValue(int32_t column, TVariant& value, IRecordset* recordset, int save) {
    return CopyColumn(column, value, recordset, save, -1);
}

int ExchangeValuePart(int32_t column, TVariant& value, IRecordset* recordset, int save) {
    return CopyColumn(column, value, recordset, save, column);
}
