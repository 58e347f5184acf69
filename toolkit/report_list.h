// A report-style list: rows of text cells under a header of column captions, with item data per
// row, a selection mark, full-row selection and notifications of double-click, item change and
// right-click. A derived list takes the notifications first (OnDblClk, OnItemChanged, OnRClick)
// and decides whether they go on to the parent dialog; it may draw over the rows after each
// paint (OnPaintOver).
#pragma once

#include <QHeaderView>
#include <QTableWidget>
#include <cstdint>

#include "foundation/tstring.h"
#include "toolkit/canvas.h"
#include "toolkit/window.h"

namespace ui {

class Dialog;

enum class ListNotification { DoubleClick, ItemChanged, RightClick };

class ReportList : public QTableWidget, public Window {
  public:
    explicit ReportList(QWidget* parent = nullptr);

    int InsertColumn(int index, const TString& caption, int width);
    bool DeleteColumn(int index);
    int GetColumnCount() const { return columnCount(); }
    int GetColumnWidth(int index) const { return columnWidth(index); }
    // The width inside the frame, where the columns go, with the scroll bars and headers laid
    // out for the current rows first (Qt does that lazily).
    int InnerWidth();

    int InsertItem(int row, const TString& text);  // a new row with column 0's text
    bool SetItemText(int row, int column, const TString& text);
    TString GetItemText(int row, int column) const;
    bool DeleteAllItems();
    int GetItemCount() const { return rowCount(); }
    uint32_t GetItemData(int row) const;
    bool SetItemData(int row, uint32_t data);
    void SelectRow(int row);
    int GetSelectionMark() const { return currentRow(); }
    void SetSelectionMark(int row);
    void SetFullRowSelect(bool on);
    // The cell's rectangle in the list's own coordinates.
    QRect CellRect(int row, int column) const;
    // The child that edit boxes are put into, so that CellRect positions them.
    QWidget* CellArea() const { return viewport(); }
    // The cell area's geometry for drawing over it: its width, the bottom of a row (-1 when the
    // row does not exist) and the horizontal scroll position.
    int CellAreaWidth() const { return viewport()->width(); }
    int RowBottom(int row) const;
    int HorizontalScroll() const;
    bool HasHeaderColumns() const { return columnCount() > 0 && !horizontalHeader()->isHidden(); }
    int HeaderWidth() const;
    // The dialog that holds the list, or null.
    Window* ParentWindow() const;
    void Repaint() { viewport()->update(); }
    void TakeFocus() { setFocus(Qt::OtherFocusReason); }

    // Notifications of the list itself. Return true when handled; false passes them on to the
    // parent dialog's OnNotify. A double-click that is not on a row comes with item -1.
    virtual bool OnDblClk(int item, int subItem);
    virtual bool OnItemChanged(int item);
    virtual bool OnRClick(int item, int subItem);
    // Drawn on the cell area after the list has painted itself; (0, 0) is its top left corner,
    // just under the header.
    virtual void OnPaintOver(Canvas& canvas);
    virtual void OnSize();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void DoubleClicked(int item, int subItem);
    void Notify(ListNotification code, int item, int subItem);
};

}  // namespace ui
