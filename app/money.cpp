/*
 * Keeps the three totals in step with the calendar and with each booking. BookMoney loads the
 * settings, ApplyBooking rolls the day over and adds the amounts in memory, and Save hands the
 * result to the caller's operation, which the caller still has to commit.
 */
#include "app/money.h"

#include <cmath>

#include "app/settings_keys.h"
#include "foundation/date_time.h"

bool SameLocalDay(uint32_t a, uint32_t b) {
    TDateTimeParts first, second;
    SecondsToLocalTime(a, first);
    SecondsToLocalTime(b, second);
    return first.year == second.year && first.month == second.month && first.day == second.day;
}

bool RollDayOver(TSettings& settings, uint32_t now) {
    uint32_t started = static_cast<uint32_t>(settings.Get(kKeyDayStarted, kVtLong).RawLong());
    // Any other date starts a new day, an earlier one after a clock change included.
    if (SameLocalDay(started, now)) return false;
    settings.Set(kKeyDayStarted, TVariant(static_cast<long>(static_cast<int32_t>(now))));
    settings.Set(kKeyDaySales, TVariant(0.0));
    return true;
}

MoneyTotals ReadTotals(const TSettings& settings) {
    return {settings.Get(kKeyCash, kVtDouble).RawDouble(),
            settings.Get(kKeySales, kVtDouble).RawDouble(),
            settings.Get(kKeyDaySales, kVtDouble).RawDouble()};
}

bool ApplyBooking(TSettings& settings, const Booking& booking, uint32_t now) {
    // Tested before the rollover, so a refused booking leaves the store untouched.
    if (!std::isfinite(booking.cash) || !std::isfinite(booking.sales) ||
        !std::isfinite(booking.day))
        return false;
    RollDayOver(settings, now);
    // Read after the rollover: with yesterday's takings at 20, a floored booking of -5 gives 0 -
    // 5, held at 0, not 15.
    MoneyTotals totals = ReadTotals(settings);
    auto add = [&](double total, double amount) {
        double sum = total + amount;
        return booking.floorAtZero && sum < 0 ? 0.0 : sum;
    };
    settings.Set(kKeyCash, TVariant(add(totals.cash, booking.cash)));
    settings.Set(kKeySales, TVariant(add(totals.sales, booking.sales)));
    settings.Set(kKeyDaySales, TVariant(add(totals.day, booking.day)));
    return true;
}

BookingOutcome BookMoney(TOperation& operation, const Booking& booking, uint32_t now) {
    TSettings settings;
    BookingOutcome outcome;
    if (!OpenSettings(kSettingsName, settings)) return outcome;
    // Read early so that a refused or unsaved booking still reports the old totals.
    outcome.totals = ReadTotals(settings);
    if (!ApplyBooking(settings, booking, now)) return outcome;
    if (!settings.Save(operation)) return outcome;
    outcome.status = Status::kDone;
    outcome.totals = ReadTotals(settings);
    return outcome;
}
