#include "ui/main/kolvaro_dlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>

#include "app/code_entry.h"
#include "app/goods_search.h"
#include "app/goods_views.h"
#include "app/group_pages.h"
#include "app/printouts.h"
#include "app/schema.h"
#include "resources/ids.h"
#include "resources/keys.h"
#include "resources/main_dialog.h"
#include "resources/pictures.h"
#include "resources/texts.h"
#include "toolkit/text.h"
#include "ui/controls/list_ctrl.h"
#include "ui/main/group_buttons.h"
#include "ui/main/start_problem.h"
#include "ui/main/view_colours.h"

namespace {

constexpr uint32_t kEditedPriceColour = ui::Rgb(200, 100, 100);
constexpr int32_t kPriceDecimals = 2;
// Column widths as fractions of the list's inner width: the name, then the three levels. The
// goods list then gives the levels what their texts need and the name the rest (ShareWidth).
constexpr float kColumnWidths[4] = {0.17f, 0.25f, 0.25f, 0.26f};

}  // namespace

CKolvaroDlg::CKolvaroDlg(TTill& till, bool wholeScreen)
    : ui::Dialog(res::MainDialogLayout()), m_till(till), m_wholeScreen(wholeScreen) {
    AttachControl(res::kGoodsList, &m_goodsList);
    m_goodsList.ShowRowsOf(&m_till);
    m_goodsList.SetToolTipColumn(0);
    SetResizable();
    if (wholeScreen) {
        // The screen's size is set as well: a kiosk session may have no window manager to
        // make the window full screen.
        if (QScreen* screen = QApplication::primaryScreen()) setGeometry(screen->geometry());
        setWindowState(Qt::WindowFullScreen);
    } else {
        // A window of the desktop's, which the operator can make larger and maximize.
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        setWindowTitle(ui::ToQString(res::kVendorCaption));
    }
    m_codePause.setSingleShot(true);
    m_codePause.setInterval(static_cast<int>(kCodePauseSeconds) * 1000);
    connect(&m_codePause, &QTimer::timeout, this, [this] {
        if (DropStaleCode(m_till)) ShowStatus();
    });
}

bool CKolvaroDlg::OnInitDialog() {
    ShowControl(res::kKeyPicture, m_till.state.editorMode);
    SetPicture(res::kKeyPicture, res::PictureXpm(res::kPictureKey));
    for (int i = 0; i < 6; ++i) {
        SetButtonPictures(res::kButtonMenu1 + i, res::PictureXpm(res::kPictureCoin + i),
                          res::PictureXpm(res::kPicturePressed));
    }

    for (const res::CommandKey& key : res::MainWindowKeys())
        AddCommandKey(key.command, key.keys, key.tip ? TString(key.tip) : TString());

    bool opened = m_till.Open() == Status::kDone;
    ShowStoredOrder();

    // The code entry and the search see the keys before the controls do.
    for (int id :
         {res::kGoodsList, res::kOrderList, res::kPrevGroups, res::kNextGroups, res::kSearchEdit})
        Control(id)->installEventFilter(this);
    for (int id : kGroupSlots) Control(id)->installEventFilter(this);
    SetControlText(res::kSearchEdit, TString());
    ControlAs<QLineEdit>(res::kSearchEdit)->setPlaceholderText(ui::ToQString(res::kSearchHint));

    SetIcon(res::PictureXpm(res::kIconProgram));
    if (!m_wholeScreen) CenterWindow();
    ShowGroupPage();
    // The till runs on what it could open; what needs the others books nothing until they open.
    if (!opened) MessageBox(TablesNotOpenText(m_till.TablesNotOpen()), res::kVendorCaption);
    return true;
}

void CKolvaroDlg::DoDataExchange(bool save) {
    DdxText(save, res::kSumText, m_strSum);
}

std::optional<uint32_t> CKolvaroDlg::Background() const {
    return ViewBackground(m_till.state);
}

void CKolvaroDlg::OnMenuButton(int popup, int buttonId) {
    // The pop-up opens under its button, a quarter of the way in from the button's left edge.
    ScreenRect edges = GetControlScreenRect(buttonId);
    ui::MenuSpec menu = res::MainMenuPopup(popup);
    // The receipts' item says whether they are printed now.
    for (ui::MenuItem& item : menu)
        if (item.command == res::kCmdReceiptPrinting)
            item.text = ReadReceiptSettings().print ? res::kReceiptsOn : res::kReceiptsOff;
    int command = TrackPopupMenu(menu, edges.left + (edges.right - edges.left) / 4, edges.bottom);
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
        case res::kCmdSalesView:
            ShowView(kSalesView);
            return true;
        case res::kCmdStockView:
            ShowView(kStockView);
            return true;
        case res::kCmdTotalsView:
            ShowView(kTotalsView);
            return true;
        case res::kCmdIncome:
            OnMoneyEntry(IncomeEntry());
            return true;
        case res::kCmdRefund:
            OnMoneyEntry(RefundEntry());
            return true;
        case res::kCmdCashCollection:
            OnCashCollection();
            return true;
        case res::kCmdEditor:
            OnEditor();
            return true;
        case res::kCmdPriceReset:
            OnPriceReset();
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
        case res::kPrevGroups:
            KeepingTheFocus(id, [this] { OnPrevGroups(); });
            return true;
        case res::kNextGroups:
            KeepingTheFocus(id, [this] { OnNextGroups(); });
            return true;
        case res::kCmdImportGoods:
            OnImportGoods();
            return true;
        case res::kCmdExportJournal:
            OnExportJournal();
            return true;
        case res::kCmdReprintReceipt:
            OnReprintReceipt();
            return true;
        case res::kCmdReceiptPrinting:
            OnReceiptPrinting();
            return true;
        case res::kCmdDayReport:
            OnDayReport();
            return true;
        case res::kCmdTakeBackSale:
            OnTakeBackSale();
            return true;
        case res::kCmdSearch:
            OnSearch(QString());
            return true;
        default:
            break;
    }
    if (IsGroupButton(id)) {
        KeepingTheFocus(id, [this, id] { OnGroupButton(id); });
        return true;
    }
    // Enter, Escape and "ВЫХОД" close the window without a question.
    return ui::Dialog::OnCommand(id);
}

