/*
 * Narrows the bound list to the rows of the till's group or search, and frames the chosen price
 * level. The paint, fill and size overrides run the base class first and then add their own step.
 */
#include "ui/main/goods_list.h"

#include "app/goods_search.h"
#include "app/goods_views.h"
#include "app/schema.h"
#include "db/fields.h"

namespace {

// The frame of the chosen level: orange, which shows on the selected row's blue and on white.
constexpr uint32_t kChosenLevelColour = ui::Rgb(255, 140, 0);

}  // namespace

bool CDBListCtrl2::AcceptRow(TFields* row) {
    return !m_till || ShownInList(m_till->state, row);
}

int32_t CDBListCtrl2::AcceptColumns() const {
    return m_till ? ShownInListColumn(m_till->state) : -1;
}

int32_t CDBListCtrl2::NextAcceptedRow(int32_t from) {
    // The core's answer is passed on unchanged, so its marker must equal the list's own.
    static_assert(kEveryRowShown == kReadEachRow);
    return m_till ? NextGroupRow(*m_till, from) : kReadEachRow;
}

std::optional<int32_t> CDBListCtrl2::ChosenLevel() const {
    int column = CurrentColumn();
    // Column 0 is the name, so only 1 to 3 are levels; without a current row there is no cell to
    // frame.
    if (column < 1 || column > 3 || GetSelectionMark() < 0) return std::nullopt;
    return column;
}

void CDBListCtrl2::OnPaintOver(ui::Canvas& canvas) {
    CDBListCtrl::OnPaintOver(canvas);
    std::optional<int32_t> level = ChosenLevel();
    if (!level) return;
    QRect cell = CellRect(GetSelectionMark(), *level);
    canvas.Frame(cell.x(), cell.y(), cell.width(), cell.height(), kChosenLevelColour, 3);
}

int CDBListCtrl2::FillRows(int first) {
    int filled = CDBListCtrl::FillRows(first);
    // Shared after the fill, because the width left for the name depends on the texts in the level
    // columns.
    if (GetColumnCount() > 0) ShareWidth(0);
    return filled;
}

void CDBListCtrl2::OnSize() {
    CDBListCtrl::OnSize();
    if (GetColumnCount() > 0) ShareWidth(0);
}
