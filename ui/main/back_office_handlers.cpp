// The back office in the main window: the stock and total changes of the goods list, the storing
// of a cell edited in place, income and refund, cash collection, editor mode and the price reset.
// Each handler asks the operator, lets the till core do the work and shows what came of it.
#include "app/cash_collection.h"
#include "app/editor_mode.h"
#include "app/goods_changes.h"
#include "app/goods_views.h"
#include "app/income_refund.h"
#include "app/password_check.h"
#include "app/price_reset.h"
#include "foundation/format.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "ui/controls/list_ctrl.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/operations/incass_dlg.h"
#include "ui/operations/password_count_dlg.h"
#include "ui/operations/select_count_dlg.h"

// True means the operator has already been told, and the calling handler must stop without doing
// anything.
bool CKolvaroDlg::RefusedInEditorMode() {
    if (!m_till.state.editorMode) return false;
    MessageBox(res::kLockedByEditor, res::kVendorCaption);
    return true;
}

// Uses the count dialog with masked input, since passwords here are numbers. An empty result means
// the dialog was cancelled, which differs from a typed 0. The number is not checked here: callers
// pass it to CheckTypedPassword or SwitchEditorOn.
std::optional<double> CKolvaroDlg::AskPassword(const TString& prompt) {
    CSelectCountDlg dialog(res::kCountForm, this);
    dialog.SetBackground(Background());
    dialog.m_strPrompt = prompt;
    dialog.m_dCount = 0;
    dialog.m_nStepButtons = CSelectCountDlg::kHide;
    dialog.m_bMaskCount = true;
    if (dialog.DoModal() != ui::kIdOk) return std::nullopt;
    return dialog.m_dCount;
}

// Asks for a number and a password in one dialog and gives back only the number. An empty result
// stands for a cancelled dialog as well as for a wrong password; the latter has been reported
// already, so callers just return.
std::optional<double> CKolvaroDlg::AskGuardedNumber(const TString& prompt, bool allowNegative) {
    CPasswordCountDlg dialog(m_till.state.editorMode, this);
    dialog.SetBackground(Background());
    dialog.m_strPrompt = prompt;
    dialog.m_dCount = 1;
    dialog.m_bAllowNegative = allowNegative;
    if (dialog.DoModal() != ui::kIdOk) return std::nullopt;
    // The password is checked unless the dialog reports that its prefilled one was kept.
    if (!dialog.KeptPrefilledPassword() && !CheckTypedPassword(dialog.m_dSecond)) {
        MessageBox(res::kWrongPassword, res::kVendorCaption);
        return std::nullopt;
    }
    return dialog.m_dCount;
}

void CKolvaroDlg::ShowCurrentView() {
    switch (m_till.state.viewMode) {
        case kStockView:
        case kTotalsView:
            ShowView(m_till.state.viewMode);
            break;
        default:
            ShowView(kSalesView);
            break;
    }
}

// The order matters. SetRecordset fills the list at once and keeps rows already there, so the old
// rows must be gone and the starting row set before it is called; otherwise the goods would be
// added to the old rows or read from the wrong start.
void CKolvaroDlg::ReloadGoodsList() {
    m_goodsList.DeleteAllItems();
    m_goodsList.SetFirstRow(GroupFirstRow(m_till));
    m_goodsList.SetRecordset(GoodsListRows(m_till));
}

