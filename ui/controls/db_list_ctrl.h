// CDBListCtrl: the report list bound to the rows of a table. Given column definitions (which
// field each column shows, its caption and its width as a fraction of the list's inner width) and
// a recordset, it fills one page of the rows its row filter accepts (every one of them with a
// page size of kEveryRow, under a scroll bar), each list row carrying the row's key value as item
// data. It does not follow later changes of the table: callers empty the
// list and bind it again.
#pragma once

#include <cstdint>
#include <vector>

#include "dbapi/database_api.h"
#include "ui/controls/list_ctrl.h"

class TFields;

// The page size of a list that shows every accepted row.
inline constexpr int32_t kEveryRow = INT32_MAX;

struct TColumnDef {
    TString header;
    int32_t field;  // position of the field shown
    float width;    // fraction of the list's inner width
    int32_t type;   // the field's type code: the text shown when the row has no value
};

class CDBListCtrl : public Tx86ListCtrl {
  public:
    CDBListCtrl(int32_t pageSize, IRecordset* recordset);

    int SetColumns(const std::vector<TColumnDef>& columns, int32_t keyField);
    // Binds the list and fills it from list row 0; returns the recordset bound before. Rows
    // already in the list stay.
    IRecordset* SetRecordset(IRecordset* recordset);
    IRecordset* GetRecordset() const { return m_recordset; }
    // The table row (counted from 1) that fills start at instead of the first, for a caller that
    // knows that no row before it passes the row filter; a row the table does not have starts
    // them at the first again.
    void SetFirstRow(int32_t row) { m_firstRow = row; }
    // The definition of a list column, or null when the list has no such column.
    const TColumnDef* ColumnDef(int32_t column) const {
        if (column < 0 || column >= static_cast<int32_t>(m_columns.size())) return nullptr;
        return &m_columns[static_cast<std::size_t>(column)];
    }

    // The text of a field value: its display text, amounts as money text (plus 0.001).
    virtual int FormatCell(TString& out, const TVariant* value, const TColumnDef* column);
    // Whether a table row is shown; every row here.
    virtual bool AcceptRow(TFields* row);
    // The last column AcceptRow looks at: a row is read that far first, and whole only when it
    // is shown. -1: it is read whole at once.
    virtual int32_t AcceptColumns() const { return -1; }
    // After a long run of rows left out: the next row (counted from 0) from `from` on that
    // AcceptRow takes, found without reading each row; -1 for none; kReadEachRow to go on row by
    // row.
    static constexpr int32_t kReadEachRow = -2;
    virtual int32_t NextAcceptedRow(int32_t) { return kReadEachRow; }
    // Puts up to a page of accepted rows into the list from list row `first`, walking the table
    // from the first row (SetFirstRow). 0 when the list is not ready (no recordset, page size 0
    // or no columns) or the table has no rows.
    virtual int FillRows(int first);

  private:
    int32_t m_pageSize;
    IRecordset* m_recordset;
    std::vector<TColumnDef> m_columns;
    int32_t m_keyField = -1;
    int32_t m_firstRow = 1;
};
