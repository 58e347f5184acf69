#include "toolkit/report_list.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "toolkit/dialog.h"
#include "toolkit/text.h"

namespace ui {

ReportList::ReportList(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(0);
    setRowCount(0);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int column) { DoubleClicked(row, column); });
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row == previousRow) return;
                if (!OnItemChanged(row)) Notify(ListNotification::ItemChanged, row, 0);
            });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QModelIndex index = indexAt(at);
        if (!OnRClick(index.row(), index.column()))
            Notify(ListNotification::RightClick, index.row(), index.column());
    });
}

void ReportList::DoubleClicked(int item, int subItem) {
    if (!OnDblClk(item, subItem)) Notify(ListNotification::DoubleClick, item, subItem);
}

void ReportList::mouseDoubleClickEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    bool onCell = indexAt(at).isValid();
    QTableWidget::mouseDoubleClickEvent(event);
    // The table reports double-clicks on cells only. Below the last row or right of the last
    // column the list reports one all the same, for no row (-1) and the column under the
    // pointer (-1 right of the last one).
    if (!onCell && event->button() == Qt::LeftButton) DoubleClicked(-1, columnAt(at.x()));
}

void ReportList::Notify(ListNotification code, int item, int subItem) {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* dialog = dynamic_cast<Dialog*>(w)) {
            dialog->OnNotify(property("controlId").toInt(), code, item, subItem);
            return;
        }
    }
}

int ReportList::InnerWidth() {
    updateGeometries();
    return viewport()->width();
}

int ReportList::InsertColumn(int index, const TString& caption, int width) {
    if (index < 0 || index > columnCount()) index = columnCount();
    insertColumn(index);
    auto* header = new QTableWidgetItem(ToQString(caption));
    header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalHeaderItem(index, header);
    setColumnWidth(index, width);
    return index;
}

bool ReportList::DeleteColumn(int index) {
    if (index < 0 || index >= columnCount()) return false;
    removeColumn(index);
    return true;
}

int ReportList::InsertItem(int row, const TString& text) {
    if (row < 0 || row > rowCount()) row = rowCount();
    insertRow(row);
    setItem(row, 0, new QTableWidgetItem(ToQString(text)));
    return row;
}

bool ReportList::SetItemText(int row, int column, const TString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return false;
    if (QTableWidgetItem* cell = item(row, column)) {
        cell->setText(ToQString(text));
    } else {
        setItem(row, column, new QTableWidgetItem(ToQString(text)));
    }
    return true;
}

TString ReportList::GetItemText(int row, int column) const {
    QTableWidgetItem* cell = item(row, column);
    return cell ? FromQString(cell->text()) : TString();
}

bool ReportList::DeleteAllItems() {
    setRowCount(0);
    return true;
}

uint32_t ReportList::GetItemData(int row) const {
    QTableWidgetItem* cell = item(row, 0);
    return cell ? cell->data(Qt::UserRole).toUInt() : 0;
}

bool ReportList::SetItemData(int row, uint32_t data) {
    QTableWidgetItem* cell = item(row, 0);
    if (!cell) return false;
    cell->setData(Qt::UserRole, data);
    return true;
}

void ReportList::SelectRow(int row) {
    if (row >= 0 && row < rowCount()) selectRow(row);
}

void ReportList::SetSelectionMark(int row) {
    if (row < 0 || row >= rowCount()) return;
    QSignalBlocker quiet(this);  // moving the mark is not an item change the list reports
    setCurrentCell(row, currentColumn() < 0 ? 0 : currentColumn(), QItemSelectionModel::NoUpdate);
}

void ReportList::SetFullRowSelect(bool on) {
    setSelectionBehavior(on ? SelectRows : SelectItems);
}

QRect ReportList::CellRect(int row, int column) const {
    QRect cell = visualRect(model()->index(row, column));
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
void ReportList::OnPaintOver(Canvas&) {}

int ReportList::RowBottom(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return rowViewportPosition(row) + rowHeight(row);
}

int ReportList::HorizontalScroll() const {
    return horizontalOffset();
}

int ReportList::HeaderWidth() const {
    return horizontalHeader()->length();
}

Window* ReportList::ParentWindow() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* window = dynamic_cast<Window*>(w)) return window;
    }
    return nullptr;
}
void ReportList::OnSize() {}

void ReportList::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    QPainter painter(viewport());
    Canvas canvas(painter);
    OnPaintOver(canvas);
}

void ReportList::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    // Rows follow the font the dialog gives the list.
    if (event->type() == QEvent::FontChange)
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void ReportList::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    OnSize();
}

}  // namespace ui
