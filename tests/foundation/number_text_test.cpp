/*
 * Checks the conversions between numbers and text and the comparison of Windows-1251 texts.
 * TextToInt and TextToReal report no failure: they give what they could read, and 0 for null or a
 * text without digits. The writers fill a buffer supplied by the caller. The comparisons work on
 * bytes and differ in how they treat letter case, the letter Ё and null, so one cannot stand in
 * for another.
 */
#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "foundation/cp1251.h"
#include "foundation/text_compare.h"

namespace {

TEST(TextToInt, ReadsSignAndLeadingDigitsOnly) {
    struct Case {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"42abc", 42}, {"-17", -17}, {"+8", 8},  {"x5", 0},         {"", 0},
        {"12 34", 12}, {"--3", 0},   {"007", 7}, {"4294967297", 1},  // wraps modulo 2^32
    };
    for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.expected) << c.text;
    EXPECT_EQ(TextToInt(nullptr), 0);
}

TEST(TextToReal, TakesTheLastSeparatorAndSkipsTheRest) {
    // Just the last point or comma counts as the decimal one, so "4,567,890.25" and "4.567.890,25"
    // give the same value. Everything else that is not a digit is passed over, the minus sign
    // included, which is why "-3.5" gives 3.5.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"12.50", 12.5},
        {"12,50", 12.5},
        {"5 678,5", 5678.5},
        {"4.567.890,25", 4567890.25},
        {"4,567,890.25", 4567890.25},
        {"-3.5", 3.5},
        {"abc", 0.0},
        {"", 0.0},
        {".5", 0.5},
        {"7.", 7.0},
        {"19.99", 19.99},
        {"1 000 руб", 1000.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TextToReal(c.text), c.expected) << c.text;
    EXPECT_EQ(TextToReal(nullptr), 0.0);
}

TEST(TextToReal, ReadsAtMostTenThousandAndTwoCharacters) {
    // The 9 stands at index 10002, just past the part that is read, so the result is 0. The 5 put
    // at index 10001 is the last character read, and it counts.
    std::string text(10002, '0');
    text += "9";
    EXPECT_EQ(TextToReal(text.c_str()), 0.0);
    text[10001] = '5';
    EXPECT_EQ(TextToReal(text.c_str()), 5.0);
}

// Short and long decimals, every split of their digits: the nearest double, bit for bit, as a
// correctly rounding conversion of the plain decimal gives it.
TEST(TextToReal, GivesTheNearestDoubleToTheDecimal) {
    // The fixed seed gives the same 20000 numbers on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int n = 0; n < 20000; ++n) {
        int digits = 1 + static_cast<int>(random() % 19);
        std::string whole;
        for (int i = 0; i < digits; ++i) whole += static_cast<char>('0' + random() % 10);
        // The split may fall before the first digit or after the last, so texts such as ",123" and
        // "123," come up as well.
        std::size_t point = random() % (whole.size() + 1);
        std::string text(whole, 0, point), plain("0");
        // The digits before the split are copied before the comma goes into text. For "1234" split
        // after one digit, text becomes "1,234" and plain "01.2340"; the added zeros make sure
        // plain has a digit on both sides of its point.
        plain.append(text).push_back('.');
        text.push_back(',');
        text.append(whole, point);
        plain.append(whole, point).push_back('0');
        double expected = 0;
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        double got = TextToReal(text.c_str());
        // Comparing bytes allows no rounding tolerance, whereas EXPECT_DOUBLE_EQ would let a
        // result a few steps away pass.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text;
    }
}

TEST(IntToText, PrintsInBasesTwoToTen) {
    // INT32_MIN is the case to watch, as its magnitude, 2147483648, does not fit in a signed
    // 32-bit number and cannot be had by plain negation.
    struct Case {
        int32_t value;
        bool isSigned;
        int base;
        const char* expected;
    } cases[] = {
        {0, true, 10, "0"},
        {-15, true, 10, "-15"},
        {5, false, 2, "101"},
        {255, false, 8, "377"},
        {INT32_MIN, true, 10, "-2147483648"},
        // A negative value without the signed flag still reads as the number it is.
        {-3, false, 10, "-3"},
        {INT32_MAX, false, 10, "2147483647"},
    };
    char out[100];
    for (const Case& c : cases) {
        ASSERT_NE(IntToText(out, c.value, c.isSigned, c.base), nullptr);
        EXPECT_STREQ(out, c.expected) << c.value << " base " << c.base;
    }
    EXPECT_EQ(IntToText(out, 5, false, 16), nullptr);
    EXPECT_EQ(IntToText(nullptr, 5, false, 10), nullptr);
}