// BeginStockChange is called even when no cell was hit, then with id 0 and an empty text, and the
// operator may still be asked for a number. That is why the checks for a real cell come only after
// the dialog.
void CKolvaroDlg::ChangeStock(int row, int column) {
    bool onCell = row >= 0 && column >= 1;
    uint32_t id = onCell ? m_goodsList.GetItemData(row) : 0;
    TString cell = onCell ? m_goodsList.GetItemText(row, column) : TString();
    std::optional<StockChange> change = BeginStockChange(m_till, onCell, id, cell);
    if (!change) return;
    std::optional<double> typed = AskGuardedNumber(change->prompt, true);
    // Beside the level cells, and on a row without an id, there is nothing to change.
    if (!typed || !onCell || id == 0 || column > 3) return;
    int32_t count = NewStockCount(change->old, *typed);
    m_goodsList.SetSelectionMark(row);
    // The cell is not touched until the count is stored. On failure the list is filled again from
    // the table, so it shows what the table holds.
    if (StoreStockCount(m_till, id, column, count) != Status::kDone) {
        MessageBox(res::kCellNotStored, res::kVendorCaption);
        ReloadGoodsList();
        return;
    }
    // The cell shows the new count; the list is not filled again.
    TString text;
    FormatEx(text, "%L", count);
    m_goodsList.SetItemText(row, column, text);
}

// Unlike ChangeStock, this leaves before any dialog when the click is outside columns 1 to 3, and
// it does not let a negative number be typed.
void CKolvaroDlg::ChangeTotal(int row, int column) {
    if (row < 0 || column < 1 || column > 3) return;
    uint32_t id = m_goodsList.GetItemData(row);
    std::optional<TString> prompt = TakeBackPrompt(m_till, id, column);
    if (!prompt) return;
    std::optional<double> typed = AskGuardedNumber(*prompt, false);
    if (!typed) return;
    TakeBackOutcome outcome = TakeBackSold(m_till, id, column, *typed);
    // Only kNotBooked skips the refill below; other outcomes go on to it.
    if (outcome.status == TakeBackOutcome::Status::kNotBooked) {
        MessageBox(res::kNothingBooked, res::kVendorCaption);
        return;
    }
    ReloadGoodsList();
}

// Runs inside the list's edit-done message. Tx86ListCtrl::OnCopyData has by then put the new text
// into the cell and the selection mark on its row, so both are read back from the list. Outside
// editor mode nothing is stored, though the cell already shows the typed text.
EditedCell CKolvaroDlg::StoreEditedGoodsCell(const ui::CopyDataBlock* block) {
    if (!m_till.state.editorMode || !block || block->data != kEditDoneTag)
        return EditedCell::kNothingToStore;
    int row = m_goodsList.GetSelectionMark();
    uint32_t id = row >= 0 ? m_goodsList.GetItemData(row) : 0;
    if (row < 0 || id == 0) return EditedCell::kNothingToStore;
    int32_t edited = m_goodsList.EditColumn();
    const TColumnDef* column = m_goodsList.ColumnDef(edited);
    // A list column without a definition is passed on as field -1 with an empty value, leaving the
    // result to StoreEditedCell.
    if (!column) return StoreEditedCell(m_till, id, -1, kVtEmpty, TString());
    // In a digits or number column the grouping commas are removed first, so a cell showing
    // 1,250.00 is handed over as 1250.00.
    return StoreEditedCell(m_till, id, column->field, column->type,
                           m_goodsList.GetCellNumberText(row, edited));
}

bool CKolvaroDlg::OnCopyData(ui::Window* sender, const ui::CopyDataBlock* block) {
    if (StoreEditedGoodsCell(block) == EditedCell::kNotStored) {
        // The cell shows a value the goods row does not hold: show what is stored again.
        MessageBox(res::kCellNotStored, res::kVendorCaption);
        ReloadGoodsList();
    }
    // The base dialog gets the message whatever became of the store, including messages that have
    // nothing to do with an edit.
    return ui::Dialog::OnCopyData(sender, block);
}

