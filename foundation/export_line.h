// The line of the journal export, one per journal row: the stem of its file's name (the local
// date and time, foundation/export_stem.h), the goods id, the name, the price level, the price as
// money text, and the count with its sign, joined by the EXPORT_CHR text and ended by CR LF. Each
// field follows the quoting rules of foundation/delimited_field.h. The till writes these lines; the
// office reads them back with ExportLineReader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/date_time.h"
#include "foundation/tstring.h"

inline constexpr int kExportLineFields = 6;

// A field as an export line holds it: between double quotes, with its quotes doubled, when it
// holds the separator text, a double quote, a CR or an LF; otherwise unchanged.
TString ExportField(const TString& text, const TString& separator);

// Appends the line of one journal row: the stem, id, name, price level, price (money text) and
// count, each through ExportField, joined by the separator and ended by CR LF.
void AppendExportLine(std::string& out, const TString& stem, int32_t id, const TString& name,
                      int32_t level, double price, int32_t count, const TString& separator);

// One line read back.
struct ExportLine {
    TDateTimeParts time;  // local date and time, from the first field
    int32_t id = 0;
    std::string name;  // Windows-1251, as the till stored it
    int32_t level = 0;
    int64_t priceCents = 0;
    int32_t count = 0;  // negative for money paid out
};

// Why a line could not be read.
enum class ExportLineProblem {
    kNone,
    kCut,         // the text ends inside the line (no line end): a file cut short
    kBadQuoting,  // a quote or a CR where the rules allow none
    kFieldCount,  // not six fields (another separator, or a damaged line)
    kBadTime,     // the first field is no date and time of the till's spelling
    kBadId,       // the fields that hold whole numbers: an optional "-" and digits, no
    kBadLevel,    //   leading zeros, within 32 bits
    kBadPrice,    // not a money text, or beyond 64-bit cents
    kBadCount,
};

// Reads the lines of one export file in order. A line that cannot be read is reported with its
// problem, and reading goes on at the next line end, so the lines after a damaged one are read.
// Line numbers count the text's lines from 1 (a name that holds a line end makes its line two).
class ExportLineReader {
  public:
    // `separator` must not be empty nor hold a quote, a CR or an LF. The text must outlive the
    // reader.
    ExportLineReader(std::string_view text, std::string_view separator);

    // False at the end of the text. Otherwise `problem` tells whether `line` was read, and
    // LineNumber() where its line began.
    bool Next(ExportLine& line, ExportLineProblem& problem);
    uint32_t LineNumber() const { return m_lineNumber; }
    // How many fields the last line had, for kFieldCount.
    int FieldsSeen() const { return m_fieldsSeen; }

  private:
    ExportLineProblem ReadFields();
    // Moves to `pos`, counting the line ends passed.
    void MoveTo(std::size_t pos);

    std::string_view m_text;
    std::string_view m_separator;
    std::size_t m_pos = 0;
    uint32_t m_lineNumber = 0;
    uint32_t m_nextLine = 1;
    int m_fieldsSeen = 0;
    std::string m_fields[kExportLineFields + 1];
};
