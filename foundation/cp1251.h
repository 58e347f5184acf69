// Windows-1251, the one code page of every text the till keeps. Texts become UTF-16 only where
// they meet the windowing toolkit; this is the single table that converts between the two.
//
// Russian texts are written readable in the source and turned into Windows-1251 bytes by the
// compiler: "Итого"_w is a const char* to the Windows-1251 bytes, with static storage. A character
// that Windows-1251 cannot hold makes the program fail to compile.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cp1251 {

// Unicode of the bytes 0x80..0xFF; 0 marks the one unassigned byte (0x98).
inline constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

constexpr char16_t ToUnicode(unsigned char byte) {
    if (byte < 0x80) return byte;
    char16_t u = kHigh[byte - 0x80];
    return u ? u : u'\uFFFD';
}

// The Windows-1251 byte of a code point, or -1 when the code page has none.
constexpr int FromUnicode(char32_t code) {
    if (code < 0x80) return static_cast<int>(code);
    for (int i = 0; i < 128; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == code) return 0x80 + i;
    }
    return -1;
}

std::u16string ToUtf16(std::string_view text);
// Characters without a Windows-1251 byte become '?'.
std::string FromUtf16(std::u16string_view text);
// UTF-8 <-> Windows-1251, for file names and diagnostics that come from the operating system.
std::string ToUtf8(std::string_view text);
std::string FromUtf8(std::string_view text);

namespace detail {

template <std::size_t N>
struct Utf8Literal {
    char chars[N]{};
    constexpr Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) chars[i] = s[i];
    }
};

template <std::size_t N>
struct Encoded {
    char data[N]{};
};

// Decodes UTF-8 at compile time; throwing here makes an invalid literal a compile error.
template <Utf8Literal S>
consteval auto Encode() {
    Encoded<sizeof(S.chars)> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i + 1 < sizeof(S.chars);) {
        unsigned char c = static_cast<unsigned char>(S.chars[i]);
        char32_t code = 0;
        int extra = 0;
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else {
            throw "literal holds a character outside Windows-1251";
        }
        for (int k = 1; k <= extra; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(S.chars[i + k]) & 0x3F);
        }
        i += 1 + extra;
        int byte = FromUnicode(code);
        if (byte < 0) throw "literal holds a character outside Windows-1251";
        out.data[o++] = static_cast<char>(byte);
    }
    return out;
}

template <Utf8Literal S>
struct Storage {
    static constexpr auto value = Encode<S>();
};

}  // namespace detail
}  // namespace cp1251

template <cp1251::detail::Utf8Literal S>
constexpr const char* operator""_w() {
    return cp1251::detail::Storage<S>::value.data;
}
