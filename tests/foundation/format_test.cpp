/*
 * Checks two formatters that replace the contents of a TString and differ in their directives and
 * results. Format follows a part of printf and returns 1 for a text and 0 for an empty one.
 * FormatEx has its own directives and returns the length, or 0 with the string emptied when it
 * meets a conversion it does not know.
 */
#include "foundation/format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Format, PrintfSubset) {
    TString s;
    // Widths are accepted but pad nothing. Hexadecimal comes in capitals and whole bytes, so
    // 0x10203 gives "010203", and %hd keeps the low 16 bits, which turns 0x1FFFF into -1. An
    // unknown conversion loses its percent sign, flags and width but keeps its letter.
    struct Case {
        const char* format;
        int arg;
        const char* expected;
    } cases[] = {
        {"%5d", 42, "42"},         {"% d", 7, " 7"},          {"%+d", -7, "-7"},
        {"%+d", 7, "+7"},          {"% +d", 7, "+7"},         {"%-08i|", 3, "3|"},
        {"%hd", 0x1FFFF, "-1"},    {"%u", 15, "15"},          {"%x", 255, "FF"},
        {"%X", 0x10203, "010203"}, {"%hx", 0xABCDEF, "CDEF"}, {"%c", 0x14B, "K"},
        {"a%qb", 0, "aqb"},        {"a%+5qb", 0, "aqb"},      {"end%", 0, "end"},
        {"100%%", 0, "100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(s, c.format, c.arg), 1) << c.format;
        EXPECT_STREQ(s.CStr(), c.expected) << c.format;
    }
    // The star uses up an argument: 9 is taken as the width and has no effect, and 4 is printed.
    EXPECT_EQ(Format(s, "%*d", 9, 4), 1);
    EXPECT_STREQ(s.CStr(), "4");
    EXPECT_EQ(Format(s, "[%s][%s]", "ab", static_cast<const char*>(nullptr)), 1);
    EXPECT_STREQ(s.CStr(), "[ab][]");
}

TEST(Format, EmptyResultAndNullFormat) {
    TString s("old");
    EXPECT_EQ(Format(s, "%s", ""), 0);
    EXPECT_STREQ(s.CStr(), "");
    s.Append("old");
    EXPECT_EQ(Format(s, nullptr), 0);
    EXPECT_STREQ(s.CStr(), "");
}

TEST(FormatEx, OwnDirectives) {
    struct Case {
        const char* format;
        int arg;
        const char* expected;
    } cases[] = {
        {"0%L", 5, "05"},
        {"%L", 12, "12"},
        {"%+L", -3, "-3"},
        {"%L.", 5, "5."},
        {"%?XL", 255, "000000FF"},
        {"%XL", 255, "FF"},
        {"%XL", 0x01000A, "01000A"},
        {"%xL", 0xBEEF, "beef"},
        {"%BL", 5, "101"},
        {"%OL", 255, "377"},
        {"%I", 0x12345, "9029"},
        {"%C", 'Z', "Z"},
        {"%XC", 0x1AB, "AB"},
        {"%12.4L", 7, "7"},
        {"%.L", 8, "8"},
        {"%%L", 0, "%L"},
        {"%F%f!", 0, "!"},
    };
    TString s;
    for (const Case& c : cases) {
        EXPECT_EQ(FormatEx(s, c.format, c.arg), static_cast<int>(std::strlen(c.expected)))
            << c.format;
        EXPECT_STREQ(s.CStr(), c.expected) << c.format;
    }
}

TEST(FormatEx, TextsAndHexDumps) {
    TString s;
    EXPECT_EQ(FormatEx(s, "<%s>", "abc"), 5);
    EXPECT_STREQ(s.CStr(), "<abc>");
    EXPECT_EQ(FormatEx(s, "%Xs", "AB"), 4);
    EXPECT_STREQ(s.CStr(), "4142");
    // In a hex dump the number limits the bytes taken from the text, so one byte gives two digits.
    EXPECT_EQ(FormatEx(s, "%1xs", "\xC0\xC1"), 2);
    EXPECT_STREQ(s.CStr(), "c0");
    EXPECT_EQ(FormatEx(s, "%9Xs", "AB"), 4);  // width past the text dumps all of it
    EXPECT_EQ(FormatEx(s, "%S", u"Да"), 2);
    EXPECT_STREQ(s.CStr(), "\xC4\xE0");
    EXPECT_EQ(FormatEx(s, "%s", static_cast<const char*>(nullptr)), 0);
}

TEST(FormatEx, UnknownConversionFailsTheWholeCall) {
    TString s;
    const char* bad[] = {"%d", "abc %L %q", "%", "x%+", "%99"};
    for (const char* format : bad) {
        // The string is filled before each call, so finding it empty proves the call cleared it.
        // For "abc %L %q" even the part before the bad directive is dropped.
        s.Append("old");
        EXPECT_EQ(FormatEx(s, format, 1, 2), 0) << format;
        EXPECT_STREQ(s.CStr(), "") << format;
    }
    EXPECT_EQ(FormatEx(s, nullptr), 0);
}

}  // namespace
