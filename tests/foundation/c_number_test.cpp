/*
 * Checks reading and writing of numbers as text whatever the process locale is. One reader takes
 * the number at the start of a text and falls back to 0, while the other three want the whole
 * text, return whether they got it and write their output just on success. Most tests walk a table
 * of texts and expected values. The last one switches the numeric locale of the whole process, so
 * it has to put the old one back.
 */
#include "foundation/c_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(CNumber, LeadingNumberReadsWhatStrtodReadsButNeverAnInfinity) {
    // An exponent mark without digits is left out of the number, so "2e" gives 2. Hexadecimal is
    // not read either: "0x10" stops at the x and gives 0, where strtod would give 16. A value past
    // the range of a double, such as 1e400, counts as no number.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"12.34", 12.34}, {"  20", 20.0}, {"-5.5kg", -5.5}, {"+3", 3.0},
        {"7.", 7.0},      {".25", 0.25},  {"1e3", 1000.0},  {"2e", 2.0},
        {"abc", 0.0},     {"", 0.0},      {"12,50", 12.0},  // a comma ends the number in any locale
        {"--1", 0.0},     {"- 1", 0.0},   {"inf", 0.0},     {"-inf", 0.0},
        {"nan", 0.0},     {"1e400", 0.0}, {"0x10", 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.expected) << c.text;
    EXPECT_EQ(LeadingNumber(nullptr), 0.0);
}

TEST(CNumber, ReadNumberWantsTheWholeText) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1", true, 1.0},       {" 2.5 ", true, 2.5}, {"-0.75", true, -0.75}, {"1e2", true, 100.0},
        {"", false, 0},         {" ", false, 0},      {"5x", false, 0},       {"1,5", false, 0},
        {"inf", false, 0},      {"nan", false, 0},    {"1e400", false, 0},    {"-1e400", false, 0},
        {"infinity", false, 0}, {"--2", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -99, so a write made by a failing call would show up.
        double value = -99.0;
        EXPECT_EQ(ReadNumber(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99.0) << c.text;  // untouched on failure
    }
}

// A Russian keypad types "," for the decimal point: a field reads it as ".", and a text with two
// separators is no number rather than a number cut at the second.
TEST(CNumber, ReadTypedNumberTakesACommaForThePoint) {
    // Digits may be missing on one side of the separator, as in ",25" and "7,", but a separator
    // alone has no digit and is refused.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"100,50", true, 100.5}, {"10.50", true, 10.5},  {" 0,5 ", true, 0.5},
        {",25", true, 0.25},     {"-2,75", true, -2.75}, {"7,", true, 7.0},
        {"905", true, 905},      {"1,234.50", false, 0}, {"1.234,50", false, 0},
        {"1,2,3", false, 0},     {"1.2.3", false, 0},    {",", false, 0},
        {"12,5kg", false, 0},    {"1e400", false, 0},    {"", false, 0},
    };
    for (const Case& c : cases) {
        double value = -99.0;
        EXPECT_EQ(ReadTypedNumber(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -99.0) << c.text;
    }
}

TEST(CNumber, ReadWholeNumberKeepsToThirtyTwoBits) {
    // The limits are tried from both sides: 2147483647 is read, and 2147483648, one more, is
    // refused rather than wrapped to a negative number.
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"905", true, 905},
        {"-12", true, -12},
        {" 0042 ", true, 42},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"1.5", false, 0},
        {"12a", false, 0},
        {"", false, 0},
        {"-", false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = -7;
        EXPECT_EQ(ReadWholeNumber(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text;
    }
}

TEST(CNumber, NumberTextIsPercentG) {
    // The precision counts significant digits. In doubles 0.1 + 0.2 is 0.30000000000000004, which
    // 15 digits round to "0.3", and an 18-digit value no longer fits in 15, so it takes the
    // exponent form.
    struct Case {
        double value;
        int precision;
        const char* text;
    } cases[] = {
        {1.0, 15, "1"},           {0.0, 15, "0"},
        {0.1 + 0.2, 15, "0.3"},   {-2.5, 15, "-2.5"},
        {1e20, 15, "1e+20"},      {123456789012345678.0, 15, "1.23456789012346e+17"},
        {4567.25, 15, "4567.25"}, {2.0 / 3.0, 3, "0.667"},
    };
    for (const Case& c : cases) EXPECT_STREQ(NumberText(c.value, c.precision).CStr(), c.text);
}

// A locale with a decimal comma changes nothing, in either direction.
TEST(CNumber, TheLocaleChangesNothing) {
    // A null locale just asks for the current name. It is copied because the next setlocale call
    // may overwrite the returned text.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // A refused setlocale leaves the locale as it was, so skipping here has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
    double value = 0;
    bool read = ReadNumber("4567.25", value);
    TString text = NumberText(4567.25, 15);
    double leading = LeadingNumber("12.5");
    // The results wait in locals until the old locale is back, so neither the checks nor later
    // tests run under the Russian one.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(read);
    EXPECT_EQ(value, 4567.25);
    EXPECT_STREQ(text.CStr(), "4567.25");
    EXPECT_EQ(leading, 12.5);
}

}  // namespace
