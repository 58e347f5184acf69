// A field of delimited text as spreadsheet programs write and read it: a field that holds the
// separator text, a double quote, a CR or an LF stands between double quotes with each of its
// quotes doubled; any other field stands as it is. A record ends at an LF, with or without a CR
// before it. The journal export writes its lines so, the goods import reads a quoted field the
// same way, and the office reads the export lines and the goods sheets with these rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/tstring.h"

// Whether the field must stand between quotes.
bool FieldNeedsQuotes(const char* text, const TString& separator);

// Appends the field to `out`, between quotes when it needs them.
void AppendDelimitedField(std::string& out, const char* text, const TString& separator);

enum class FieldEnd {
    kSeparator,  // the separator follows: another field of the record comes
    kRecordEnd,  // the record's line end followed, and was passed
    kTextEnd,    // the text ended without a line end (`field` holds what was there)
    kMalformed,  // a quote or a lone CR where the rules allow none: the record is damaged
};

// Reads the field that begins at `pos` of `text` into `field` and moves `pos` past it and its end
// mark. An unquoted field must hold no quote and no CR or LF; after a closing quote only the
// separator or the line end may follow. `separator` must not be empty.
FieldEnd ReadDelimitedField(std::string_view text, std::size_t& pos, std::string_view separator,
                            std::string& field);

// The position just past the next LF at or after `pos` (the text's end when there is none): where
// reading goes on after a damaged record.
std::size_t NextLineStart(std::string_view text, std::size_t pos);