// One path serves every kind of money entry: the kind supplies the prompt, the default name and
// the text for a zero amount. The amount starts at 0, so confirming the dialog untouched hands
// BookMoneyEntry a zero.
void CKolvaroDlg::OnMoneyEntry(const MoneyEntryKind& kind) {
    CSelectCountDlg dialog(res::kNamedForm, this);
    dialog.SetBackground(Background());
    dialog.m_strPrompt = TString(kind.prompt);
    dialog.m_dCount = 0;
    dialog.m_nStepButtons = CSelectCountDlg::kHide;
    dialog.m_strSecond = TString(kind.defaultName);
    if (dialog.DoModal() != ui::kIdOk) return;
    MoneyEntryOutcome outcome = BookMoneyEntry(m_till, kind, dialog.m_dCount, dialog.m_strSecond);
    switch (outcome.status) {
        case MoneyEntryOutcome::Status::kZeroAmount:
            MessageBox(kind.zeroAmount, res::kVendorCaption);
            return;
        case MoneyEntryOutcome::Status::kNotBooked:
            MessageBox(res::kNothingBooked, res::kVendorCaption);
            return;
        case MoneyEntryOutcome::Status::kBooked:
            MessageBox(MoneyEntryDoneText(kind, dialog.m_dCount, dialog.m_strSecond),
                       res::kVendorCaption);
            return;
    }
}

void CKolvaroDlg::OnCashCollection() {
    if (RefusedInEditorMode()) return;
    // The totals are read once, so the cash shown in the dialog is the same figure the amount is
    // later tested against.
    MoneyTotals totals = ReadCashTotals(m_till);
    CIncassDlg dialog(this);
    dialog.SetBackground(Background());
    dialog.m_strMoney = MoneyText(totals.cash);
    dialog.m_strSales = MoneyText(totals.sales);
    dialog.m_strDay = MoneyText(totals.day);
    if (dialog.DoModal() != ui::kIdOk) return;
    double amount = dialog.m_dAmount;
    // The amount is tested before the password is asked for, so a withdrawal that is too large
    // ends here without a second dialog. The delta, not the typed amount, is what gets booked.
    std::optional<double> delta = CashDelta(dialog.m_nMode, amount, totals.cash);
    if (!delta) {
        MessageBox(res::kWithdrawalTooLarge, res::kVendorCaption);
        return;
    }
    std::optional<double> typed = AskPassword(CashPasswordPrompt(dialog.m_nMode, amount));
    if (!typed) return;
    if (!CheckTypedPassword(*typed)) {
        MessageBox(res::kWrongPassword, res::kVendorCaption);
        return;
    }
    bool booked = BookCashCollection(m_till, *delta) == Status::kDone;
    MessageBox(booked ? res::kCashCollected : res::kNothingBooked, res::kVendorCaption);
}

void CKolvaroDlg::OnEditor() {
    // Leaving editor mode asks for no password; only entering it does.
    if (m_till.state.editorMode) {
        SwitchEditorOff(m_till);
    } else if (std::optional<double> typed = AskPassword(TString(res::kEditorPrompt))) {
        // SwitchEditorOn judges the typed number itself, so CheckTypedPassword is not called here.
        if (SwitchEditorOn(m_till, *typed) != Status::kDone)
            MessageBox(res::kWrongPassword, res::kVendorCaption);
    }
    // The sum and the group's name give way to the key while editor mode is on.
    bool on = m_till.state.editorMode;
    // These lines also run after a cancelled dialog or a wrong password. They follow the state as
    // it is after the attempt, so the controls match the mode in every case.
    ShowControl(res::kSumLabel, !on);
    ShowControl(res::kSumText, !on);
    ShowControl(res::kGroupNameText, !on);
    ShowControl(res::kKeyPicture, on);
    ShowCurrentView();
}

void CKolvaroDlg::OnPriceReset() {
    if (RefusedInEditorMode()) return;
    std::optional<double> typed = AskPassword(TString(res::kResetPrompt));
    if (!typed) return;
    if (!CheckTypedPassword(*typed)) {
        MessageBox(res::kWrongPassword, res::kVendorCaption);
        return;
    }
    // When the reset is not done, the handler leaves without redrawing the view.
    if (ResetPricesAndSales(m_till) != Status::kDone) {
        MessageBox(res::kResetNotSaved, res::kVendorCaption);
        return;
    }
    // The view is redrawn before the message, so the list is already up to date while the operator
    // reads it.
    ShowCurrentView();
    MessageBox(res::kResetDone, res::kVendorCaption);
}
