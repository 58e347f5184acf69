#include "ui/controls/db_list_ctrl.h"

#include "db/fields.h"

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
    int row = first;
    bool inserted = false;
    while (row < m_pageSize) {
        if (m_recordset->IsEOF()) break;
        TFields* values = m_recordset->Fetch(-1);
        if (values && AcceptRow(values)) {
            for (std::size_t j = 0; j < m_columns.size(); ++j) {
                const TColumnDef& column = m_columns[j];
                const TVariant* value = values->GetValue(column.field);
                TString text;
                if (value) {
                    FormatCell(text, value, &column);
                } else if (column.type != kVtText) {
                    text = TString("0");
                }
                if (j == 0) {
                    InsertItem(row++, text);
                    inserted = true;
                } else {
                    SetItemText(row - 1, static_cast<int>(j), text);
                }
            }
            SelectRow(0);
            SetSelectionMark(0);
            if (inserted) {
                const TVariant* key = values->GetValue(m_keyField);
                SetItemData(row - 1, key ? static_cast<uint32_t>(key->RawLong()) : 0u);
            }
        }
        m_recordset->MoveNext();
    }
    return 1;
}
