/*
 * Compares and scans zero-terminated texts, reading bytes as unsigned so that Cyrillic codes rank
 * above Latin ones. The case-blind comparison and the name search fold letters first. They use
 * different foldings, since only the search treats ё as е.
 */
#include "foundation/text_compare.h"

#include <cstddef>

namespace {

unsigned char Fold(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF))
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

// Windows-1251: Ё 0xA8 and ё 0xB8 as е 0xE5.
unsigned char SearchFold(unsigned char c) {
    // Е (0xC5) also folds to 0xE5, so Ё, ё, Е and е all meet there.
    if (c == 0xA8 || c == 0xB8) return 0xE5;
    return Fold(c);
}

}  // namespace

int CompareText(const char* a, const char* b) {
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (; *x && *x == *y; ++x, ++y) {
    }
    if (*x == *y) return 0;
    return *x > *y ? 1 : -1;
}

int CompareTextNoCase(const char* a, const char* b) {
    if (!a || !b) return -1;
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (;; ++x, ++y) {
        // The end of `b` is tested first: "abc" against "ab" gives 0, but "ab" against "abc" gives
        // -1. Swapping the arguments can change the answer, so this is no sorting order.
        if (*y == 0) return 0;
        if (*x == 0) return -1;
        unsigned char fx = Fold(*x), fy = Fold(*y);
        if (fx != fy) return fx > fy ? 1 : -1;
    }
}

bool HoldsText(const char* text, const char* part) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(part ? part : "");
    if (*p == 0) return true;
    if (!text) return false;
    for (const unsigned char* t = reinterpret_cast<const unsigned char*>(text); *t; ++t) {
        // A zero in `t` stops the match, so a part longer than the remaining text is not read past
        // the end.
        std::size_t i = 0;
        while (p[i] && t[i] && SearchFold(t[i]) == SearchFold(p[i])) ++i;
        if (p[i] == 0) return true;
    }
    return false;
}

uint32_t TextLength(const char* text) {
    uint32_t n = 0;
    if (text) {
        while (text[n]) ++n;
    }
    return n;
}

const char* FindChar(const char* text, char c) {
    if (!text) return nullptr;
    for (; *text; ++text) {
        if (*text == c) return text;
    }
    return nullptr;
}
