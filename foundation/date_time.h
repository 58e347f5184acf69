// The stored moment (seconds since 1970-01-01 00:00 UTC in 32 bits) and the broken-down local date
// and time. The till counts every fourth year from 1972 as a leap year (no century rule), applies
// only the whole hours of the zone's bias, and takes daylight time as it is now for every moment.
#pragma once

#include <cstdint>

struct TDateTimeParts {
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t reserved = 0;
};

int DaysInMonth(int month, int year);

// The day count is held in 16 bits, so dates up to 2149 convert.
uint32_t LocalTimeToSeconds(const TDateTimeParts& parts);
void SecondsToLocalTime(uint32_t moment, TDateTimeParts& parts);
