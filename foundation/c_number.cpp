/*
 * Turns text into doubles and 32-bit whole numbers, and doubles back into text. Doubles are read
 * through ParseAt: LeadingNumber takes whatever number leads the text, ReadNumber also demands
 * that only blanks follow it, and ReadTypedNumber hands ReadNumber a copy whose comma has become a
 * point. ReadWholeNumber runs its own digit loop. The three Read functions leave the caller's
 * value untouched when they return false, and nothing is kept between calls.
 */
#include "foundation/c_number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads one number at `text`; `end` is where it stops. False when there is none or it is out
// of range. from_chars knows no "+" and must not see a second sign, so the sign is taken here;
// it also reads "inf" and "nan", which the digit test before it keeps out.
bool ParseAt(const char* text, const char*& end, double& value) {
    const char* p = text;
    while (IsBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // A digit must come next, directly or after a point: "-.5" passes, "." and "+-5" do not. p[1]
    // is looked at only when *p is a point, so the test cannot run past the terminator.
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) return false;
    double magnitude = 0.0;
    auto result = std::from_chars(p, p + std::strlen(p), magnitude, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(magnitude)) return false;
    end = result.ptr;
    value = negative ? -magnitude : magnitude;
    return true;
}

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

}  // namespace

double LeadingNumber(const char* text) {
    if (!text) return 0.0;
    const char* end = text;
    double value = 0.0;
    return ParseAt(text, end, value) ? value : 0.0;
}

bool ReadNumber(const char* text, double& value) {
    if (!text) return false;
    const char* end = text;
    double read = 0.0;
    if (!ParseAt(text, end, read) || *SkipBlanks(end) != '\0') return false;
    value = read;
    return true;
}

bool ReadTypedNumber(const char* text, double& value) {
    if (!text) return false;
    std::string typed(text);
    std::size_t comma = typed.find(',');
    if (comma != std::string::npos) {
        if (typed.find_first_of(",.", comma + 1) != std::string::npos ||
            typed.find('.') != std::string::npos)
            return false;
        typed[comma] = '.';
    }
    return ReadNumber(typed.c_str(), value);
}

bool ReadWholeNumber(const char* text, int32_t& value) {
    if (!text) return false;
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!IsDigit(*p)) return false;
    int64_t magnitude = 0;
    for (; IsDigit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // The limit is one above INT32_MAX so that "-2147483648" gets through; the range check
        // after the loop refuses 2147483648 without a minus. Stopping here also keeps a long run
        // of digits from overflowing 64 bits.
        if (magnitude > int64_t{INT32_MAX} + 1) return false;
    }
    if (*SkipBlanks(p) != '\0') return false;
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX || signedValue < INT32_MIN) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

TString NumberText(double value, int precision) {
    if (!std::isfinite(value)) return TString("0");
    if (precision < 1) precision = 1;
    if (precision > 17) precision = 17;
    char buffer[64];
    // One byte is held back for the terminator, which to_chars does not write.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value,
                                std::chars_format::general, precision);
    *result.ptr = '\0';
    return TString(buffer);
}
