// CDBListCtrl2: the goods list of the main window, a bound list that shows only the rows of the
// selected group (g_currentGroup; all rows when it is empty).
#pragma once

#include "ui/controls/db_list_ctrl.h"

class CDBListCtrl2 : public CDBListCtrl {
  public:
    CDBListCtrl2(int32_t pageSize, IRecordset* recordset) : CDBListCtrl(pageSize, recordset) {}

    // Group names match byte for byte, letter case included.
    bool AcceptRow(TFields* row) override;
};
