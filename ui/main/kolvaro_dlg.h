// CKolvaroDlg: the till's main window while it runs. It shows the goods list, the lines of the
// current order with their sum, the six picture buttons (three menus and the order's actions)
// and eight group buttons with paging. The work behind every command is the till core's; the
// window reads its controls, calls the core and shows what came out. Its background tells which
// view of the goods list is active.
#pragma once

#include "app/till.h"
#include "toolkit/dialog.h"
#include "ui/main/goods_list.h"

class CKolvaroDlg : public ui::Dialog {
  public:
    explicit CKolvaroDlg(TTill& till);

    bool OnCommand(int id) override;
    std::optional<uint32_t> Background() const override;

    TTill& Till() { return m_till; }
    CDBListCtrl2& GoodsList() { return m_goodsList; }
    const TString& SumText() const { return m_strSum; }

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

  private:
    void OnMenuButton(int popup, int buttonId);

    // The goods list in `view` over the selected group.
    void ShowView(int32_t view);
    // Group buttons and paging.
    void OnGroupButton(int id);
    // Fills the group buttons from the page offset, hides those without a caption and shows the
    // group of the first button (of the last with a caption when the first has none).
    void ShowGroupPage();
    void OnPrevGroups();
    void OnNextGroups();

    // "Загрузить на КПК" and "Сохранить на ПК" (ui/main/exchange_handlers.cpp).
    void OnImportGoods();
    void OnExportJournal();

    TTill& m_till;
    CDBListCtrl2 m_goodsList{15, nullptr};
    TString m_strSum{"0.00"};
};
