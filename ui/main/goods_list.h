// CDBListCtrl2: the goods list of the main window, a bound list that shows only the rows of the
// selected group (all rows while the group is empty or no group filter is set). Left and Right
// choose a price level of the current row, which a frame shows; Enter acts on it.
#pragma once

#include <optional>

#include "ui/controls/db_list_ctrl.h"

class CDBListCtrl2 : public CDBListCtrl {
  public:
    CDBListCtrl2(int32_t pageSize, IRecordset* recordset) : CDBListCtrl(pageSize, recordset) {}

    // The group name that rows must carry; the list reads it at every fill.
    void SetGroupFilter(const TString* group) { m_group = group; }

    // Group names match byte for byte, letter case included.
    bool AcceptRow(TFields* row) override;
    // The price level (1 to 3) chosen on the current row; none on the name.
    std::optional<int32_t> ChosenLevel() const;
    void OnPaintOver(ui::Canvas& canvas) override;

  private:
    const TString* m_group = nullptr;
};
