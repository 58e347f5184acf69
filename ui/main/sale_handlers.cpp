// The sale in the main window: a price double-clicked in the sales view adds an order line, "6"
// changes or removes the selected line, "5" cancels the order, "4" pays it. Each handler asks the
// operator, lets the till core do the work (app/sale.h) and shows what came of it.
#include "app/goods_search.h"
#include "app/printouts.h"
#include "app/sale.h"
#include "foundation/c_number.h"
#include "resources/ids.h"
#include "resources/texts.h"
#include "toolkit/list_box.h"
#include "ui/main/kolvaro_dlg.h"
#include "ui/operations/payment_dlg.h"
#include "ui/operations/select_count_dlg.h"

ui::ListBox& CKolvaroDlg::OrderList() {
    return *ControlAs<ui::ListBox>(res::kOrderList);
}

// Lines in the list or lines stored by the till core are each enough, so an order counts even when
// the two differ.
bool CKolvaroDlg::HasOrder() {
    return OrderList().GetCount() > 0 || OrderHasLines(m_till);
}

// Reads the sum from the till state, so call it after the core has changed the order. It also
// clears the status message, so set a new one afterwards.
void CKolvaroDlg::ShowSum() {
    m_strSum = MoneyText(m_till.state.orderSum);
    UpdateData(false);
    // What the status line said of the order is past.
    m_statusMessage = TString();
    ShowStatus();
}

void CKolvaroDlg::ShowStoredOrder() {
    std::vector<OrderLine> lines = ReadOrder(m_till);
    OrderList().ResetContent();
    for (const OrderLine& line : lines) {
        int index = OrderList().AddString(line.text);
        // The line's uid travels with its row; OnChangeLine reads it back to find the stored line,
        // so row positions need not match the order's.
        OrderList().SetItemData(index, static_cast<uint32_t>(line.uid));
    }
    if (!lines.empty()) OrderList().SetCurSel(0);
    ShowSum();
}

// False means the operator cancelled or the quantity was out of range, which has already been
// told. True still covers zero, so callers must look at `check` before using `count`.
bool CKolvaroDlg::AskQuantity(const TString& prompt, int32_t start, QuantityCheck& check,
                              int32_t& count) {
    CSelectCountDlg dialog(res::kCountForm, this);
    dialog.SetBackground(Background());
    dialog.m_strPrompt = prompt;
    dialog.m_dCount = start;
    if (dialog.DoModal() != ui::kIdOk) return false;
    check = CheckQuantity(dialog.m_dCount, count);
    if (check == QuantityCheck::kOutOfRange) {
        MessageBox(res::kQuantityOutOfRange, res::kVendorCaption);
        return false;
    }
    return true;
}

void CKolvaroDlg::OnDblclkGoodsList(int row, int column) {
    switch (m_till.state.viewMode) {
        case kStockView:
            ChangeStock(row, column);
            break;
        case kTotalsView:
            ChangeTotal(row, column);
            break;
        default:
            AddOrderLine(row, column);
            break;
    }
}

void CKolvaroDlg::AddOrderLine(int row, int column) {
    if (m_till.state.editorMode) {
        MessageBox(res::kLockedByEditor, res::kVendorCaption);
        return;
    }
    // The column serves as the price level: it is passed to FindSaleItem here, where OnChangeLine
    // passes the line's stored level. Levels therefore start at 1, and a double click in column 0
    // does nothing.
    if (row < 0 || column < 1) return;
    auto goodsId = static_cast<int32_t>(m_goodsList.GetItemData(row));
    std::optional<SaleItem> item = FindSaleItem(m_till, goodsId, column);
    if (!item || !item->Sellable()) return;
    const TString group = LineGroup(m_till.state, item->group);
    TString head = LineHead(group, *item);
    QuantityCheck check = QuantityCheck::kZero;
    int32_t count = 0;
    if (!AskQuantity(AddLinePrompt(head, *item), 1, check, count)) return;
    // Zero adds nothing here, whereas in OnChangeLine it leads to deleting the line.
    if (check == QuantityCheck::kZero) return;
    // Cancel is the default button, so a hasty Enter does not accept a large quantity.
    if (IsLargeQuantity(count) &&
        MessageBox(LargeQuantityQuestion(count), res::kVendorCaption,
                   ui::MessageButtons::OkCancelDefaultCancel) != ui::kIdOk)
        return;
    // The `::` is needed: without it the name would resolve to this member function, which takes a
    // row and a column.
    LineOutcome added = ::AddOrderLine(m_till, *item, count, group);
    if (added.status != LineOutcome::Status::kStored) {
        MessageBox(res::kLineNotStored, res::kVendorCaption);
        return;
    }
    ShowLine(added.line, true);
    ShowSum();
}

