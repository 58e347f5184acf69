#include "ui/controls/db_list_ctrl.h"

#include "db/fields.h"
#include "toolkit/text.h"

CDBListCtrl::CDBListCtrl(int32_t pageSize, IRecordset* recordset)
    : m_pageSize(pageSize), m_recordset(recordset) {
    m_columns.reserve(200);
}

int CDBListCtrl::SetColumns(const std::vector<TColumnDef>& columns, int32_t keyField) {
    m_keyField = keyField;
    m_columns = columns;
    while (DeleteColumn(0)) {
    }
    int inner = InnerWidth();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        InsertColumn(static_cast<int>(i), m_columns[i].header,
                     static_cast<int>(inner * m_columns[i].width));
    }
    SetFullRowSelect(true);
    return 1;
}

IRecordset* CDBListCtrl::SetRecordset(IRecordset* recordset) {
    IRecordset* old = m_recordset;
    m_recordset = recordset;
    FillRows(0);
    return old;
}

int CDBListCtrl::FormatCell(TString& out, const TVariant* value, const TColumnDef* column) {
    if (!value || !column) return 0;
    out = DisplayText(*value);
    return 1;
}

bool CDBListCtrl::AcceptRow(TFields*) {
    return true;
}

int CDBListCtrl::FillRows(int first) {
    if (!m_recordset || m_pageSize == 0 || m_columns.empty()) return 0;
    if (!(m_firstRow > 1 && m_recordset->MoveTo(m_firstRow)) && !m_recordset->MoveTo(1)) return 0;
    // The accepted rows are gathered first and go into the list in one insertion, so that a list
    // of thousands of rows costs one change of the list, not one per row.
    std::vector<ui::ReportList::RowTexts> rows;
    int64_t room = static_cast<int64_t>(m_pageSize) - first;
    const int32_t judged = AcceptColumns();
    // Rows left out one after another: past this many the next one taken is searched for.
    constexpr int kLeftOutBeforeSearch = 64;
    int leftOut = 0;
    while (static_cast<int64_t>(rows.size()) < room && !m_recordset->IsEOF()) {
        if (leftOut >= kLeftOutBeforeSearch) {
            leftOut = 0;
            const int32_t next = NextAcceptedRow(m_recordset->GetPosition());
            if (next == -1) break;
            if (next >= 0 && !m_recordset->MoveTo(next + 1)) break;
        }
        TFields* values = m_recordset->Fetch(judged);
        const bool taken = values && AcceptRow(values);
        leftOut = taken ? 0 : leftOut + 1;
        if (taken && (judged < 0 || (values = m_recordset->Fetch(-1)))) {
            ui::ReportList::RowTexts row;
            row.cells.reserve(m_columns.size());
            for (const TColumnDef& column : m_columns) {
                const TVariant* value = values->GetValue(column.field);
                TString text;
                if (value) {
                    FormatCell(text, value, &column);
                } else if (column.type != kVtText) {
                    text = TString("0");
                }
                row.cells.push_back(ui::ToQString(text));
            }
            const TVariant* key = values->GetValue(m_keyField);
            row.data = key ? static_cast<uint32_t>(key->RawLong()) : 0u;
            rows.push_back(std::move(row));
        }
        m_recordset->MoveNext();
    }
    if (rows.empty()) return 1;
    InsertRows(first, std::move(rows));
    // After a fill the first row is selected and carries the selection mark.
    SelectRow(0);
    SetSelectionMark(0);
    return 1;
}
