// CKolvaroDlg: the till's main window while it runs. It shows the goods list, the lines of the
// current order with their sum, the six picture buttons (three menus and the order's actions)
// and eight group buttons with paging. It opens the database through the three cursors and hands
// every command to its handler. Its background tells which view of the goods list is active.
#pragma once

#include "toolkit/dialog.h"
#include "ui/main/goods_list.h"
#include "ui/main/program_state.h"

class CKolvaroDlg : public ui::Dialog {
  public:
    CKolvaroDlg();

    bool OnCommand(int id) override;
    bool OnNotify(int id, ui::ListNotification code, int item, int subItem) override;
    bool OnCopyData(ui::Window* sender, const ui::CopyDataBlock* block) override;
    std::optional<uint32_t> Background() const override;

    // The three views of the goods list (ui/operations/goods_views.cpp).
    void OnSalesView();
    void OnStockView();
    void OnTotalsView();
    // The view that g_viewMode names, shown again.
    void ShowCurrentView();

    // Group buttons and paging (ui/main/group_buttons.cpp).
    void OnGroupButton(int id);
    void OnPrevGroups();
    void OnNextGroups();

    CDBListCtrl2& GoodsList() { return m_goodsList; }
    const TString& SumText() const { return m_strSum; }
    const Brush& ViewBrush(int32_t view) const;

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

  private:
    void OnMenuButton(int popup, int buttonId);
    void ShowView(int32_t view);

    // The operations of the order and the back office; each is filled in with its dialog.
    void OnPay() {}
    void OnCancelOrder() {}
    void OnChangeLine() {}
    void OnDblclkGoodsList(int, int) {}
    void OnEditDone() {}
    void OnIncome() {}
    void OnRefund() {}
    void OnCashCollection() {}
    void OnPriceReset() {}
    void OnEditor() {}
    void OnImportGoods() {}
    void OnExportJournal() {}

    Brush m_greyBrush{0};
    Brush m_yellowBrush{0};
    Brush m_redBrush{0};
    CDBListCtrl2 m_goodsList{15, nullptr};
    TString m_strSum{"0.00"};
};
