/*
 * Writes journal rows as delimited lines of six fields and reads them back. AppendExportLine puts
 * every field through AppendDelimitedField. On the way back, Next has ReadFields split one record
 * into m_fields and move past it, then converts the fields in order and reports the first that
 * fails. The reader only goes forward, and m_pos and m_nextLine change together in MoveTo.
 */
#include "foundation/export_line.h"

#include <algorithm>

#include "foundation/delimited_field.h"
#include "foundation/export_stem.h"
#include "foundation/money_text.h"
#include "foundation/number_text.h"

namespace {

constexpr const char* kCrLf = "\r\n";

// Writes the separator before the number, so it suits every field but the first. The number goes
// through the quoting too, since a separator such as "-" could occur in it.
void AppendNumber(std::string& line, int32_t value, const TString& separator) {
    char text[100];
    line.append(separator.CStr(), separator.Length());
    AppendDelimitedField(line, IntToText(text, value, true, 10), separator);
}

// A whole number as IntToText writes it: an optional "-", digits without leading zeros, no "-0".
bool ReadWhole(std::string_view text, int32_t& value) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    // Ten digits are enough for any 32-bit value and cannot overflow the 64-bit sum. A lone "-" is
    // empty by now and is refused, as is "007"; "0" passes.
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text.front() == '0')) return false;
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        magnitude = magnitude * 10 + (c - '0');
    }
    if (negative && magnitude == 0) return false;
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

}  // namespace

TString ExportField(const TString& text, const TString& separator) {
    std::string field;
    AppendDelimitedField(field, text.CStr(), separator);
    TString out;
    out.Append(field.data(), static_cast<uint32_t>(field.size()));
    return out;
}

void AppendExportLine(std::string& out, const TString& stem, int32_t id, const TString& name,
                      int32_t level, double price, int32_t count, const TString& separator) {
    AppendDelimitedField(out, stem.CStr(), separator);
    AppendNumber(out, id, separator);
    out.append(separator.CStr(), separator.Length());
    AppendDelimitedField(out, name.CStr(), separator);
    AppendNumber(out, level, separator);
    out.append(separator.CStr(), separator.Length());
    AppendDelimitedField(out, MoneyText(price).CStr(), separator);
    AppendNumber(out, count, separator);
    out += kCrLf;
}

// Both views are kept, not copied, so the separator's characters must outlive the reader as well
// as the text.
ExportLineReader::ExportLineReader(std::string_view text, std::string_view separator)
    : m_text(text), m_separator(separator) {}

void ExportLineReader::MoveTo(std::size_t pos) {
    m_nextLine +=
        static_cast<uint32_t>(std::count(m_text.begin() + static_cast<std::ptrdiff_t>(m_pos),
                                         m_text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    m_pos = pos;
}

ExportLineProblem ExportLineReader::ReadFields() {
    m_fieldsSeen = 0;
    // Works on a copy of the position, because MoveTo needs m_pos still at the record's start to
    // count the line ends inside it.
    std::size_t pos = m_pos;
    for (;;) {
        // A seventh field is read only to be counted.
        std::string& field = m_fields[std::min(m_fieldsSeen, kExportLineFields)];
        FieldEnd end = ReadDelimitedField(m_text, pos, m_separator, field);
        // Fields past the seventh overwrite the last slot while the count goes on: nine fields
        // give nine here without leaving the array.
        ++m_fieldsSeen;
        if (end == FieldEnd::kSeparator) continue;
        if (end == FieldEnd::kRecordEnd) {
            MoveTo(pos);
            return m_fieldsSeen == kExportLineFields ? ExportLineProblem::kNone
                                                     : ExportLineProblem::kFieldCount;
        }
        // Even six good fields count as cut when no line end follows them, since the last one may
        // have lost digits.
        if (end == FieldEnd::kTextEnd) {
            MoveTo(m_text.size());
            return ExportLineProblem::kCut;
        }
        MoveTo(NextLineStart(m_text, pos));
        return ExportLineProblem::kBadQuoting;
    }
}

// A true result means that a record was passed, not that it was read: line is complete only with
// kNone. When a later field fails, the earlier members have already been overwritten. Each call
// moves m_pos forward, so a loop over Next ends.
bool ExportLineReader::Next(ExportLine& line, ExportLineProblem& problem) {
    if (m_pos >= m_text.size()) return false;
    // Taken before ReadFields, which moves m_nextLine on to the following record.
    m_lineNumber = m_nextLine;
    problem = ReadFields();
    if (problem != ExportLineProblem::kNone) return true;
    const std::string* f = m_fields;
    if (!ReadExportStem(f[0], line.time))
        problem = ExportLineProblem::kBadTime;
    else if (!ReadWhole(f[1], line.id))
        problem = ExportLineProblem::kBadId;
    else if (!ReadWhole(f[3], line.level))
        problem = ExportLineProblem::kBadLevel;
    else if (!ReadMoneyText(f[4], line.priceCents))
        problem = ExportLineProblem::kBadPrice;
    else if (!ReadWhole(f[5], line.count))
        problem = ExportLineProblem::kBadCount;
    else
        line.name.assign(f[2]);
    return true;
}
