// Booking money into the three totals, with the day rollover on the whole local date.
#include "app/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/till_unit.h"
#include "tests/support/fault_file_system.h"
#include "tests/support/till_fixture.h"

namespace {

using testing_support::kTestNow;

// Moments in these tests are whole seconds, so shifting one by a day or an hour is plain addition
// or subtraction.
constexpr uint32_t kDay = 86400;
constexpr uint32_t kHour = 3600;

class MoneyTest : public testing_support::TillFixture {
  protected:
    // Gives every case a known start. The money values go in as text with two decimals, the form
    // Stored() reads back, and the day's start goes in as a number of seconds.
    void Totals(const char* cash, const char* sales, const char* day, uint32_t started) {
        SetSetting(kKeyCash, TVariant(TString(cash)));
        SetSetting(kKeySales, TVariant(TString(sales)));
        SetSetting(kKeyDaySales, TVariant(TString(day)));
        SetSetting(kKeyDayStarted, TVariant(static_cast<long>(started)));
    }
    // A booking at the present moment as an operation of its own, committed when it was booked.
    static BookingOutcome Book(const Booking& booking) {
        // The till lives only for this one booking, so what a test reads afterwards comes from the
        // settings and not from a till kept open.
        TTill till;
        till.Open();
        TTillUnit unit(till, kNeedsNoTable);
        BookingOutcome outcome = BookMoney(unit, booking, kTestNow);
        // Booking and committing are two steps, and the caller gets one status for both: a refused
        // booking keeps its own status and is never committed, while an accepted one takes the
        // status of the commit.
        if (outcome.status == Status::kDone) outcome.status = unit.Commit();
        return outcome;
    }
    // The order is that of Case::after below, where index 2 is the day total.
    std::vector<std::string> Stored() {
        return {Setting(kKeyCash), Setting(kKeySales), Setting(kKeyDaySales),
                Setting(kKeyDayStarted)};
    }
};

// The test zone is three hours east of Greenwich: the present moment is 15:00 local time on
// 7 November 2005.
TEST_F(MoneyTest, SameLocalDayComparesYearMonthAndDay) {
    // Each moment is set against 15:00 on 7 November. Fifteen hours back is 00:00 the same day,
    // and one second more falls on the 6th. Nine hours and a second ahead is 00:00:01 on the 8th
    // locally but 21:00:01 on the 7th in UTC, so a comparison of UTC dates would fail there. The
    // last two rows are 7 October 2005 and 7 November 2004, which catch a comparison that leaves
    // out the month or the year.
    struct Case {
        uint32_t moment;
        bool same;
        const char* what;
    } cases[] = {
        {kTestNow - kHour, true, "earlier today"},
        {kTestNow - 15 * kHour, true, "local midnight"},
        {kTestNow - 15 * kHour - 1, false, "a second before local midnight"},
        {kTestNow + 9 * kHour + 1, false, "the same UTC date, the next local day"},
        {kTestNow - kDay, false, "yesterday"},
        {kTestNow - 31 * kDay, false, "the same day number a month earlier"},
        {kTestNow - 365 * kDay, false, "the same date a year earlier"},
    };
    for (const Case& c : cases) EXPECT_EQ(SameLocalDay(c.moment, kTestNow), c.same) << c.what;
}

TEST_F(MoneyTest, BookingsOnTheSameAndOnANewDay) {
    // On the same day the amount is added to all three totals: 300.00 + 12.34 gives 312.34 and the
    // day's start stays. On a new day the day total counts from 0, giving 12.34, and the start
    // moves to the present moment. With the flag true a total stops at 0: 100 - 250 gives 0.00
    // while 300 - 250 gives 50.00. With it false, 100 - 150 is kept as -50.00.
    struct Case {
        const char* what;
        uint32_t started;
        Booking booking;
        std::vector<std::string> after;  // SUMM, SUMM_REL, SUMM_DAY, DT_SUMM_DAY
    } cases[] = {
        {"a sale today",
         kTestNow - kHour,
         Booking::OnAllTotals(12.34, false),
         {"112.34", "212.34", "312.34", std::to_string(kTestNow - kHour)}},
        {"a sale on the next day",
         kTestNow - kDay,
         Booking::OnAllTotals(12.34, false),
         {"112.34", "212.34", "12.34", std::to_string(kTestNow)}},
        {"the same day number a month later is a new day",
         kTestNow - 31 * kDay,
         Booking::OnAllTotals(5, false),
         {"105.00", "205.00", "5.00", std::to_string(kTestNow)}},
        {"taking back more than there is stops at 0",
         kTestNow,
         Booking::OnAllTotals(-250, true),
         {"0.00", "0.00", "50.00", std::to_string(kTestNow)}},
        {"a refund on a new day leaves the day at 0",
         kTestNow - kDay,
         Booking::OnAllTotals(-20, true),
         {"80.00", "180.00", "0.00", std::to_string(kTestNow)}},
        {"a cash collection moves only the cash, below 0 too",
         kTestNow,
         {-150, 0, 0, false},
         {"-50.00", "200.00", "300.00", std::to_string(kTestNow)}},
    };
    // The totals are written anew for each row, so no row depends on the one before it.
    for (const Case& c : cases) {
        Totals("100.00", "200.00", "300.00", c.started);
        BookingOutcome outcome = Book(c.booking);
        EXPECT_EQ(outcome.status, Status::kDone) << c.what;
        EXPECT_EQ(Stored(), c.after) << c.what;
        // The totals handed back must agree with the stored ones, as a caller may show them
        // without reading the settings again.
        EXPECT_STREQ(MoneyText(outcome.totals.day).CStr(), c.after[2].c_str()) << c.what;
    }
}

// An amount that is not finite never reaches a total, and a file that cannot be opened or saved
// keeps the totals as they were.
TEST_F(MoneyTest, NothingIsBookedThatCannotBeBookedWhole) {
    // The day started yesterday, so a rollover stored by a refused booking would show up as a
    // changed day total or start.
    Totals("100.00", "200.00", "300.00", kTestNow - kDay);
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    for (double amount : {kNaN, kInf, -kInf}) {
        BookingOutcome outcome = Book(Booking::OnAllTotals(amount, true));
        EXPECT_EQ(outcome.status, Status::kNothingDone) << amount;
        EXPECT_EQ(Stored(), (std::vector<std::string>{"100.00", "200.00", "300.00",
                                                      std::to_string(kTestNow - kDay)}));
        // A refused booking still reports the totals as they stand.
        EXPECT_EQ(outcome.totals.cash, 100.0);
    }
    std::string before = ReadAll(SettingsFile());
    // With a budget of 0 no write gets through, so the booking fails at saving. The limit is
    // lifted before the file is compared byte for byte.
    testing_support::SetWriteBudget(0);
    EXPECT_EQ(Book(Booking::OnAllTotals(5, false)).status, Status::kNothingDone);
    testing_support::SetWriteBudget(-1);
    EXPECT_EQ(ReadAll(SettingsFile()), before);

    // The file has to go first, because a directory cannot be created where a regular file already
    // has the name.
    std::filesystem::remove(SettingsFile());
    std::filesystem::create_directories(SettingsFile());  // a directory where the file should be
    EXPECT_EQ(Book(Booking::OnAllTotals(5, false)).status, Status::kNothingDone);
}

}  // namespace
