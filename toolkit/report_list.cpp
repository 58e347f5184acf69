/*
 * Shows the texts held in a ReportRows model as a table and turns mouse, key and current-row
 * events into list notifications. Each event goes first to a virtual handler of the list, and only
 * when that returns false does Notify pass it to NotifyOwner. Row and column arguments are mostly
 * checked here, because the model's own changing methods index without checks. Painting and
 * resizing run the table's own handling first and then call the hooks of a derived list.
 */
#include "toolkit/report_list.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <algorithm>

#include "toolkit/dialog.h"
#include "toolkit/text.h"

namespace ui {

ReportList::ReportList(QWidget* parent) : QTableView(parent) {
    // The view does not take ownership of its model; m_rows is a member and lives as long as the
    // list.
    setModel(&m_rows);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(false);
    // With this policy Qt emits customContextMenuRequested, which the connection below turns into
    // a right-click notification.
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { DoubleClicked(index.row(), index.column()); });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // Away from the cells the index is invalid, so row and column both arrive as -1.
        QModelIndex index = indexAt(at);
        if (!OnRClick(index.row(), index.column()))
            Notify(ListNotification::RightClick, index.row(), index.column());
    });
}

// A move of the current row is an item change; a list whose signals are blocked moves it quietly
// (SetSelectionMark).
void ReportList::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // The selection model is an object of its own and still calls this while the list's signals
    // are blocked, so the block has to be tested here. A move within one row, as Left and Right
    // make, is not reported. The row is -1 when no cell is current any more.
    if (signalsBlocked() || current.row() == previous.row()) return;
    if (!OnItemChanged(current.row())) Notify(ListNotification::ItemChanged, current.row(), 0);
}

void ReportList::DoubleClicked(int item, int subItem) {
    if (!OnDblClk(item, subItem)) Notify(ListNotification::DoubleClick, item, subItem);
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    // Looked up before the base call, whose doubleClicked signal runs handlers that may change the
    // rows under the pointer.
    bool onCell = indexAt(at).isValid();
    QTableView::mouseDoubleClickEvent(event);
    // The table reports double-clicks on cells only. Below the last row or right of the last
    // column the list reports one all the same, for no row (-1) and the column under the
    // pointer (-1 right of the last one).
    if (!onCell && event->button() == Qt::LeftButton) DoubleClicked(-1, columnAt(at.x()));
}

bool ReportList::Notify(ListNotification code, int item, int subItem) {
    return NotifyOwner(this, code, item, subItem);
}

void ReportList::MoveToRow(int row) {
    // With no rows the upper bound below would be -1, which std::clamp does not allow.
    if (GetItemCount() == 0) return;
    row = std::clamp(row, 0, GetItemCount() - 1);
    int column = std::max(currentIndex().column(), 0);
    QModelIndex to = m_rows.index(row, column);
    // The table selects the row or the single cell, by the selection behaviour; NoUpdate is zero
    // and adds no flag. The change of current index then reaches currentChanged, which reports it.
    selectionModel()->setCurrentIndex(
        to, QItemSelectionModel::ClearAndSelect |
                (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                                   : QItemSelectionModel::NoUpdate));
    scrollTo(to);
}

int ReportList::RowsInSight() const {
    // An empty list has no row 0 and its height is 0, so 1 is used to avoid dividing by zero. A
    // viewport of 205 pixels with rows of 20 gives 10.
    int height = rowHeight(0) > 0 ? rowHeight(0) : 1;
    return std::max(1, viewport()->height() / height);
}

// Enter also arrives here from an edit box over a cell that has no use for it.
void ReportList::keyPressEvent(QKeyEvent* event) {
    // The Enter of the numeric keypad carries KeypadModifier, which is masked out so that it
    // counts as plain.
    bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && plain) {
        int row = currentIndex().row();
        // The owner is asked only if OnReturn declines. If both decline, the key falls through to
        // the table's own handling at the end.
        if (OnReturn(row) || Notify(ListNotification::Return, row, currentIndex().column())) {
            event->accept();
            return;
        }
    }
    // The table's Home and End go to the ends of the row; here they go to the first and last
    // rows, as in every list. The pages move by the rows in sight, keeping the chosen column.
    if (plain && GetItemCount() > 0) {
        // With no current row, paging counts from row 0. MoveToRow holds the target to the list:
        // in 30 rows with 10 in sight, Page Down from row 25 asks for 35 and lands on 29.
        int row = std::max(currentIndex().row(), 0);
        switch (event->key()) {
            case Qt::Key_Home:
                MoveToRow(0);
                return;
            case Qt::Key_End:
                MoveToRow(GetItemCount() - 1);
                return;
            case Qt::Key_PageUp:
                MoveToRow(row - RowsInSight());
                return;
            case Qt::Key_PageDown:
                MoveToRow(row + RowsInSight());
                return;
            default:
                break;
        }
    }
    QTableView::keyPressEvent(event);
}

int ReportList::InnerWidth() {
    updateGeometries();
    return viewport()->width();
}

