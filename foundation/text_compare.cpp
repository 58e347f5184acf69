#include "foundation/text_compare.h"

namespace {

unsigned char Fold(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF))
        return static_cast<unsigned char>(c + 0x20);
    return c;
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
        if (*y == 0) return 0;
        if (*x == 0) return -1;
        unsigned char fx = Fold(*x), fy = Fold(*y);
        if (fx != fy) return fx > fy ? 1 : -1;
    }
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
