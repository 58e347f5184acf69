#include "platform/clock.h"

#include <ctime>

namespace platform {
namespace {

class SystemClock : public ClockSource {
  public:
    uint32_t NowSeconds() override { return static_cast<uint32_t>(std::time(nullptr)); }

    TimeZoneInfo Zone() override {
        tzset();
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        TimeZoneInfo zone;
        // `timezone` is the standard offset in seconds west of UTC, which is the bias.
        zone.bias = static_cast<int32_t>(timezone / 60);
        zone.daylightInEffect = local.tm_isdst > 0;
        if (zone.daylightInEffect) {
            // local - UTC = gmtoff = -(bias + daylightBias) minutes
            zone.daylightBias = static_cast<int32_t>(-local.tm_gmtoff / 60) - zone.bias;
        } else {
            zone.daylightBias = daylight ? -60 : 0;
        }
        return zone;
    }
};

SystemClock g_systemClock;
ClockSource* g_source = &g_systemClock;

}  // namespace

uint32_t NowSeconds() {
    return g_source->NowSeconds();
}

TimeZoneInfo CurrentTimeZone() {
    return g_source->Zone();
}

void SetClockSource(ClockSource* source) {
    g_source = source ? source : &g_systemClock;
}

}  // namespace platform