// The other columns are set first, since the stretched one gets what they leave. With an inner
// width of 400 and 250 used it gets 150; with 370 used and a caption needing 60 it gets 60, and
// the columns run past the viewport. An index outside the columns changes nothing.
void ReportList::ShareWidth(int stretch) {
    const int columns = GetColumnCount();
    if (stretch < 0 || stretch >= columns) return;
    QFontMetrics cells(font());
    QFontMetrics captions(horizontalHeader()->font());
    const int padding = 2 * cells.averageCharWidth();
    auto needs = [&](int column, bool withCells) {
        int width = captions.horizontalAdvance(
            m_rows.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        // The longest text stands for the widest: the cells of a column of numbers differ in
        // their digits, which are all as wide.
        const QString* longest = nullptr;
        // Text returns a reference into the model, so keeping a pointer copies no string; it stays
        // good because the rows do not change during the loop.
        for (int row = 0; withCells && row < GetItemCount(); ++row) {
            const QString& text = m_rows.Text(row, column);
            if (!longest || text.size() > longest->size()) longest = &text;
        }
        if (longest) width = std::max(width, cells.horizontalAdvance(*longest));
        return width + padding;
    };
    int used = 0;
    for (int column = 0; column < columns; ++column) {
        if (column == stretch) continue;
        setColumnWidth(column, needs(column, true));
        // Read back rather than taken from the request, because the header may hold a section to
        // its minimum size.
        used += columnWidth(column);
    }
    setColumnWidth(stretch, std::max(InnerWidth() - used, needs(stretch, false)));
}

int ReportList::InsertColumn(int index, const TString& caption, int width) {
    // An index out of range appends the column; the caller learns the real position from the
    // return value.
    if (index < 0 || index > GetColumnCount()) index = GetColumnCount();
    m_rows.InsertColumn(index, ToQString(caption));
    // The width can be set only once the model has announced the new column to the header.
    setColumnWidth(index, width);
    return index;
}

TString ReportList::GetColumnCaption(int index) const {
    return FromQString(m_rows.headerData(index, Qt::Horizontal, Qt::DisplayRole).toString());
}

bool ReportList::DeleteColumn(int index) {
    if (index < 0 || index >= GetColumnCount()) return false;
    m_rows.RemoveColumn(index);
    return true;
}

int ReportList::InsertItem(int row, const TString& text) {
    // A single row goes through InsertRows too, so its position is corrected there; its item data
    // starts at 0.
    std::vector<RowTexts> one(1);
    one[0].cells.push_back(ToQString(text));
    return InsertRows(row, std::move(one));
}

int ReportList::InsertRows(int row, std::vector<RowTexts> rows) {
    // A negative row also means the end. An empty batch inserts nothing but still returns the
    // corrected position.
    if (row < 0 || row > GetItemCount()) row = GetItemCount();
    m_rows.InsertRows(row, std::move(rows));
    return row;
}

bool ReportList::SetItemText(int row, int column, const TString& text) {
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return false;
    m_rows.SetText(row, column, ToQString(text));
    return true;
}

TString ReportList::GetItemText(int row, int column) const {
    // No range check is needed: the model answers a missing row or cell with an empty text.
    return FromQString(m_rows.Text(row, column));
}

bool ReportList::DeleteAllItems() {
    m_rows.RemoveAllRows();
    return true;
}

uint32_t ReportList::GetItemData(int row) const {
    // A missing row gives 0, the same as a row whose data is 0.
    return row >= 0 && row < GetItemCount() ? m_rows.Data(row) : 0;
}

bool ReportList::SetItemData(int row, uint32_t data) {
    if (row < 0 || row >= GetItemCount()) return false;
    m_rows.SetData(row, data);
    return true;
}

void ReportList::SelectRow(int row) {
    if (row >= 0 && row < GetItemCount()) selectRow(row);
}

void ReportList::SetSelectionMark(int row) {
    if (row < 0 || row >= GetItemCount()) return;
    QSignalBlocker quiet(this);  // moving the mark is not an item change the list reports
    int column = currentIndex().column();
    // NoUpdate moves the current cell and leaves the selection as it was.
    selectionModel()->setCurrentIndex(m_rows.index(row, column < 0 ? 0 : column),
                                      QItemSelectionModel::NoUpdate);
}

void ReportList::SetFullRowSelect(bool on) {
    setSelectionBehavior(on ? SelectRows : SelectItems);
}

QRect ReportList::CellRect(int row, int column) const {
    // visualRect measures in the viewport, the widget CellArea returns, and gives an empty
    // rectangle for a cell that does not exist.
    QRect cell = visualRect(m_rows.index(row, column));
    return cell;
}

bool ReportList::OnDblClk(int, int) {
    return false;
}
bool ReportList::OnItemChanged(int) {
    return false;
}
bool ReportList::OnRClick(int, int) {
    return false;
}
bool ReportList::OnReturn(int) {
    return false;
}
void ReportList::OnPaintOver(Canvas&) {}

int ReportList::RowBottom(int row) const {
    if (row < 0 || row >= GetItemCount()) return -1;
    // Measured from the top of the viewport, so the value changes as the list scrolls.
    return rowViewportPosition(row) + rowHeight(row);
}

int ReportList::HorizontalScroll() const {
    return horizontalOffset();
}

int ReportList::HeaderWidth() const {
    return horizontalHeader()->length();
}

Window* ReportList::ParentWindow() const {
    // The search starts at the parent because the list is itself a Window; the nearest enclosing
    // one is returned.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* window = dynamic_cast<Window*>(w)) return window;
    }
    return nullptr;
}
void ReportList::OnSize() {}

void ReportList::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // The table paints its cells on the viewport, so the overlay must too, and after the base
    // call, or the cells would cover it.
    QPainter painter(viewport());
    Canvas canvas(painter);
    OnPaintOver(canvas);
}

void ReportList::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // Rows follow the font the dialog gives the list.
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ReportList::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    OnSize();
}

}  // namespace ui
