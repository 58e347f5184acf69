// The present moment and the time zone, as the till reads them from the operating system.
// Tests replace the source with a fixed moment and zone (SetClockSource) so that dates and the
// day rollover do not depend on the machine running them.
#pragma once

#include <cstdint>

namespace platform {

// Time-zone facts in minutes, with the sign convention UTC = local + bias (+ daylight bias while
// daylight time is in effect). A zone east of Greenwich has a negative bias.
struct TimeZoneInfo {
    int32_t bias = 0;
    int32_t daylightBias = 0;
    bool daylightInEffect = false;
};

class ClockSource {
  public:
    virtual ~ClockSource() = default;
    virtual uint32_t NowSeconds() = 0;  // seconds since 1970-01-01 00:00 UTC
    virtual TimeZoneInfo Zone() = 0;
};

// A clock that stands still at a given moment in a given zone, for tests.
class FixedClock : public ClockSource {
  public:
    FixedClock(uint32_t now, TimeZoneInfo zone) : m_now(now), m_zone(zone) {}
    uint32_t NowSeconds() override { return m_now; }
    TimeZoneInfo Zone() override { return m_zone; }
    void Set(uint32_t now) { m_now = now; }
    void SetZone(TimeZoneInfo zone) { m_zone = zone; }

  private:
    uint32_t m_now;
    TimeZoneInfo m_zone;
};

uint32_t NowSeconds();
TimeZoneInfo CurrentTimeZone();

// Installs a replacement source; nullptr returns to the operating system's clock. The caller
// keeps ownership and keeps the source alive while it is installed.
void SetClockSource(ClockSource* source);

}  // namespace platform
