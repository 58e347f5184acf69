/*
 * Converts whole texts between Windows-1251 and UTF-16 or UTF-8, one character at a time through
 * ToUnicode and FromUnicode. What the code page cannot hold comes out as '?'. The unassigned byte
 * 0x98 becomes U+FFFD on the way out, and so '?' on the way back.
 */
#include "foundation/cp1251.h"

namespace cp1251 {

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) out.push_back(ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A surrogate pair is one character that the code page cannot hold.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size()) ++i;
        // After a pair, code still holds the high surrogate, which no table entry matches, so the
        // pair gives a single '?'.
        int byte = FromUnicode(code);
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    for (char c : text) {
        char16_t u = ToUnicode(static_cast<unsigned char>(c));
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u < 0x800) {
            // U+0418 gives 0xD0 0x98: the upper bits go into the first byte, the low six into the
            // second.
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::string FromUtf8(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        // The mask strips the length marker from the lead byte: 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes.
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += 1 + extra;
        int byte = FromUnicode(code);
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

}  // namespace cp1251
