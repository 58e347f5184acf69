// The three money totals of the settings file and the booking of money into them: a sale, a
// taking back of sold goods, an income or refund, a cash collection. Every booking first starts a
// new day when the local date of DT_SUMM_DAY is not today's (the day's takings then begin again
// from 0), then changes the totals, then saves the settings; one helper decides "same day" for
// start-up and for every booking.
#pragma once

#include <cstdint>

#include "app/settings.h"
#include "foundation/status.h"

class TOperation;

// SUMM, SUMM_REL and SUMM_DAY.
struct MoneyTotals {
    double cash = 0.0;   // money in the till
    double sales = 0.0;  // sales since the last reset
    double day = 0.0;    // the day's takings
};

// What one booking adds to each total (a negative amount takes money out).
struct Booking {
    double cash = 0.0;
    double sales = 0.0;
    double day = 0.0;
    // Each total that comes out below 0 becomes 0 (taking sold goods back, income and refund);
    // without it a total may go below 0 (a cash collection).
    bool floorAtZero = false;

    // A sale, income or refund of `amount`: the same amount on all three totals.
    static Booking OnAllTotals(double amount, bool floorAtZero) {
        return {amount, amount, amount, floorAtZero};
    }
};

struct BookingOutcome {
    // kDone: the settings file holds the new totals. kNothingDone when it could not be opened or
    // saved, or when an amount was not finite: then the file and its totals are as they were.
    Status status = Status::kNothingDone;
    // The totals as booked; as they were read when the booking did not go through.
    MoneyTotals totals;
};

// Whether two moments fall on the same local date: year, month and day.
bool SameLocalDay(uint32_t a, uint32_t b);

// When the local date of DT_SUMM_DAY is not the date of `now`, DT_SUMM_DAY becomes now and
// SUMM_DAY 0; returns whether it did. The caller saves.
bool RollDayOver(TSettings& settings, uint32_t now);

MoneyTotals ReadTotals(const TSettings& settings);

// Rolls the day over at `now` and adds the booking to the totals in the loaded store; the caller
// saves. False, changing nothing, when an amount is not finite (a NaN saved as "0.00" would wipe
// a total).
bool ApplyBooking(TSettings& settings, const Booking& booking, uint32_t now);

// Opens the settings, applies the booking at `now` and saves them as part of the operation.
BookingOutcome BookMoney(TOperation& operation, const Booking& booking, uint32_t now);
