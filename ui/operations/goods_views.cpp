// The three views of the goods list: prices (sales), stock counts and quantities sold (totals),
// each under the price names of the selected group. The view also gives the dialogs their
// background colour.
#include "app/schema.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "foundation/cp1251.h"
#include "resources/ids.h"
#include "ui/main/kolvaro_dlg.h"

namespace {

constexpr uint32_t kEditedPriceColour = ui::Rgb(200, 100, 100);
constexpr int32_t kPriceDecimals = 2;

// The first field of the three level columns, and their type, in each view.
struct ViewColumns {
    int32_t firstField;
    int32_t type;
};

ViewColumns ColumnsOf(int32_t view) {
    switch (view) {
        case kStockView:
            return {GoodsCount(1), kVtLong};
        case kTotalsView:
            return {GoodsSold(1), kVtLong};
        default:
            return {GoodsPrice(1), kVtDouble};
    }
}

}  // namespace

void CKolvaroDlg::OnSalesView() {
    ShowView(kSalesView);
}
void CKolvaroDlg::OnStockView() {
    ShowView(kStockView);
}
void CKolvaroDlg::OnTotalsView() {
    ShowView(kTotalsView);
}

void CKolvaroDlg::ShowCurrentView() {
    switch (g_viewMode) {
        case kStockView:
            OnStockView();
            break;
        case kTotalsView:
            OnTotalsView();
            break;
        default:
            OnSalesView();
            break;
    }
}

void CKolvaroDlg::ShowView(int32_t view) {
    m_goodsList.DeleteAllItems();
    bool allGroups = g_currentGroup.Length() == 0;
    bool found = GoodsCursor.MoveFirst();
    if (!allGroups) {
        TVariant key(g_currentGroup);
        found = found && GoodsCursor.Find(&key, kGoodsGroupName, 1, 0);
        // A group that no row carries leaves the list empty and the view as it was.
        if (!found) return;
    }
    g_viewMode = view;

    static const char* const kLevelHeaders[3] = {"кол. 1"_w, "кол. 2"_w, "кол. 3"_w};
    ViewColumns levels = ColumnsOf(view);
    std::vector<TColumnDef> columns = {{"Имя"_w, kGoodsDescription, 0.17f, kVtText}};
    const float widths[3] = {0.25f, 0.25f, 0.26f};
    for (int k = 1; k <= 3; ++k) {
        TString header(kLevelHeaders[k - 1]);
        if (!allGroups) ExchangeText(GoodsPriceName(k), header, GoodsCursor.GetRecordset(), 0);
        columns.push_back({header, levels.firstField + k - 1, widths[k - 1], levels.type});
    }
    m_goodsList.SetColumns(columns, kGoodsId);
    m_goodsList.SetGridLines(true);
    m_goodsList.SetRecordset(GoodsCursor.GetRecordset());
    for (int32_t column = 1; column <= 3; ++column) m_goodsList.RemoveColumnFormat(column);
    if (view == kSalesView && g_editorMode) {
        for (int32_t column = 1; column <= 3; ++column) {
            m_goodsList.AddColumnFormat(column, kFormatNumber, kEditedPriceColour, kPriceDecimals);
        }
    }
    g_viewBrush = &ViewBrush(view);
    SetControlText(res::kGroupNameText, g_currentGroup);
    Repaint();
}
