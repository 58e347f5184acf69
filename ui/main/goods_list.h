// CDBListCtrl2: the goods list of the main window, a bound list that shows only the rows of the
// selected group (all rows while the group is empty or no group filter is set).
#pragma once

#include "ui/controls/db_list_ctrl.h"

class CDBListCtrl2 : public CDBListCtrl {
  public:
    CDBListCtrl2(int32_t pageSize, IRecordset* recordset) : CDBListCtrl(pageSize, recordset) {}

    // The group name that rows must carry; the list reads it at every fill.
    void SetGroupFilter(const TString* group) { m_group = group; }

    // Group names match byte for byte, letter case included.
    bool AcceptRow(TFields* row) override;

  private:
    const TString* m_group = nullptr;
};
