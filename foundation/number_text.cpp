#include "foundation/number_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

int32_t TextToInt(const char* text) {
    if (!text) return 0;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = value * 10u + static_cast<uint32_t>(*text - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

double TextToReal(const char* text) {
    if (!text || !*text) return 0.0;
    constexpr std::size_t kMaxRead = 10002;
    std::size_t length = strnlen(text, kMaxRead);
    std::size_t separator = length;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '.' || text[i] == ',') separator = i;
    }
    // The digits are gathered into a plain decimal and converted once, so that the value is the
    // nearest double to the decimal text: a real written out by ToText reads back unchanged.
    std::string digits;
    digits.reserve(length + 2);
    bool fraction = false;
    uint64_t whole = 0;  // the digits as a whole number, while they are 15 or fewer
    int digitCount = 0, fractionDigits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (i == separator) {
            fraction = true;
            digits.push_back('.');
        } else if (text[i] >= '0' && text[i] <= '9') {
            digits.push_back(text[i]);
            if (++digitCount <= 15) whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
            fractionDigits += fraction;
        }
    }
    // Few digits, as prices have: the whole number and the power of ten below them are both
    // exact doubles, so one division gives that nearest double.
    constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digitCount <= 15) return static_cast<double>(whole) / kPowers[fractionDigits];
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    if (fraction && digits.back() == '.') digits.pop_back();
    double value = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

int32_t TruncateToLong(double number) {
    if (!(number > INT32_MIN)) return INT32_MIN;
    if (number >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(std::trunc(number));
}

char* IntToText(char* out, int32_t value, bool /*isSigned*/, int base) {
    if (!out || base < 2 || base > 10) return nullptr;
    char* p = out;
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
        *p++ = '-';
        magnitude = 0u - magnitude;
    }
    char digits[33];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % static_cast<uint32_t>(base));
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude != 0);
    while (n > 0) *p++ = digits[--n];
    *p = '\0';
    return out;
}

namespace {

void PutHexByte(char*& p, unsigned byte, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    *p++ = digits[(byte >> 4) & 0xF];
    *p++ = digits[byte & 0xF];
}

}  // namespace

char* HexText(char* out, uint32_t value, int bytes, bool fullWidth, bool upper) {
    if (!out) return nullptr;
    if (bytes < 1) bytes = 1;
    if (bytes > 4) bytes = 4;
    char* p = out;
    int first = bytes - 1;
    if (!fullWidth) {
        while (first > 0 && ((value >> (8 * first)) & 0xFF) == 0) --first;
    }
    for (int i = first; i >= 0; --i) PutHexByte(p, (value >> (8 * i)) & 0xFF, upper);
    *p = '\0';
    return out;
}

char* HexDump(char* out, const char* data, bool upper, int count) {
    if (!out || !data) return nullptr;
    std::size_t n = count < 0 ? std::strlen(data) : static_cast<std::size_t>(count);
    char* p = out;
    for (std::size_t i = 0; i < n; ++i) PutHexByte(p, static_cast<unsigned char>(data[i]), upper);
    *p = '\0';
    return out;
}
