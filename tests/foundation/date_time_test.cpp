/*
 * Checks the conversion between UTC seconds since 1970 and local date parts, along with the month
 * lengths. The zone comes from a ScopedClock set up in each conversion test before the first call,
 * as both directions depend on it.
 */
#include "foundation/date_time.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_clock.h"

namespace {

using testing_support::ScopedClock;

// Any year divisible by four counts as leap, so February 2100 has 29 days where the Gregorian
// calendar gives 28.
TEST(DaysInMonth, HasNoCenturyRule) {
    struct Case {
        int month, year, days;
    } cases[] = {
        {2, 2000, 29}, {2, 2100, 29}, {2, 2005, 28}, {1, 2005, 31},  {4, 2005, 30},
        {7, 2005, 31}, {8, 2005, 31}, {9, 2005, 30}, {11, 2005, 30}, {12, 2005, 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

struct Moment {
    // Minutes to add to local time to get UTC, so zones east of Greenwich are negative: with -180,
    // midnight UTC becomes 03:00 local.
    int32_t bias;
    uint32_t seconds;
    TDateTimeParts local;
};

TEST(DateConversion, BothDirectionsInWholeHourZones) {
    const Moment cases[] = {
        {0, 0, {1970, 1, 1, 0, 0, 0, 0}},
        {-180, 1131321600, {2005, 11, 7, 3, 0, 0, 0}},
        {0, 1131321600, {2005, 11, 7, 0, 0, 0, 0}},
        {-180, 951782400 + 86399 - 10800, {2000, 2, 29, 23, 59, 59, 0}},  // leap day, local
        {120, 1735689600 + 7200, {2025, 1, 1, 0, 0, 0, 0}},
    };
    for (const Moment& c : cases) {
        ScopedClock clock(0, {c.bias, 0, false});
        TDateTimeParts parts;
        SecondsToLocalTime(c.seconds, parts);
        EXPECT_EQ(parts.year, c.local.year) << c.seconds;
        EXPECT_EQ(parts.month, c.local.month) << c.seconds;
        EXPECT_EQ(parts.day, c.local.day) << c.seconds;
        EXPECT_EQ(parts.hour, c.local.hour) << c.seconds;
        EXPECT_EQ(parts.minute, c.local.minute) << c.seconds;
        EXPECT_EQ(parts.second, c.local.second) << c.seconds;
        EXPECT_EQ(LocalTimeToSeconds(c.local), c.seconds);
    }
}

TEST(DateConversion, DaylightTimeAddsItsBias) {
    // The two biases add up to -120 minutes, which puts local time two hours ahead of UTC.
    ScopedClock clock(0, {-60, -60, true});
    TDateTimeParts parts;
    SecondsToLocalTime(1131321600, parts);  // 00:00 UTC is 02:00 local in summer
    EXPECT_EQ(parts.hour, 2);
    EXPECT_EQ(LocalTimeToSeconds(parts), 1131321600u);
}

TEST(DateConversion, OnlyWholeHoursOfTheBiasApply) {
    // Of the 330 minutes five whole hours are used and the other 30 dropped, giving 05:00 and not
    // 05:30.
    ScopedClock clock(0, {-330, 0, false});  // UTC+5:30
    TDateTimeParts parts;
    SecondsToLocalTime(1131321600, parts);
    EXPECT_EQ(parts.hour, 5);
    EXPECT_EQ(parts.minute, 0);
}

}  // namespace
