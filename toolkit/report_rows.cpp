/*
 * Holds captions and rows of texts as a flat table model for a view. Rows may store fewer cells
 * than there are captions: Text reads a missing cell as empty, and SetText lengthens a row only
 * when there is text to store. Changes to the table's shape sit between Qt's begin and end calls,
 * which keep an attached view and its selection in step. The changing methods expect valid
 * positions from the caller.
 */
#include "toolkit/report_rows.h"

namespace ui {

namespace {

// Text returns a reference, so its empty answer needs an object that outlives the call.
const QString kNoText;

}  // namespace

int ReportRows::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReportRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant ReportRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    if (role == Qt::ToolTipRole && index.column() == m_toolTipColumn)
        return Text(index.row(), index.column());
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    return Text(index.row(), index.column());
}

QVariant ReportRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(m_captions.size()))
        return QVariant();
    if (role == Qt::DisplayRole) return m_captions[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return QVariant();
}

Qt::ItemFlags ReportRows::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ReportRows::InsertColumn(int index, const QString& caption) {
    beginInsertColumns(QModelIndex(), index, index);
    m_captions.insert(m_captions.begin() + index, caption);
    for (Row& row : m_rows) {
        // A row too short to reach the new column stays as it is: inserting at 3 in a row of 2
        // cells changes nothing, while inserting at 1 moves the second cell to column 2.
        if (static_cast<std::size_t>(index) < row.cells.size())
            row.cells.insert(row.cells.begin() + index, QString());
    }
    endInsertColumns();
}

void ReportRows::RemoveColumn(int index) {
    beginRemoveColumns(QModelIndex(), index, index);
    m_captions.erase(m_captions.begin() + index);
    for (Row& row : m_rows) {
        if (static_cast<std::size_t>(index) < row.cells.size())
            row.cells.erase(row.cells.begin() + index);
    }
    endRemoveColumns();
}

void ReportRows::InsertRows(int at, std::vector<Row> rows) {
    // An empty batch would announce a last row before the first. Three rows put in at 5 are
    // announced as 5 to 7.
    if (rows.empty()) return;
    beginInsertRows(QModelIndex(), at, at + static_cast<int>(rows.size()) - 1);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    endInsertRows();
}

void ReportRows::RemoveAllRows() {
    if (m_rows.empty()) return;
    beginRemoveRows(QModelIndex(), 0, static_cast<int>(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}

// The reference holds only until the rows or their cells change.
const QString& ReportRows::Text(int row, int column) const {
    if (row < 0 || column < 0 || row >= static_cast<int>(m_rows.size())) return kNoText;
    const std::vector<QString>& cells = m_rows[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : kNoText;
}

void ReportRows::SetText(int row, int column, const QString& text) {
    std::vector<QString>& cells = m_rows[static_cast<std::size_t>(row)].cells;
    if (static_cast<std::size_t>(column) >= cells.size()) {
        // A missing cell already reads as empty, so the row is not lengthened and the view is not
        // told.
        if (text.isEmpty()) return;
        cells.resize(static_cast<std::size_t>(column) + 1);
    }
    QString& cell = cells[static_cast<std::size_t>(column)];
    if (cell == text) return;
    cell = text;
    QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

}  // namespace ui
