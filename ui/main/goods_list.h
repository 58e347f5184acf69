// CDBListCtrl2: the goods list of the main window, a bound list that shows only the rows of the
// selected group, or those a search finds (app/goods_search.h); all rows while no state is given.
// Left and Right choose a price level of the current row, which a frame shows; Enter acts on it.
// Each name's cell shows the whole name as its tooltip.
#pragma once

#include <optional>

#include "app/till.h"
#include "ui/controls/db_list_ctrl.h"

class CDBListCtrl2 : public CDBListCtrl {
  public:
    CDBListCtrl2(int32_t pageSize, IRecordset* recordset) : CDBListCtrl(pageSize, recordset) {}

    // The till whose group or search decides the rows; the list reads its state at every fill,
    // and finds the next row of the group past a long run of others (NextGroupRow).
    void ShowRowsOf(TTill* till) { m_till = till; }

    // Group names match byte for byte, letter case included; a search's text is found in a name
    // letter case aside.
    bool AcceptRow(TFields* row) override;
    int32_t AcceptColumns() const override;
    int32_t NextAcceptedRow(int32_t from) override;
    // The price level (1 to 3) chosen on the current row; none on the name.
    std::optional<int32_t> ChosenLevel() const;
    void OnPaintOver(ui::Canvas& canvas) override;
    // The name column takes the width that the numbers do not need, after every fill and
    // whenever the list's size changes.
    int FillRows(int first) override;
    void OnSize() override;

  private:
    TTill* m_till = nullptr;
};
