/*
 * Converts between a moment in UTC seconds and local calendar parts, in both directions with the
 * zone that platform::CurrentTimeZone reports at the time of the call. Days are counted from
 * 1970-01-01, and both directions take month lengths from DaysInMonth.
 */
#include "foundation/date_time.h"

#include "platform/clock.h"

namespace {

constexpr uint32_t kDaysPerCycle = 1461;  // 1970, 1971, 1972 (leap), 1973

}  // namespace

int DaysInMonth(int month, int year) {
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    // The long months are the even ones from August on and the odd ones before it: August 31,
    // September 30, April 30, July 31.
    if (month >= 8) return 31 - month % 2;
    return 30 + month % 2;
}

void SecondsToLocalTime(uint32_t moment, TDateTimeParts& parts) {
    platform::TimeZoneInfo zone = platform::CurrentTimeZone();
    // The biases are minutes to add to local time to reach UTC, so they are subtracted here. A
    // daylightBias of -60 moves the moment 3600 seconds on, through unsigned wraparound.
    if (zone.daylightInEffect) moment -= static_cast<uint32_t>(zone.daylightBias * 60);
    parts.second = static_cast<uint16_t>(moment % 60);
    parts.minute = static_cast<uint16_t>((moment / 60) % 60);
    int64_t hours = static_cast<int64_t>(moment / 3600) + (-zone.bias / 60);
    // West of UTC the first hours of 1970 would fall before day 0; they are held at hour 0.
    if (hours < 0) hours = 0;
    parts.hour = static_cast<uint16_t>(hours % 24);
    uint32_t days = static_cast<uint32_t>(hours / 24);
    int year = 1970 + 4 * static_cast<int>(days / kDaysPerCycle);
    // r is the day within the four-year cycle. Day 789 loses 365 twice, leaving 59 in 1972;
    // January takes 31 and leaves 28, which is 29 February.
    uint32_t r = days % kDaysPerCycle;
    if (r >= 365) {
        r -= 365;
        year += 1;
        if (r >= 365) {
            r -= 365;
            year += 1;
            if (r >= 366) {
                r -= 366;
                year += 1;
            }
        }
    }
    int month = 1;
    while (r >= static_cast<uint32_t>(DaysInMonth(month, year))) {
        r -= static_cast<uint32_t>(DaysInMonth(month, year));
        ++month;
    }
    parts.year = static_cast<uint16_t>(year);
    parts.month = static_cast<uint16_t>(month);
    parts.day = static_cast<uint16_t>(r + 1);
    parts.reserved = 0;
}

uint32_t LocalTimeToSeconds(const TDateTimeParts& parts) {
    platform::TimeZoneInfo zone = platform::CurrentTimeZone();
    uint32_t count = 365u * static_cast<uint32_t>(parts.year - 1970);
    // Adds the leap days of earlier years only; the year's own comes in through DaysInMonth. For
    // 2024-03-01 that is 19710 + 13 + 60 = 19783 days.
    for (int y = 1972; y < parts.year; y += 4) ++count;
    for (int m = 1; m < parts.month && m <= 12; ++m)
        count += static_cast<uint32_t>(DaysInMonth(m, parts.year));
    count += parts.day > 0 ? parts.day - 1u : 0u;
    uint16_t days = static_cast<uint16_t>(count);
    int64_t minutes =
        (static_cast<int64_t>(days) * 24 + parts.hour) * 60 + parts.minute + zone.bias;
    int64_t moment = minutes * 60 + parts.second;
    if (zone.daylightInEffect) moment += static_cast<int64_t>(zone.daylightBias) * 60;
    return static_cast<uint32_t>(moment);
}
