/*
 * Writes and reads single fields of delimited text. AppendDelimitedField asks FieldNeedsQuotes and
 * adds no separator or line end; those are left to the caller. ReadDelimitedField takes a field's
 * content, plain or through ReadQuoted, and both paths finish in EndAt, which judges what follows
 * and moves the position past it. The caller passes the same position from field to field and uses
 * NextLineStart to go on after damage.
 */
#include "foundation/delimited_field.h"

#include <cstring>

bool FieldNeedsQuotes(const char* text, const TString& separator) {
    return std::strpbrk(text, "\"\r\n") != nullptr ||
           (separator.Length() > 0 && std::strstr(text, separator.CStr()) != nullptr);
}

void AppendDelimitedField(std::string& out, const char* text, const TString& separator) {
    if (!FieldNeedsQuotes(text, separator)) {
        out.append(text);
        return;
    }
    out += '"';
    for (const char* c = text; *c; ++c) {
        out += *c;
        if (*c == '"') out += '"';
    }
    out += '"';
}

namespace {

// What follows a field at `pos`: the separator, the line end, the text's end, or anything else.
FieldEnd EndAt(std::string_view text, std::size_t& pos, std::string_view separator) {
    // Must come first: the tests below read text[pos].
    if (pos == text.size()) return FieldEnd::kTextEnd;
    if (text.compare(pos, separator.size(), separator) == 0) {
        pos += separator.size();
        return FieldEnd::kSeparator;
    }
    if (text[pos] == '\n') {
        pos += 1;
        return FieldEnd::kRecordEnd;
    }
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
        pos += 2;
        return FieldEnd::kRecordEnd;
    }
    // The position stays on the offending character, so a search for the next line from here does
    // not skip one.
    return FieldEnd::kMalformed;
}

FieldEnd ReadQuoted(std::string_view text, std::size_t& pos, std::string_view separator,
                    std::string& field) {
    ++pos;  // the opening quote
    for (;;) {
        std::size_t quote = text.find('"', pos);
        // The quote was never closed: the rest of the text, line ends included, becomes the field.
        if (quote == std::string_view::npos) {
            field.append(text.substr(pos));
            pos = text.size();
            return FieldEnd::kTextEnd;
        }
        field.append(text.substr(pos, quote - pos));
        pos = quote + 1;
        // A doubled quote stands for one: "a""b" is read as a, a quote, then b. Any other
        // character after a quote means that the field has closed.
        if (pos < text.size() && text[pos] == '"') {
            field += '"';
            ++pos;
            continue;
        }
        return EndAt(text, pos, separator);
    }
}

}  // namespace

FieldEnd ReadDelimitedField(std::string_view text, std::size_t& pos, std::string_view separator,
                            std::string& field) {
    field.clear();
    if (pos < text.size() && text[pos] == '"') return ReadQuoted(text, pos, separator, field);
    const char first = separator.front();
    std::size_t start = pos;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        // Comparing the first character spares the full comparison at most positions. front() is
        // why the separator must not be empty.
        if (c == first && text.compare(pos, separator.size(), separator) == 0) break;
        if (c == '\n' || c == '\r' || c == '"') break;
    }
    field.append(text.substr(start, pos - start));
    return EndAt(text, pos, separator);
}

std::size_t NextLineStart(std::string_view text, std::size_t pos) {
    std::size_t lf = text.find('\n', pos);
    return lf == std::string_view::npos ? text.size() : lf + 1;
}