TEST(HexText, DropsOnlyLeadingZeroBytes) {
    // Zeros go by whole bytes and just from the front: 0x01000A keeps its middle "00" and the zero
    // of "01", and 0 still prints one byte. With a size of two, 0x12345678 is cut to its low half.
    struct Case {
        uint32_t value;
        int bytes;
        bool full, upper;
        const char* expected;
    } cases[] = {
        {255, 4, false, true, "FF"},       {255, 4, true, true, "000000FF"},
        {0, 4, false, true, "00"},         {0x01000A, 4, false, true, "01000A"},
        {0xABCD, 2, false, false, "abcd"}, {0x12345678, 2, true, true, "5678"},
    };
    char out[100];
    for (const Case& c : cases) {
        HexText(out, c.value, c.bytes, c.full, c.upper);
        EXPECT_STREQ(out, c.expected) << c.value;
    }
}

TEST(HexDump, DumpsGivenBytesOrWholeText) {
    char out[100];
    // A length of -1 dumps up to the terminating zero.
    EXPECT_STREQ(HexDump(out, "AB\xC0", true, -1), "4142C0");
    EXPECT_STREQ(HexDump(out, "AB\xC0", false, 2), "4142");
    EXPECT_EQ(HexDump(out, nullptr, true, -1), nullptr);
}

TEST(CompareText, OrdersBytesAsUnsigned) {
    EXPECT_EQ(CompareText("abc", "abc"), 0);
    EXPECT_EQ(CompareText("ab", "abc"), -1);
    EXPECT_EQ(CompareText("abd", "abc"), 1);
    // Byte 0xC0 is 192 and "z" is 122. Compared as signed characters it would be -64 and sort
    // first.
    EXPECT_EQ(CompareText("\xC0", "z"), 1);  // Cyrillic sorts after Latin
    EXPECT_EQ(CompareText(nullptr, ""), 0);
}

TEST(CompareTextNoCase, FoldsLatinAndCyrillicCapitalsAndMatchesPrefixes) {
    EXPECT_EQ(CompareTextNoCase("ХЛЕБ"_w, "хлеб"_w), 0);
    // The comparison ends in a match once the second text runs out, so swapping the arguments
    // changes the answer and a 0 does not mean equal texts.
    EXPECT_EQ(CompareTextNoCase("COFFEE", "cof"), 0);
    EXPECT_EQ(CompareTextNoCase("cof", "COFFEE"), -1);
    // In Windows-1251 these letters are 0xA8 and 0xB8, apart from the other Cyrillic letters, and
    // they are compared as they stand.
    EXPECT_EQ(CompareTextNoCase("Ёлка"_w, "ёлка"_w), -1);  // Ё is not folded
    EXPECT_EQ(CompareTextNoCase("abc", "abd"), -1);
    EXPECT_EQ(CompareTextNoCase("abd", "ABC"), 1);
    EXPECT_EQ(CompareTextNoCase(nullptr, ""), -1);
    EXPECT_EQ(CompareTextNoCase("", ""), 0);
}

TEST(HoldsText, FindsAPartOfANameLetterCaseAndYoAside) {
    // Unlike CompareTextNoCase, this search takes ё and е as one letter in either case. An empty
    // part is found in any text, even a null one.
    struct Case {
        const char* text;
        const char* part;
        bool holds;
    } cases[] = {
        {"Пирожок с картошкой"_w, "карт"_w, true},
        {"Пирожок с картошкой"_w, "КАРТ"_w, true},
        {"Пирожок с картошкой"_w, "капуст"_w, false},
        {"Чай чёрный"_w, "черн"_w, true},
        {"ЁЛКА"_w, "ел"_w, true},
        {"Cola Zero"_w, "zer", true},
        {"Вода 0,5 л"_w, "0,5"_w, true},
        {"кот"_w, "котик"_w, false},
        {"abc", "", true},
        {nullptr, "", true},
        {nullptr, "a", false},
        {"", "a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HoldsText(c.text, c.part), c.holds) << c.part;
}

TEST(TextHelpers, LengthAndFindChar) {
    EXPECT_EQ(TextLength(nullptr), 0u);
    EXPECT_EQ(TextLength("abc"), 3u);
    const char* text = "a=b=c";
    EXPECT_EQ(FindChar(text, '='), text + 1);
    EXPECT_EQ(FindChar(text, ';'), nullptr);
    EXPECT_EQ(FindChar(nullptr, '='), nullptr);
}

}  // namespace
