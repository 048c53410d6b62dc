// Dates as scripts make them: calendar parts to ticks, the kind bits, millisecond-rounded additions, the wall clock
// hook and the local zone's conversion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "Tests/Zorbel/Fixtures.h"
#include "Zorbel/Api.h"
#include "Zorbel/Corlib/CommonTypes.h"

namespace {

using Managed::System::DateTime;
using Managed::System::DateTimeKind;
using TestManaged::Raised;

// Calls ctor as a plain method on a zeroed value, the way a managed constructor runs. Whatever
// ctor raises passes straight through, which the tests with bad dates rely on.
DateTime Make(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
              DateTimeKind kind = DateTimeKind::Utc) {
    DateTime value{};
    value.ctor(year, month, day, hour, minute, second, kind);
    return value;
}

// Sets TZ for the scope and puts the previous one back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        // The old value is copied into a string before setenv runs, because setenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv("TZ")) previous = old;
        setenv("TZ", zone, 1);
        // The C library keeps its own parsed copy of the zone, so tzset has to follow the change
        // to TZ here and again in the destructor.
        tzset();
    }
    ~ZoneScope() {
        // An unset TZ and an empty one are different settings, so the empty optional leads to
        // unsetenv, not to setting an empty string.
        if (previous)
            setenv("TZ", previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous;
};

TEST(ZorbelDateTime, CalendarPartsGiveTicksAndKeepTheirKind) {
    struct Case {
        int32_t year, month, day, hour, minute, second;
        int64_t ticks;
    };
    // Ticks are 100 ns units counted from 0001-01-01. 1970-01-01 is 719162 days later, and 719162
    // * 864000000000 gives 621355968000000000. The last row lies one second, 10000000 ticks,
    // before the year 10000.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 621355968000000000},
        {2001, 1, 1, 0, 0, 0, 631139040000000000},
        {2000, 2, 29, 12, 30, 15, 630874242150000000},
        {9999, 12, 31, 23, 59, 59, 3155378975990000000},
    };
    for (const Case& c : cases) {
        // Local is a nonzero kind, so the tick comparison also shows that get_Ticks leaves out the
        // kind bits and that ctor applies no zone offset.
        const DateTime value = Make(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Local);
        EXPECT_EQ(value.get_Ticks(), c.ticks) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(value.get_Kind(), DateTimeKind::Local);
    }
    EXPECT_EQ(Make(2001, 1, 1, 0, 0, 0, DateTimeKind::Utc).get_Kind(), DateTimeKind::Utc);
    EXPECT_EQ(Make(2001, 1, 1, 0, 0, 0, DateTimeKind::Unspecified).get_Kind(), DateTimeKind::Unspecified);

    // The unary plus turns each lambda into a plain function pointer, giving the braced list a
    // single element type. 1900 divides by 100 but not by 400, so it has no 29 February, while
    // 2000 in the table above has one. rfind with position 0 tests for a prefix, so the rest of
    // the message is left open.
    for (auto bad : {+[] { Make(2001, 2, 29, 0, 0, 0); }, +[] { Make(0, 1, 1, 0, 0, 0); },
                     +[] { Make(2001, 13, 1, 0, 0, 0); }, +[] { Make(1900, 2, 29, 0, 0, 0); }})
        EXPECT_EQ(Raised(bad).rfind("ArgumentOutOfRangeException: Year, Month, and Day", 0), 0u);
    EXPECT_EQ(Raised([] { Make(2001, 1, 1, 24, 0, 0); }).rfind("ArgumentOutOfRangeException: Hour, Minute", 0), 0u);
}