void CKolvaroDlg::OnChangeLine() {
    ui::ListBox& list = OrderList();
    int selected = list.GetCurSel();
    if (selected < 0) return;
    uint32_t uid = list.GetItemData(selected);
    std::optional<OrderLine> line = FindOrderLine(m_till, uid);
    if (!line) return;
    std::optional<SaleItem> item = FindSaleItem(m_till, line->goodsId, line->level);
    if (!item) return;
    const TString group = LineGroup(m_till.state, item->group);
    TString head = LineHead(group, *item);
    QuantityCheck check = QuantityCheck::kZero;
    int32_t count = 0;
    // The dialog starts from the line's present count, and the prompt shows the price stored in
    // the line.
    if (!AskQuantity(ChangeLinePrompt(head, line->price), line->count, check, count)) return;
    if (check == QuantityCheck::kWhole) {
        // The question is asked just for an increase. If 500 counts as large, going from 400 to
        // 500 asks, but going from 600 to 500 does not.
        if (IsLargeQuantity(count) && count > line->count &&
            MessageBox(LargeChangeQuestion(count), res::kVendorCaption,
                       ui::MessageButtons::OkCancelDefaultCancel) != ui::kIdOk)
            return;
        LineOutcome changed = ChangeOrderLine(m_till, uid, *item, count, group);
        if (changed.status != LineOutcome::Status::kStored) {
            MessageBox(res::kLineNotStored, res::kVendorCaption);
            return;
        }
        ShowLine(changed.line, false);
        ShowSum();
        return;
    }
    // Reached when the quantity is not a whole one, such as zero: the line is to be removed, after
    // a confirmation.
    if (MessageBox(res::kDeleteLineQuestion, res::kVendorCaption, ui::MessageButtons::OkCancel) !=
        ui::kIdOk)
        return;
    // The stored line goes first; if that fails, the row stays in the list and still matches the
    // order.
    if (DeleteOrderLine(m_till, uid) != Status::kDone) {
        MessageBox(res::kLineNotStored, res::kVendorCaption);
        return;
    }
    list.DeleteString(selected);
    list.SetCurSel(0);
    ShowSum();
}

void CKolvaroDlg::OnCancelOrder() {
    // Without an order there is no question, but CancelOrder still runs and the list and sum are
    // refreshed.
    if (HasOrder() && MessageBox(res::kCancelOrderQuestion, res::kVendorCaption,
                                 ui::MessageButtons::OkCancel) != ui::kIdOk)
        return;
    if (CancelOrder(m_till) != Status::kDone) {
        // The lines are still stored: the list keeps showing them, to be paid or cancelled.
        MessageBox(res::kLineNotStored, res::kVendorCaption);
        return;
    }
    OrderList().ResetContent();
    ShowSum();
}

void CKolvaroDlg::OnPay() {
    // Stays empty when there is no order, since the dialog is then skipped, or when the typed
    // amount can't be read as a number. PayOrder is called in both cases and decides the outcome.
    std::optional<double> given;
    if (HasOrder()) {
        COplataDlg dialog(this);
        dialog.SetBackground(Background());
        dialog.m_strToPay = m_strSum;
        if (dialog.DoModal() != ui::kIdOk) return;
        double money = 0.0;
        if (ReadTypedNumber(dialog.m_strTendered.CStr(), money)) given = money;
    }
    PaymentOutcome paid = PayOrder(m_till, given);
    if (paid.status == PaymentOutcome::Status::kSettingsUnavailable) {
        MessageBox(res::kSettingsUnavailable, res::kVendorCaption);
        return;
    }
    if (paid.status == PaymentOutcome::Status::kNotBooked) {
        // Nothing was sold: the order stays as it is shown, to be paid again.
        MessageBox(res::kPaymentNotBooked, res::kVendorCaption);
        return;
    }
    // Both refusals have returned, so the shown order may be cleared. ShowSum then takes the sum
    // the core left after payment.
    OrderList().ResetContent();
    ShowSum();
    // The list shows the new counts.
    ReloadGoodsList();
    // The sale is booked: a receipt that cannot be printed is told after, and undoes nothing.
    if (paid.receipt && ReadReceiptSettings().print) {
        // With `false`, a saved PDF is not mentioned, so non-empty text means the receipt failed;
        // the note that the sale stands is then appended.
        TString said = PrintReceipt(*paid.receipt, false);
        if (said.Length() > 0) {
            said.Append(res::kSaleBookedAnyway);
            MessageBox(said, res::kVendorCaption);
        }
    }
    // The payment's own warning comes last, in a separate message after one about the receipt.
    if (paid.warning.Length() > 0) MessageBox(paid.warning, res::kVendorCaption);
}
