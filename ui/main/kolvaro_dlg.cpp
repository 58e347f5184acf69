#include "ui/main/kolvaro_dlg.h"

#include "app/schema.h"
#include "db/cursor.h"
#include "db/exchange.h"
#include "resources/ids.h"
#include "resources/main_dialog.h"
#include "resources/pictures.h"
#include "ui/controls/list_ctrl.h"
#include "ui/main/group_buttons.h"

CKolvaroDlg::CKolvaroDlg() : ui::Dialog(res::MainDialogLayout()) {
    AttachControl(res::kGoodsList, &m_goodsList);
}

const Brush& CKolvaroDlg::ViewBrush(int32_t view) const {
    switch (view) {
        case kStockView:
            return m_yellowBrush;
        case kTotalsView:
            return m_redBrush;
        default:
            return m_greyBrush;
    }
}

bool CKolvaroDlg::OnInitDialog() {
    m_greyBrush = {ui::Rgb(100, 100, 100)};
    m_yellowBrush = {ui::Rgb(233, 218, 0)};
    m_redBrush = {ui::Rgb(215, 2, 2)};
    ShowControl(res::kKeyPicture, g_editorMode);
    SetPicture(res::kKeyPicture, res::PictureXpm(res::kPictureKey));
    for (int i = 0; i < 6; ++i) {
        SetButtonPictures(res::kButtonMenu1 + i, res::PictureXpm(res::kPictureCoin + i),
                          res::PictureXpm(res::kPicturePressed));
    }

    GoodsCursor.Connect(kBuildBackend, kDatabaseName, nullptr, "", "");
    GoodsCursor.OpenTable(kGoodsTable);
    g_currentGroup = TString();
    if (GoodsCursor.MoveFirst())
        ExchangeText(kGoodsGroupName, g_currentGroup, GoodsCursor.GetRecordset(), 0);
    OrderCursor.Attach(GoodsCursor.GetDatabase());
    OrderCursor.OpenTable(kOrderTable);
    JournalCursor.Attach(GoodsCursor.GetDatabase());
    JournalCursor.OpenTable(kJournalTable);

    SetIcon(res::PictureXpm(res::kIconProgram));
    CenterWindow();
    ShowGroupPage(*this);
    return true;
}

void CKolvaroDlg::DoDataExchange(bool save) {
    DdxText(save, res::kSumText, m_strSum);
}

std::optional<uint32_t> CKolvaroDlg::Background() const {
    if (!g_viewBrush) return std::nullopt;
    return g_viewBrush->rgb;
}

void CKolvaroDlg::OnMenuButton(int popup, int buttonId) {
    // The pop-up opens under its button, a quarter of the way in from the button's left edge.
    ScreenRect edges = GetControlScreenRect(buttonId);
    int command = TrackPopupMenu(res::MainMenuPopup(popup),
                                 edges.left + (edges.right - edges.left) / 4, edges.bottom);
    if (command) OnCommand(command);
}

bool CKolvaroDlg::OnCommand(int id) {
    switch (id) {
        case res::kButtonMenu1:
            OnMenuButton(0, id);
            return true;
        case res::kButtonMenu2:
            OnMenuButton(1, id);
            return true;
        case res::kButtonMenu3:
            OnMenuButton(2, id);
            return true;
        case res::kButtonPay:
            OnPay();
            return true;
        case res::kButtonCancelOrder:
            OnCancelOrder();
            return true;
        case res::kButtonChangeLine:
            OnChangeLine();
            return true;
        case res::kCmdIncome:
            OnIncome();
            return true;
        case res::kCmdRefund:
            OnRefund();
            return true;
        case res::kCmdCashCollection:
            OnCashCollection();
            return true;
        case res::kCmdPriceReset:
            OnPriceReset();
            return true;
        case res::kCmdEditor:
            OnEditor();
            return true;
        case res::kCmdSalesView:
            OnSalesView();
            return true;
        case res::kCmdStockView:
            OnStockView();
            return true;
        case res::kCmdTotalsView:
            OnTotalsView();
            return true;
        case res::kCmdImportGoods:
            OnImportGoods();
            return true;
        case res::kCmdExportJournal:
            OnExportJournal();
            return true;
        case res::kPrevGroups:
            OnPrevGroups();
            return true;
        case res::kNextGroups:
            OnNextGroups();
            return true;
        default:
            break;
    }
    if (IsGroupButton(id)) {
        OnGroupButton(id);
        return true;
    }
    // Enter, Escape and "ВЫХОД" close the window without a question.
    return ui::Dialog::OnCommand(id);
}

bool CKolvaroDlg::OnNotify(int id, ui::ListNotification code, int item, int subItem) {
    if (id == res::kGoodsList && code == ui::ListNotification::DoubleClick) {
        OnDblclkGoodsList(item, subItem);
        return true;
    }
    return false;
}

bool CKolvaroDlg::OnCopyData(ui::Window* sender, const ui::CopyDataBlock* block) {
    if (block && block->data == kEditDoneTag && sender == &m_goodsList) OnEditDone();
    return true;
}
