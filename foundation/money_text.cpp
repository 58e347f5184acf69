#include "foundation/money_text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// The largest amount with a text of its own: below 2^63, so that its whole part fits in 64 bits.
constexpr double kMoneyTextLimit = 9.2e18;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

TString MoneyAmountText(double x) {
    if (!std::isfinite(x)) x = 0.0;
    if (x < 0) {
        TString magnitude = MoneyAmountText(-x);
        if (std::strcmp(magnitude.CStr(), "0.00") == 0) return magnitude;
        TString text("-");
        text.Append(magnitude);
        return text;
    }
    // Built in one buffer and made a text once: the goods list shows thousands of amounts at a
    // time. The whole part in 64 bits: amounts past 2^31 keep their digits instead of wrapping.
    // Beyond the 64-bit range the amount is held at its edge, so no conversion below overflows.
    if (x > kMoneyTextLimit) x = kMoneyTextLimit;
    double whole = std::trunc(x);
    int64_t units = static_cast<int64_t>(whole);
    char text[48];
    char* end = std::to_chars(text, text + 24, units).ptr;
    *end++ = '.';
    auto cents = static_cast<int8_t>(
        static_cast<int>(std::trunc(x * 100 - static_cast<double>(units) * 100)));
    if (cents < 10) *end++ = '0';
    *std::to_chars(end, text + sizeof text - 1, static_cast<int32_t>(cents)).ptr = '\0';
    return TString(text);
}

TString MoneyText(double amount) {
    // The nudge goes away from zero, so that a refund of 19.99 shows as -19.99 too.
    return MoneyAmountText(amount < 0 ? amount - 0.001 : amount + 0.001);
}

bool ReadMoneyText(std::string_view text, int64_t& cents) {
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || text.size() != point + 3) return false;
    if (point > 1 && text.front() == '0') return false;  // no leading zeros
    int64_t value = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == point) continue;
        if (!IsDigit(text[i])) return false;
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, text[i] - '0', &value))
            return false;
    }
    if (negative && value == 0) return false;  // MoneyAmountText writes no "-0.00"
    cents = negative ? -value : value;
    return true;
}
