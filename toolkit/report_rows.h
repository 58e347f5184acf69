// The rows of a report list: cell texts under column captions, with a 32-bit item data word per
// row. A plain table of texts, so that a list of every goods row of a shop (tens of thousands of
// cells) is filled and emptied in one step each and the view asks only for the cells it shows.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <vector>

namespace ui {

class ReportRows : public QAbstractTableModel {
  public:
    struct Row {
        std::vector<QString> cells;  // column 0 first; missing ones are empty
        uint32_t data = 0;
    };

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void InsertColumn(int index, const QString& caption);
    void RemoveColumn(int index);
    // Rows put in at `at` (0 to the row count) as one insertion.
    void InsertRows(int at, std::vector<Row> rows);
    void RemoveAllRows();
    const QString& Text(int row, int column) const;
    // Tells the view only when the text changes.
    void SetText(int row, int column, const QString& text);
    uint32_t Data(int row) const { return m_rows[static_cast<std::size_t>(row)].data; }
    // A column whose cells show their whole text as a tooltip (-1: none).
    void SetToolTipColumn(int column) { m_toolTipColumn = column; }
    void SetData(int row, uint32_t data) { m_rows[static_cast<std::size_t>(row)].data = data; }

  private:
    std::vector<QString> m_captions;
    std::vector<Row> m_rows;
    int m_toolTipColumn = -1;
};

}  // namespace ui
