// A report-style list: rows of text cells under a header of column captions, with item data per
// row, a selection mark, full-row selection and notifications of double-click, item change,
// right-click and Enter. A derived list takes the notifications first (OnDblClk, OnItemChanged,
// OnRClick, OnReturn) and decides whether they go on to the parent dialog; it may draw over the
// rows after each paint (OnPaintOver). The arrow keys move the selection (Left and Right the
// current column), Home and End go to the first and last rows, Page Up and Page Down by the rows
// in sight; Tab leaves the list.
#pragma once

#include <QHeaderView>
#include <QTableView>
#include <cstdint>
#include <vector>

#include "foundation/tstring.h"
#include "toolkit/canvas.h"
#include "toolkit/report_rows.h"
#include "toolkit/window.h"

namespace ui {

class Dialog;

// Return: Enter on the list (on a row, or -1 with no row current); the dialog closes on Enter
// only when neither the list nor the dialog takes it.
enum class ListNotification { DoubleClick, ItemChanged, RightClick, Return };

class ReportList : public QTableView, public Window {
  public:
    explicit ReportList(QWidget* parent = nullptr);

    int InsertColumn(int index, const TString& caption, int width);
    bool DeleteColumn(int index);
    int GetColumnCount() const { return m_rows.columnCount(); }
    int GetColumnWidth(int index) const { return columnWidth(index); }
    TString GetColumnCaption(int index) const;
    // The width inside the frame, where the columns go, with the scroll bars and headers laid
    // out for the current rows first (Qt does that lazily).
    int InnerWidth();
    // Every column but `stretch` as wide as its caption and its widest text need; `stretch` takes
    // the rest of the inner width (at least what its caption needs).
    void ShareWidth(int stretch);
    // Whose cells show their whole text in a tooltip.
    void SetToolTipColumn(int column) { m_rows.SetToolTipColumn(column); }

    int InsertItem(int row, const TString& text);  // a new row with column 0's text
    // Rows of cell texts (column 0 first) with their item data, put in at `row` (at the end when
    // past it) as one change of the list, however many they are; the first one's index.
    using RowTexts = ReportRows::Row;
    int InsertRows(int row, std::vector<RowTexts> rows);
    bool SetItemText(int row, int column, const TString& text);
    TString GetItemText(int row, int column) const;
    bool DeleteAllItems();
    int GetItemCount() const { return m_rows.rowCount(); }
    uint32_t GetItemData(int row) const;
    bool SetItemData(int row, uint32_t data);
    void SelectRow(int row);
    int GetSelectionMark() const { return currentIndex().row(); }
    void SetSelectionMark(int row);
    // The row becomes the selected and current one (held to the rows there are), in sight, its
    // column kept; an item change as a key makes it.
    void MoveToRow(int row);
    // The column of the current cell: the one Left and Right choose (-1 with no current row).
    int CurrentColumn() const { return currentIndex().column(); }
    void SetFullRowSelect(bool on);
    // The cell's rectangle in the list's own coordinates.
    QRect CellRect(int row, int column) const;
    // The child that edit boxes are put into, so that CellRect positions them.
    QWidget* CellArea() const { return viewport(); }
    // The cell area's geometry for drawing over it: its width, the bottom of a row (-1 when the
    // row does not exist) and the horizontal scroll position.
    int CellAreaWidth() const { return viewport()->width(); }
    int RowBottom(int row) const;
    // The row at a height of the cell area, or -1 below the last row; the area's height.
    int RowAtY(int y) const { return rowAt(y); }
    int CellAreaHeight() const { return viewport()->height(); }
    int HorizontalScroll() const;
    bool HasHeaderColumns() const {
        return GetColumnCount() > 0 && !horizontalHeader()->isHidden();
    }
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
    // Enter with `item` the current row (-1 for none).
    virtual bool OnReturn(int item);
    // What a double-click on the cell does, for a key that stands in for it.
    void ActivateCell(int item, int subItem) { DoubleClicked(item, subItem); }
    // Drawn on the cell area after the list has painted itself; (0, 0) is its top left corner,
    // just under the header.
    virtual void OnPaintOver(Canvas& canvas);
    virtual void OnSize();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    void DoubleClicked(int item, int subItem);
    // Whole rows the cell area shows, at least 1.
    int RowsInSight() const;
    bool Notify(ListNotification code, int item, int subItem);

    ReportRows m_rows;
};

}  // namespace ui