void CKolvaroDlg::PressCommand(int id) {
    if (m_goodsList.IsEditing()) m_goodsList.TakeFocus();
    ui::Dialog::PressCommand(id);
}

void CKolvaroDlg::KeepingTheFocus(int id, const std::function<void()>& work) {
    QWidget* button = Control(id);
    bool focused = button && button == focusWidget();
    work();
    if (focused && button->isVisible()) button->setFocus(Qt::OtherFocusReason);
}

bool CKolvaroDlg::OnNotify(int id, ui::ListNotification code, int item, int subItem) {
    if (id == res::kGoodsList && code == ui::ListNotification::DoubleClick) {
        OnDblclkGoodsList(item, subItem);
        return true;
    }
    if (id == res::kGoodsList && code == ui::ListNotification::ItemChanged) {
        m_statusMessage = TString();
        ShowStatus();
        return false;
    }
    // Enter on either list is taken here, so that it never closes the window by the way.
    if (code == ui::ListNotification::Return) {
        if (id == res::kGoodsList) OnReturnGoodsList(item, subItem);
        if (id == res::kOrderList) OnChangeLine();
        return id == res::kGoodsList || id == res::kOrderList;
    }
    return false;
}

void CKolvaroDlg::OnReturnGoodsList(int row, int column) {
    if (row < 0) return;
    auto goodsId = static_cast<int32_t>(m_goodsList.GetItemData(row));
    // Columns 1 to 3 show the levels 1 to 3 in every view: the one chosen with Left and Right,
    // else the first with a price name.
    std::optional<int32_t> level;
    if (column >= 1 && column <= 3) level = column;
    if (!level) level = FirstNamedLevel(m_till, goodsId);
    if (level) m_goodsList.ActivateCell(row, *level);
}

void CKolvaroDlg::ShowView(int32_t view) {
    m_goodsList.DeleteAllItems();
    std::optional<GoodsViewColumns> shown = SelectView(m_till, view);
    // A group that no row carries leaves the list empty and the view as it was.
    if (!shown) return;

    std::vector<TColumnDef> columns;
    for (int i = 0; i < 4; ++i) {
        const ViewColumn& c = (*shown)[i];
        columns.push_back({c.header, c.field, kColumnWidths[i], c.type});
    }
    m_goodsList.SetColumns(columns, kGoodsId);
    m_goodsList.SetGridLines(true);
    // The fill walks from the group's first row, not from the first row of the table.
    m_goodsList.SetFirstRow(GroupFirstRow(m_till));
    m_goodsList.SetRecordset(GoodsListRows(m_till));
    if (Searching(m_till.state) && m_goodsList.GetItemCount() == 0)
        m_statusMessage = TString(res::kNothingFound);
    ShowStatus();
    for (int32_t column = 1; column <= 3; ++column) m_goodsList.RemoveColumnFormat(column);
    if (view == kSalesView && m_till.state.editorMode) {
        for (int32_t column = 1; column <= 3; ++column) {
            m_goodsList.AddColumnFormat(column, kFormatNumber, kEditedPriceColour, kPriceDecimals);
        }
    }
    SetControlText(res::kGroupNameText, m_till.state.currentGroup);
    Repaint();
}

void CKolvaroDlg::ShowGroupPage() {
    GroupPage page = ReadGroupPage(m_till);
    for (int slot = 0; slot < 8; ++slot) {
        SetControlText(kGroupSlots[slot],
                       slot == page.allSlot ? TString(res::kAllGroups) : page.captions[slot]);
    }
    // As if every button were pressed in this order, the first once more: the list ends on the
    // group of the last button with a caption. Only that one fills the list.
    const int order[] = {res::kGroupUpper1, res::kGroupUpper2, res::kGroupUpper3,
                         res::kGroupUpper4, res::kGroupLower1, res::kGroupLower2,
                         res::kGroupLower3, res::kGroupLower4, res::kGroupUpper1};
    int selected = 0;
    for (int id : order) {
        bool shown = GetControlText(id).Length() > 0;
        ShowControl(id, shown);
        if (shown) selected = id;
    }
    if (selected) OnGroupButton(selected);
}

void CKolvaroDlg::OnGroupButton(int id) {
    TString caption = GetControlText(id);
    if (caption.Length() == 0) {
        ShowControl(id, false);
        return;
    }
    SelectGroup(m_till, caption.Equals(TString(res::kAllGroups)) ? TString() : caption);
    HideSearchField();
    ShowView(m_till.state.viewMode);
    ShowControl(id, true);
}

void CKolvaroDlg::OnPrevGroups() {
    ShowPreviousGroups(m_till);
    ShowGroupPage();
}

void CKolvaroDlg::OnNextGroups() {
    if (!IsControlVisible(res::kGroupLower4)) return;
    ShowNextGroups(m_till);
    ShowGroupPage();
}