TEST(ZorbelDateTime, AdditionsRoundToTheMillisecondAndStayInTheCalendar) {
    const DateTime start = Make(2001, 1, 1, 0, 0, 0);
    EXPECT_EQ(start.AddDays(1.0).get_Ticks() - start.get_Ticks(), 864000000000);
    EXPECT_EQ(start.AddDays(3.0).get_Kind(), DateTimeKind::Utc);
    EXPECT_EQ(start.AddDays(-0.5).get_Ticks() - start.get_Ticks(), -432000000000);
    // 0.0004 s rounds to nothing, 0.0005 s to a whole millisecond.
    EXPECT_EQ(start.AddSeconds(0.0004).get_Ticks(), start.get_Ticks());
    // Unrounded, 0.0005 s would be 5000 ticks; half a millisecond goes up to the full 10000.
    EXPECT_EQ(start.AddSeconds(0.0005).get_Ticks() - start.get_Ticks(), 10000);
    EXPECT_EQ(Raised([&] { Make(9999, 12, 31, 0, 0, 0).AddDays(1.0); }).rfind("ArgumentOutOfRangeException", 0), 0u);
    EXPECT_EQ(Raised([&] { Make(1, 1, 1, 0, 0, 0).AddSeconds(-1.0); }).rfind("ArgumentOutOfRangeException", 0), 0u);
    // The whole message is compared here, because this failure is about the argument itself: 1e300
    // days cannot be expressed in 64-bit ticks.
    EXPECT_EQ(Raised([&] { start.AddDays(1e300); }), "ArgumentOutOfRangeException: Value to add was out of range.\n"
                                                     "Parameter name: value");
}

TEST(ZorbelDateTime, NowReadsTheWallClockHookInTheLocalZone) {
    // POSIX zone strings count hours west of Greenwich as positive, hence the minus sign for a
    // zone to the east.
    const ZoneScope zone("UTC-2");   // two hours east of UTC, no daylight saving
    zorbel::SetWallClock([] { return 978307200.25; });   // 2001-01-01 00:00:00.25 UTC
    const DateTime utcNow = DateTime::get_UtcNow();
    const DateTime now = DateTime::get_Now();
    // The hook is global, so it is removed before the checks: the last one needs the system clock,
    // and later tests must not inherit the fixed time.
    zorbel::SetWallClock(nullptr);

    // 978307200.25 s is 9783072002500000 ticks; adding the 621355968000000000 ticks of 1970 gives
    // this value. The quarter second is exact in a double, so no rounding enters.
    EXPECT_EQ(utcNow.get_Ticks(), 631139040002500000);
    EXPECT_EQ(utcNow.get_Kind(), DateTimeKind::Utc);
    EXPECT_EQ(now.get_Ticks(), 631139040002500000 + 2 * 36000000000);
    EXPECT_EQ(now.get_Kind(), DateTimeKind::Local);
    EXPECT_EQ(now.ToUniversalTime().get_Ticks(), utcNow.get_Ticks());

    // Without the hook the system clock answers: some moment after this code was written.
    EXPECT_GT(DateTime::get_UtcNow().get_Ticks(), Make(2024, 1, 1, 0, 0, 0).get_Ticks());
}

TEST(ZorbelDateTime, UniversalTimeConvertsLocalAndUnspecifiedDatesOnly) {
    // The rule is spelled out, with daylight time from the second Sunday in March to the first in
    // November, so the result does not depend on an installed zone database.
    const ZoneScope zone("EST5EDT,M3.2.0,M11.1.0");
    struct Case {
        DateTime value;
        int64_t expectedTicks;
    };
    const int64_t hour = 36000000000;
    // January is at UTC-5 and July at UTC-4, so noon on 1 July becomes 16:00 UTC. An Unspecified
    // date is converted just like a Local one, while a Utc date keeps its ticks.
    const Case cases[] = {
        {Make(2001, 1, 1, 0, 0, 0, DateTimeKind::Utc), Make(2001, 1, 1, 0, 0, 0).get_Ticks()},
        {Make(2001, 1, 1, 0, 0, 0, DateTimeKind::Local), Make(2001, 1, 1, 0, 0, 0).get_Ticks() + 5 * hour},
        {Make(2001, 7, 1, 12, 0, 0, DateTimeKind::Local), Make(2001, 7, 1, 12, 0, 0).get_Ticks() + 4 * hour},
        {Make(2001, 7, 1, 12, 0, 0, DateTimeKind::Unspecified), Make(2001, 7, 1, 12, 0, 0).get_Ticks() + 4 * hour},
    };
    for (const Case& c : cases) {
        const DateTime universal = c.value.ToUniversalTime();
        EXPECT_EQ(universal.get_Ticks(), c.expectedTicks);
        EXPECT_EQ(universal.get_Kind(), DateTimeKind::Utc);
    }
}

}  // namespace
