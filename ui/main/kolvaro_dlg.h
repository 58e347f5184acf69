// CKolvaroDlg: the till's main window while it runs. It shows the goods list, the lines of the
// current order with their sum, the six picture buttons (three menus and the order's actions)
// and eight group buttons with paging. Every command has a key as well (resources/keys.h); Enter
// on a goods row acts on it, Enter on an order line changes the line. Digits typed anywhere in
// it (as a barcode scanner types them) are a code that Enter adds to the order; letters, or
// Ctrl+F, open the search over every group. A status line shows the code being typed, what came
// of it, or the whole name of the selected item. The work behind every command is the till
// core's; the window reads its controls, calls the core and shows what came out. Its background
// tells which view of the goods list is active.
//
// On a desktop the window has a caption and a border and may be made larger than the handheld's
// size, which is its smallest; in the kiosk mode it covers the whole screen.
#pragma once

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/goods_changes.h"
#include "app/income_refund.h"
#include "app/sale.h"
#include "app/till.h"
#include "toolkit/dialog.h"
#include "toolkit/list_box.h"
#include "ui/main/goods_list.h"

class CKolvaroDlg : public ui::Dialog {
  public:
    // `wholeScreen`: the kiosk mode.
    explicit CKolvaroDlg(TTill& till, bool wholeScreen = false);

    bool OnCommand(int id) override;
    void OnEditChange(int id) override;
    // A key ends an edit in place first, as the click it stands for would by taking the focus:
    // the value is stored in its own row before the command refills the list under the editor.
    void PressCommand(int id) override;
    bool OnNotify(int id, ui::ListNotification code, int item, int subItem) override;
    // The goods list's report of an edited cell: stored into the goods row in editor mode.
    bool OnCopyData(ui::Window* sender, const ui::CopyDataBlock* block) override;
    std::optional<uint32_t> Background() const override;

    TTill& Till() { return m_till; }
    CDBListCtrl2& GoodsList() { return m_goodsList; }
    const TString& SumText() const { return m_strSum; }

  protected:
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
    // The keys of the code entry and the search, before the control that has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void OnMenuButton(int popup, int buttonId);

    // The sale (ui/main/sale_handlers.cpp).
    void OnDblclkGoodsList(int row, int column);
    // Enter on a goods row: what a double-click does on the level chosen with Left and Right
    // (`column`), or on its first level with a price name when the name is current (in the
    // sales view, the item goes into the order).
    void OnReturnGoodsList(int row, int column);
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
    // The order's sum as the till core keeps it.
    void ShowSum();
    // The quantity dialog; false when it was not confirmed or its number was refused (the
    // operator has been told).
    bool AskQuantity(const TString& prompt, int32_t start, QuantityCheck& check, int32_t& count);

    // The back office (ui/main/back_office_handlers.cpp).
    void ChangeStock(int row, int column);
    void ChangeTotal(int row, int column);
    void OnMoneyEntry(const MoneyEntryKind& kind);  // income or refund
    void OnCashCollection();
    void OnEditor();
    void OnPriceReset();
    // The edited cell of the goods list into its goods row; nothing to store for another message,
    // with editor mode off, no row, id 0, or a row that is gone.
    EditedCell StoreEditedGoodsCell(const ui::CopyDataBlock* block);
    // "ЗАБЛОКИРОВАНО РЕДАКТОРОМ" while editor mode is on; whether it was shown.
    bool RefusedInEditorMode();
    // The password prompt of form 131 (the number masked, no step buttons): the typed number
    // when it was confirmed.
    std::optional<double> AskPassword(const TString& prompt);
    // Form 134: the dialog's number when it was confirmed and its password passed (the operator
    // has been told when it did not).
    std::optional<double> AskGuardedNumber(const TString& prompt, bool allowNegative);
    // The view of the state again: 1 stock, 2 totals, anything else sales.
    void ShowCurrentView();
    // Empties the goods list and fills it from the table again.
    void ReloadGoodsList();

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

    // Receipts, the day's report, the last sale taken back (ui/main/receipt_handlers.cpp).
    // Prints the lines on the receipt printer, or keeps them as a PDF "<stem>.pdf" when none is
    // set; what the operator is to be told (empty when nothing went wrong and, unless
    // `sayWhere`, the file need not be named).
    TString Printout(const std::vector<std::string>& lines, int columns, const std::string& stem,
                     bool sayWhere, bool report);
    TString PrintReceipt(const Receipt& receipt, bool sayWhere);
    void OnReprintReceipt();
    void OnReceiptPrinting();
    void OnDayReport();
    void OnTakeBackSale();

    // "Загрузить на КПК" and "Сохранить на ПК" (ui/main/exchange_handlers.cpp).
    void OnImportGoods();
    void OnExportJournal();

    // The code entry and the status line (ui/main/code_entry_handlers.cpp).
    // A key that a control would take: a digit or "*" of a code, Backspace, Enter or Escape while
    // one is typed, a letter that starts a search. Whether the window took it.
    bool OnTypedKey(QKeyEvent* event);
    void OnEnterCode();
    // The order list after a line was added (at the top) or raised (in its place).
    void ShowLine(const OrderLine& line, bool added);
    // The code being typed, else what was said last, else the selected item's whole name.
    void ShowStatus();
    // Said in the status line until the next key or selection, with a sound.
    void SayInStatus(const TString& text);

    // The search over every group (ui/main/search_handlers.cpp).
    // Opens the search field, with the text typed so far.
    void OnSearch(const QString& typed);
    void OnSearchChange();
    void CloseSearch();
    // The field goes and the list has its place again; the search itself is the core's.
    void HideSearchField();
    bool SearchFieldShown() const;
    // The search field's keys that belong to the list it filters: the arrows, the pages, Enter
    // and Escape.
    bool OnSearchFieldKey(QKeyEvent* event);

    TTill& m_till;
    bool m_wholeScreen;
    // Every row of the selected group, under a scroll bar: none is out of the operator's reach.
    CDBListCtrl2 m_goodsList{kEveryRow, nullptr};
    TString m_strSum{"0.00"};
    // What the status line says until the next key or selection.
    TString m_statusMessage;
    // Drops a half-typed code after a pause, so that the status line shows it is gone.
    QTimer m_codePause;
};
