/*
 * Two separate interpreters walk a format once from left to right, copy ordinary characters and
 * take arguments from the list as directives ask for them. Numbers are written into a local buffer
 * by the number_text routines and then appended. The list carries no types, so arguments must
 * match the directives in order and size. The target is cleared before the format is read, so its
 * own text must not be passed as format or argument.
 */
#include "foundation/format.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/number_text.h"

int Format(TString& target, const char* format, ...) {
    target.Clear();
    if (!format) return 0;
    va_list args;
    va_start(args, format);
    char number[100];
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            target.Append(p, 1);
            ++p;
            continue;
        }
        ++p;
        char sign = 0;
        for (;; ++p) {
            if (*p == '+') {
                sign = '+';
            } else if (*p == ' ') {
                // "+" wins over a space in either order: "%+ d" and "% +d" both give "+5" for 5.
                if (sign != '+') sign = ' ';
            } else if (*p != '-' && *p != '0') {
                break;
            }
        }
        // The width is unused, but its argument must still be taken, or the conversion would read
        // the width as its value.
        if (*p == '*') {
            (void)va_arg(args, int);
            ++p;
        }
        while (*p >= '0' && *p <= '9') ++p;
        bool half = false;
        if (*p == 'l' || *p == 'L') {
            ++p;
        } else if (*p == 'h') {
            half = true;
            ++p;
        }
        char letter = *p;
        if (letter == '\0') break;  // a directive cut off by the end of the format is dropped
        ++p;
        switch (letter) {
            case 'd':
            case 'i':
            case 'u': {
                int value = va_arg(args, int);
                // With "h" only the low 16 bits count: 65535 prints as "65535" under "%hu" and as
                // "-1" under "%hd".
                if (half)
                    value =
                        letter == 'u' ? static_cast<uint16_t>(value) : static_cast<int16_t>(value);
                IntToText(number, value, letter != 'u', 10);
                // IntToText writes the minus itself, so the sign character is only for zero and
                // above; zero gives "+0".
                if (sign && value >= 0) target.Append(&sign, 1);
                target.Append(number);
                break;
            }
            case 'x':
            case 'X': {
                unsigned value = va_arg(args, unsigned);
                // Both letters print upper case in whole bytes: 256 gives "0100", and 0x12345 with
                // "h" gives "2345".
                HexText(number, value, half ? 2 : 4, false, true);
                target.Append(number);
                break;
            }
            case 's':
                target.Append(va_arg(args, const char*));
                break;
            case 'c': {
                char c = static_cast<char>(va_arg(args, int));
                target.Append(&c, 1);
                break;
            }
            default:
                // No argument is taken here, and flags or width read before the letter leave no
                // trace.
                target.Append(&letter, 1);  // '%' itself, or an unknown letter kept as text
                break;
        }
    }
    va_end(args);
    return target.Length() ? 1 : 0;
}

namespace {

// `base` is the directive's letter, not a radix; 0 means decimal. `full` matters to hex alone: 10
// gives "0000000A" with it and "0A" without. The longest result is 32 binary digits with a minus
// and the terminator.
void AppendNumber(TString& target, uint32_t value, char base, bool full, bool isSigned) {
    char number[100];
    switch (base) {
        case 'X':
        case 'x':
            HexText(number, value, 4, full, base == 'X');
            break;
        case 'O':
            IntToText(number, static_cast<int32_t>(value), isSigned, 8);
            break;
        case 'B':
            IntToText(number, static_cast<int32_t>(value), isSigned, 2);
            break;
        default:
            IntToText(number, static_cast<int32_t>(value), isSigned, 10);
            break;
    }
    target.Append(number);
}

void AppendText(TString& target, const char* text, char base, uint32_t width) {
    if (!text) return;
    if (base != 'X' && base != 'x') {
        target.Append(text);
        return;
    }
    uint32_t length = static_cast<uint32_t>(std::strlen(text));
    // Holding the count to the text's length keeps HexDump from reading past its end. "abc" with
    // width 2 dumps "6162", with width 0 "616263".
    uint32_t count = (width == 0 || width > length) ? length : width;
    std::string dump(count * 2 + 1, '\0');
    HexDump(dump.data(), text, base == 'X', static_cast<int>(count));
    target.Append(dump.c_str());
}

}  // namespace

int FormatEx(TString& target, const char* format, ...) {
    target.Clear();
    if (!format) return 0;
    va_list args;
    va_start(args, format);
    bool ok = true;
    const char* p = format;
    while (*p && ok) {
        if (*p != '%') {
            target.Append(p, 1);
            ++p;
            continue;
        }
        ++p;
        // Tested before the flags, so only "%%" gives a percent sign; "%+%" fails the call.
        if (*p == '%') {
            target.Append("%");
            ++p;
            continue;
        }
        bool isSigned = false, full = false;
        // The flags have a fixed order: "%+?XL" is read, while "%?+XL" stops at the "+" and fails.
        if (*p == '+') {
            isSigned = true;
            ++p;
        }
        if (*p == '?') {
            full = true;
            ++p;
        }
        uint32_t width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<uint32_t>(*p++ - '0');
        // A width over 64 counts as none, so "%65Xs" dumps the whole text.
        if (width > 64) width = 0;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;  // the precision changes nothing
        }
        char base = 0;
        // The base is only a prefix. A format ending in "%X" reaches the default case with the
        // terminator and fails.
        if (*p == 'B' || *p == 'O' || *p == 'X' || *p == 'x') base = *p++;
        switch (*p) {
            case 'L':
                AppendNumber(target, va_arg(args, uint32_t), base, full, isSigned);
                break;
            case 'I':
                AppendNumber(target, va_arg(args, uint32_t) & 0xFFFFu, base, full, isSigned);
                break;
            case 'C': {
                uint32_t value = va_arg(args, uint32_t) & 0xFFu;
                // With a base the character's code is printed: "%XC" of 'A' gives "41".
                if (base) {
                    AppendNumber(target, value, base, full, isSigned);
                } else {
                    char c = static_cast<char>(value);
                    target.Append(&c, 1);
                }
                break;
            }
            case 's':
                AppendText(target, va_arg(args, const char*), base, width);
                break;
            case 'S': {
                const char16_t* wide = va_arg(args, const char16_t*);
                if (wide) {
                    // Narrowed first, so a hex dump and its width count 8-bit characters, not
                    // UTF-16 units.
                    TString narrow;
                    narrow.AppendWide(wide);
                    AppendText(target, narrow.CStr(), base, width);
                }
                break;
            }
            case 'F':
            case 'f':
                break;
            default:
                ok = false;
                break;
        }
        if (ok) ++p;
    }
    va_end(args);
    // Text produced before the bad directive is thrown away as well: "ab%Q" leaves the target
    // empty.
    if (!ok) {
        target.Clear();
        return 0;
    }
    return static_cast<int>(target.Length());
}
