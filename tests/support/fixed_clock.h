// Puts a fixed moment and time zone in place for the life of a test.
#pragma once

#include "platform/clock.h"

namespace testing_support {

class ScopedClock {
  public:
    explicit ScopedClock(uint32_t now, platform::TimeZoneInfo zone = {}) : m_clock(now, zone) {
        platform::SetClockSource(&m_clock);
    }
    ~ScopedClock() { platform::SetClockSource(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    void Set(uint32_t now) { m_clock.Set(now); }
    void SetZone(platform::TimeZoneInfo zone) { m_clock.SetZone(zone); }

  private:
    platform::FixedClock m_clock;
};

}  // namespace testing_support
