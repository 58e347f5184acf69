/*
 * Formats numbers for the cells of a report list and runs the edit of a cell in place. A double
 * click sets m_editRow and m_editColumn, and BeginEdit opens the one shared edit box over that
 * cell. When the box loses the focus, its message arrives in OnCopyData, which formats and stores
 * the text, closes the box and tells the parent. Enter and a change of the current item store
 * nothing themselves: they take the focus and so start that same path.
 */
#include "ui/controls/list_ctrl.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/format.h"
#include "foundation/number_text.h"

namespace {

constexpr int kEditControlId = 1;
constexpr uint32_t kGridGrey = ui::Rgb(160, 160, 160);
constexpr uint32_t kWhite = ui::Rgb(255, 255, 255);

}  // namespace

// The number is rounded to six decimals before digits are cut, which hides binary error: 0.29,
// held as slightly less, prints as 0.290000 and gives 0.29 with 2 decimals, while 2.999 gives
// 2.99. More than 6 decimals count as 6, and infinity or NaN prints as 0 when decimals are asked
// for.
TString FormatNumber(double number, int32_t decimals) {
    std::string text;
    if (decimals > 0) {
        if (decimals > 6) decimals = 6;
        // The fixed form with the C rules: "." whatever the locale, so that the grouping below
        // and StripNumberText see the same text everywhere.
        char buffer[400];
        // The longest finite double needs 309 whole digits, a sign, the point and six decimals,
        // 317 characters, so the conversion fits the buffer.
        auto result =
            std::to_chars(buffer, buffer + sizeof buffer - 1, std::isfinite(number) ? number : 0.0,
                          std::chars_format::fixed, 6);
        *result.ptr = '\0';
        text = buffer;
        text.resize(text.size() - static_cast<std::size_t>(6 - decimals));
    } else {
        TString whole;
        FormatEx(whole, "%L", TruncateToLong(number));
        text = whole.CStr();
    }
    std::size_t begin =
        (!text.empty() && text[0] == '-') ? 1 : 0;  // the sign stays outside the groups
    std::size_t point = text.find('.');
    std::size_t end = point == std::string::npos ? text.size() : point;
    // Commas go in from the right, so the positions still to be visited do not shift: 1234567
    // becomes 1234,567 and then 1,234,567.
    for (std::size_t digits = end - begin; digits > 3; digits -= 3) {
        end -= 3;
        text.insert(end, ",");
    }
    return TString(text.c_str());
}

TString StripNumberText(const TString& text, int32_t decimals) {
    std::string in(text.CStr());
    std::size_t point = in.find('.');
    std::string out;
    for (char c : in.substr(0, point)) {
        if (c != ',') out.push_back(c);
    }
    if (decimals > 0) {
        out.push_back('.');
        if (point != std::string::npos)
            out += in.substr(point + 1, static_cast<std::size_t>(decimals));
    }
    return TString(out.c_str());
}

Tx86ListCtrl::Tx86ListCtrl() {
    m_edit.setParent(CellArea());
    m_edit.setProperty("controlId", kEditControlId);
    m_edit.setFrame(true);
    m_edit.SetOwner(this);
    m_edit.Close();
    m_formats.reserve(200);
}

int Tx86ListCtrl::AddColumnFormat(int32_t column, int32_t kind, uint32_t colour, int32_t decimals) {
    if (FindColumnFormat(column)) return 0;
    m_formats.push_back({column, kind, colour, 1, decimals});
    return 1;
}

int Tx86ListCtrl::RemoveColumnFormat(int32_t column) {
    for (auto it = m_formats.begin(); it != m_formats.end(); ++it) {
        if (it->column == column) {
            m_formats.erase(it);
            return 1;
        }
    }
    return 0;
}

// The pointer leads into m_formats: erasing a format, or adding one beyond the reserved capacity,
// can leave it dangling.
const TColumnFormat* Tx86ListCtrl::FindColumnFormat(int32_t column) const {
    for (const TColumnFormat& format : m_formats) {
        if (format.column == column) return &format;
    }
    return nullptr;
}

bool Tx86ListCtrl::DeleteColumn(int32_t column) {
    RemoveColumnFormat(column);
    return ReportList::DeleteColumn(column);
}

void Tx86ListCtrl::SetGridLines(bool on) {
    m_gridLines = on;
    Repaint();
}

void Tx86ListCtrl::SetCellNumber(int row, int32_t column, double number) {
    if (column == -1) return;
    const TColumnFormat* format = FindColumnFormat(column);
    TString text;
    if (format && format->kind == kFormatNumber) {
        text = FormatNumber(number, format->decimals);
    } else {
        FormatEx(text, "%L", TruncateToLong(number));
    }
    SetItemText(row, column, text);
}

TString Tx86ListCtrl::GetCellNumberText(int row, int32_t column) const {
    TString text = GetItemText(row, column);
    const TColumnFormat* format = FindColumnFormat(column);
    if (format && (format->kind == kFormatDigits || format->kind == kFormatNumber)) {
        return StripNumberText(text, format->decimals);
    }
    return text;
}

