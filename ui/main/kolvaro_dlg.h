// CKolvaroDlg: the till's main window while it runs. It shows the goods list, the lines of the
// current order with their sum, the six picture buttons (three menus and the order's actions)
// and eight group buttons with paging. The work behind every command is the till core's; the
// window reads its controls, calls the core and shows what came out. Its background tells which
// view of the goods list is active.
#pragma once

#include <functional>

#include "app/sale.h"
#include "app/till.h"
#include "toolkit/dialog.h"
#include "toolkit/list_box.h"
#include "ui/main/goods_list.h"

class CKolvaroDlg : public ui::Dialog {
  public:
    explicit CKolvaroDlg(TTill& till);

    bool OnCommand(int id) override;
    bool OnNotify(int id, ui::ListNotification code, int item, int subItem) override;
    std::optional<uint32_t> Background() const override;

    TTill& Till() { return m_till; }
    CDBListCtrl2& GoodsList() { return m_goodsList; }
    const TString& SumText() const { return m_strSum; }

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

  private:
    void OnMenuButton(int popup, int buttonId);

    // The sale (ui/main/sale_handlers.cpp).
    void OnDblclkGoodsList(int row, int column);
    void AddOrderLine(int row, int column);
    void OnPay();
    void OnCancelOrder();
    void OnChangeLine();
    // The lines stored in the order table, highest uid on top, and their sum: an order outlives
    // a restart.
    void ShowStoredOrder();
    ui::ListBox& OrderList();
    // Lines shown or stored.
    bool HasOrder();
    void SetSum(double sum);
    // The quantity dialog; false when it was not confirmed or its number was refused (the
    // operator has been told).
    bool AskQuantity(const TString& prompt, int32_t start, QuantityCheck& check, int32_t& count);

    // The goods list in `view` over the selected group.
    void ShowView(int32_t view);
    // Group buttons and paging.
    void OnGroupButton(int id);
    // Fills the group buttons from the page offset, hides those without a caption and shows the
    // group of the first button (of the last with a caption when the first has none).
    void ShowGroupPage();
    void OnPrevGroups();
    void OnNextGroups();
    // The goods list takes the focus whenever its selected row changes, so refilling it would
    // take the focus from the button just pressed; the button keeps it, so that Enter presses
    // it again instead of closing the window.
    void KeepingTheFocus(int id, const std::function<void()>& work);

    TTill& m_till;
    CDBListCtrl2 m_goodsList{15, nullptr};
    TString m_strSum{"0.00"};
};
