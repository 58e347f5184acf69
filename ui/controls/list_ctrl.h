// Tx86ListCtrl: the till's report list. Beside the platform's list it keeps column formats (a
// number format that also makes a column's cells editable in place), opens the number editor over
// a double-clicked formatted cell, stores the formatted value when the editor loses the focus (or
// takes Enter) and tells its parent with the edit-done copy-data message, and draws grid lines.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/report_list.h"
#include "ui/controls/edit_ctrl.h"

// The copy-data word by which the list reports an edited cell to its parent.
inline constexpr uint32_t kEditDoneTag = 0x4B4C4544;  // "KLED"

enum ColumnFormatKind : int32_t { kFormatText = 0, kFormatDigits = 1, kFormatNumber = 2 };

struct TColumnFormat {
    int32_t column;
    int32_t kind;
    uint32_t colour;  // kept with the format; not used for drawing
    int32_t editable;
    int32_t decimals;
};

class Tx86ListCtrl : public ui::ReportList {
  public:
    Tx86ListCtrl();

    // 0 (and no change) when the column has a format already.
    int AddColumnFormat(int32_t column, int32_t kind, uint32_t colour, int32_t decimals);
    int RemoveColumnFormat(int32_t column);
    const TColumnFormat* FindColumnFormat(int32_t column) const;
    // Removes the column's format and the column; whether a column was removed.
    bool DeleteColumn(int32_t column);
    void SetGridLines(bool on);
    bool GridLines() const { return m_gridLines; }

    // A number into a cell: formatted for a kind-2 column, else its whole part.
    void SetCellNumber(int row, int32_t column, double number);
    // The cell's text, with the grouping removed for kinds 1 and 2 (4,567.25 gives 4567.25).
    TString GetCellNumberText(int row, int32_t column) const;

    int32_t EditRow() const { return m_editRow; }
    int32_t EditColumn() const { return m_editColumn; }
    void SetEditColumn(int32_t column) { m_editColumn = column; }
    bool IsEditing() const { return m_editing; }
    TEditCtrl& EditBox() { return m_edit; }

    // Opens the editor over the cell (EditRow, EditColumn); false when the column has no format.
    bool BeginEdit();

    bool OnDblClk(int item, int subItem) override;
    bool OnItemChanged(int item) override;
    bool OnRClick(int item, int subItem) override;
    // Enter in the editor over a cell ends the edit as a move of the focus does: the value is
    // stored and the list has the focus again.
    bool OnReturn(int item) override;
    // The end of an edit (data word 1): stores the value and reports the edit to the parent.
    bool OnCopyData(ui::Window* sender, const ui::CopyDataBlock* block) override;
    void OnPaintOver(ui::Canvas& canvas) override;
    void OnSize() override;

  private:
    void CloseEditBox();

    int32_t m_editColumn = 0;
    int32_t m_editRow = 0;
    TEditCtrl m_edit;
    bool m_editing = false;
    std::vector<TColumnFormat> m_formats;
    bool m_gridLines = false;
};

// `decimals` (up to 6) digits cut, not rounded, from the six-decimal form; 0 decimals print the
// whole part. The whole part is grouped by "," in threes: 4567890.5 with 1 gives 4,567,890.5.
TString FormatNumber(double number, int32_t decimals);
// The whole part without "," and, with decimals, "." and up to that many digits after the first
// ".".
TString StripNumberText(const TString& text, int32_t decimals);