void Tx86ListCtrl::CloseEditBox() {
    if (!m_editing) return;
    m_editing = false;
    // Hiding the box moves the focus away from it: that must not end the edit a second time.
    m_edit.SetOwner(nullptr);
    m_edit.Close();
    // The next edit needs the owner back: without one, OnKillFocus sends nothing and the typed
    // value is not stored.
    m_edit.SetOwner(this);
}

bool Tx86ListCtrl::BeginEdit() {
    const TColumnFormat* format = FindColumnFormat(m_editColumn);
    if (!format) return false;
    // An edit still open at this point is dropped, not stored; only OnCopyData stores.
    CloseEditBox();
    m_edit.SetDigitsOnly(format->kind == kFormatDigits);
    TString cell = GetItemText(m_editRow, m_editColumn);
    if (format->kind == kFormatText) {
        // SetDecimals replaces the text of the box, so it must run before SetText or the cell's
        // value would be lost.
        m_edit.SetDecimals(0);
        m_edit.SetText(cell);
    } else {
        m_edit.SetDecimals(format->decimals);
        TString stripped = StripNumberText(cell, format->decimals);
        if (stripped.Length() > 0) m_edit.SetText(stripped);
    }
    // The box covers the cell, one pixel larger to the left and upward.
    QRect r = CellRect(m_editRow, m_editColumn);
    m_editing = true;
    m_edit.UseLightFont();
    m_edit.Open(r.x() - 1, r.y() - 1, r.width() + 1, r.height() + 1);
    m_edit.selectAll();
    return true;
}

bool Tx86ListCtrl::OnDblClk(int item, int subItem) {
    m_editColumn = subItem;
    // A negative item leaves m_editRow at the row chosen before.
    if (item >= 0) m_editRow = item;
    return BeginEdit();
}

bool Tx86ListCtrl::OnItemChanged(int item) {
    // The focus is taken before m_editRow changes. An open editor then loses it and OnCopyData
    // stores the value in the row that was edited; in the other order it would land in the newly
    // chosen row.
    TakeFocus();
    m_editRow = item < 0 ? 0 : item;
    return false;
}

bool Tx86ListCtrl::OnRClick(int, int) {
    return false;
}

bool Tx86ListCtrl::OnReturn(int) {
    if (!m_editing) return false;
    TakeFocus();
    return true;
}

// A null block gets past the first test but stores nothing: it closes the box and still reports to
// the parent. A block with another data word only brings the focus back to the list.
bool Tx86ListCtrl::OnCopyData(ui::Window*, const ui::CopyDataBlock* block) {
    if (block && block->data != kEndOfEditWord) {
        TakeFocus();
        return true;
    }
    const TColumnFormat* format = FindColumnFormat(m_editColumn);
    if (block && m_editing && format) {
        TString text = m_edit.GetText();
        if (format->kind == kFormatNumber) {
            text = format->decimals > 0 ? FormatNumber(TextToReal(text.CStr()), format->decimals)
                                        : FormatNumber(TextToInt(text.CStr()), 0);
        }
        if (!text.Equals(GetItemText(m_editRow, m_editColumn)))
            SetItemText(m_editRow, m_editColumn, text);
    }
    // The box is closed before the parent is told, because the parent may show a message box or
    // refill the list before SendCopyData returns.
    CloseEditBox();
    if (ui::Window* parent = ParentWindow()) {
        // The message names no cell: the parent finds the row through the selection mark and the
        // column through EditColumn, so the mark must be set first. The report goes out even when
        // the text did not change.
        SetSelectionMark(m_editRow);
        ui::CopyDataBlock done{kEditDoneTag, 0, nullptr};
        ui::SendCopyData(parent, this, &done);
    }
    return true;
}

void Tx86ListCtrl::OnPaintOver(ui::Canvas& canvas) {
    if (!m_gridLines) return;
    if (HasHeaderColumns()) {
        // The double white line just under the header.
        canvas.Line(0, 0, HeaderWidth(), 0, kWhite);
        canvas.Line(0, 1, HeaderWidth(), 1, kWhite);
    }
    int rows = GetItemCount();
    if (rows == 0) return;
    int bottom = RowBottom(rows - 1);
    // Starting at minus the scroll keeps the lines on the column edges: widths 50 and 80 with a
    // scroll of 20 give lines at x 29 and 109.
    int x = -HorizontalScroll();
    for (int i = 0; i < GetColumnCount(); ++i) {
        x += GetColumnWidth(i);
        canvas.Line(x - 1, 0, x - 1, bottom, kGridGrey);
    }
    // Only the rows in sight: a list may hold every row of a group.
    int top = RowAtY(0);
    for (int row = top < 0 ? 0 : top; row < rows; ++row) {
        int y = RowBottom(row) - 1;
        canvas.Line(0, y, CellAreaWidth(), y, kGridGrey);
        if (y > CellAreaHeight()) break;
    }
}

void Tx86ListCtrl::OnSize() {
    // The row lines run across the whole cell area, so a new size needs them drawn again.
    if (m_gridLines) Repaint();
}
