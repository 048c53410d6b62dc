/*
 * Implements DateTime as a single 64-bit value of ticks and kind, and registers it together with
 * the placeholder collections. Values from the calendar constructor, the clock and the arithmetic
 * all end in FromTicks, which packs the two parts. Current time comes from a replaceable
 * process-wide clock, read as seconds since 1970, and conversions between local and universal time
 * ask the C library for the zone's offset at the moment in question.
 */
#include "Zorbel/Corlib/CommonTypes.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

#include "Zorbel/Api.h"
#include "Zorbel/Corlib/Exceptions.h"
#include "Zorbel/Corlib/String.h"
#include "Zorbel/Runtime.h"

namespace zorbel {
namespace {
// Null means that no clock is installed and the system clock is used. It is atomic so that the
// clock can be replaced while other threads read the time.
std::atomic<WallClock> gWallClock{nullptr};
}

void SetWallClock(WallClock clock) { gWallClock.store(clock); }

}  // namespace zorbel

namespace Managed::System {
namespace {

// kMaxTicks is below 2^62, so masking loses nothing from a tick count within the calendar.
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kKindUtc = 0x4000'0000'0000'0000ull;
constexpr uint64_t kKindLocal = 0x8000'0000'0000'0000ull;
// Entry m - 1 holds the days before month m, and the difference between neighbours is the month's
// length: March in a common year starts after 59 days and has 90 - 59 = 31. The thirteenth entry
// lets December work the same way.
constexpr int32_t kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int32_t kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// A null parameter gives the exception a null parameter name, for errors that concern several
// arguments together.
[[noreturn]] void RaiseOutOfRange(const char* parameter, const char* message) {
    Ref<String> parameterName = parameter != nullptr ? String::FromUtf8(parameter) : Ref<String>();
    zorbel::Raise(zorbel::New<ArgumentOutOfRangeException>(String::FromUtf8(message), parameterName).Get());
}

bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

double WallClockSeconds() {
    // The pointer is loaded once into a local, so a clock reset to null between the test and the
    // call cannot lead to a null call.
    if (zorbel::WallClock clock = zorbel::gWallClock.load()) return clock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t UtcNowTicks() {
    // Whole ticks: the clock's double keeps about a microsecond near the present.
    return DateTime::kUnixEpochTicks + static_cast<int64_t>(std::floor(WallClockSeconds() * DateTime::kTicksPerSecond));
}

// Rounds down where C++ division rounds toward zero, so moments before 1970 fall in the right
// second: -1 tick divided by 10,000,000 gives -1, not 0. The divisor must be positive.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    const int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The local zone's offset from UTC, in seconds, at a moment given in UTC seconds since 1970.
int64_t LocalOffsetAtUtc(int64_t utcSeconds) {
    const time_t moment = static_cast<time_t>(utcSeconds);
    std::tm local{};
    // If the library cannot convert the moment, the offset is 0 and local time equals UTC.
    if (localtime_r(&moment, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

// The offset that applies to a local wall-clock time (seconds since 1970 read as local fields). In a gap or an
// overlap the system's choice stands.
int64_t LocalOffsetAtLocal(int64_t localSeconds) {
    // The local seconds are split into calendar fields as if they were UTC, then mktime reads
    // those fields in the local zone. In a zone two hours ahead, 7200 becomes 02:00 on 1970-01-01,
    // mktime returns 0, and the offset is 7200.
    const time_t asFields = static_cast<time_t>(localSeconds);
    std::tm fields{};
    if (gmtime_r(&asFields, &fields) == nullptr) return 0;
    // A negative value makes mktime work out whether daylight saving applies; the 0 left by
    // gmtime_r would declare standard time.
    fields.tm_isdst = -1;
    const time_t utc = mktime(&fields);
    if (utc == static_cast<time_t>(-1)) return 0;
    return localSeconds - static_cast<int64_t>(utc);
}

// Adding half a millisecond away from zero before truncation rounds to the nearest millisecond.
// AddSeconds(-0.0006) gives -0.6 - 0.5 = -1.1, truncated to -1 ms, or -10,000 ticks.
DateTime AddTicks(const DateTime& value, double amount, double millisecondsPerUnit) {
    const double milliseconds = amount * millisecondsPerUnit + (amount >= 0 ? 0.5 : -0.5);
    constexpr double kMaxMilliseconds = static_cast<double>(DateTime::kMaxTicks / 10'000 + 1);
    // The negated form also rejects NaN, for which both comparisons are false. The limit is the
    // calendar's whole span in milliseconds, which keeps the integer cast defined and the sum of
    // ticks below from overflowing.
    if (!(milliseconds > -kMaxMilliseconds && milliseconds < kMaxMilliseconds))
        RaiseOutOfRange("value", "Value to add was out of range.");
    const int64_t ticks = value.get_Ticks() + static_cast<int64_t>(milliseconds) * 10'000;
    if (ticks < 0 || ticks > DateTime::kMaxTicks)
        RaiseOutOfRange("value", "The added or subtracted value results in an un-representable DateTime.");
    return DateTime::FromTicks(ticks, value.get_Kind());
}

}  // namespace

void DateTime::ctor(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                    DateTimeKind kind) {
    if (year < 1 || year > 9999 || month < 1 || month > 12)
        RaiseOutOfRange(nullptr, "Year, Month, and Day parameters describe an un-representable DateTime.");
    const int32_t* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    // Must follow the month check, since month indexes the table here.
    if (day < 1 || day > days[month] - days[month - 1])
        RaiseOutOfRange(nullptr, "Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        RaiseOutOfRange(nullptr, "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (kind < DateTimeKind::Unspecified || kind > DateTimeKind::Local)
        zorbel::Raise(zorbel::New<ArgumentException>(String::FromUtf8("Invalid DateTimeKind value."),
                                                     String::FromUtf8("kind")).Get());
    const int64_t y = year - 1;
    // Counts whole days since 0001-01-01, with the leap days of the completed years. For
    // 1970-01-01, y is 1969: 718,685 + 492 - 19 + 4 = 719,162, the day count in kUnixEpochTicks.
    const int64_t dayNumber = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    const int64_t ticks = dayNumber * kTicksPerDay + (hour * 3600 + minute * 60 + second) * kTicksPerSecond;
    *this = FromTicks(ticks, kind);
}

// Does not check the range: ticks must lie between 0 and kMaxTicks, or the mask changes the value.
DateTime DateTime::FromTicks(int64_t ticks, DateTimeKind kind) {
    DateTime value{};
    const uint64_t kindBits = kind == DateTimeKind::Utc ? kKindUtc : kind == DateTimeKind::Local ? kKindLocal : 0;
    value.dateData = (static_cast<uint64_t>(ticks) & kTicksMask) | kindBits;
    return value;
}

DateTimeKind DateTime::get_Kind() const {
    const uint64_t kindBits = dateData & ~kTicksMask;
    // FromTicks sets at most one kind bit; should both be set, the value reads as Local.
    return kindBits == kKindUtc ? DateTimeKind::Utc : kindBits == 0 ? DateTimeKind::Unspecified : DateTimeKind::Local;
}

DateTime DateTime::get_UtcNow() { return FromTicks(UtcNowTicks(), DateTimeKind::Utc); }

DateTime DateTime::get_Now() {
    const int64_t utc = UtcNowTicks();
    // The offset is looked up at the UTC moment, so it is unambiguous even when clocks are being
    // set back.
    const int64_t offset = LocalOffsetAtUtc(FloorDiv(utc - kUnixEpochTicks, kTicksPerSecond)) * kTicksPerSecond;
    return FromTicks(utc + offset, DateTimeKind::Local);
}

DateTime DateTime::AddDays(double value) const { return AddTicks(*this, value, 86'400'000.0); }
DateTime DateTime::AddSeconds(double value) const { return AddTicks(*this, value, 1000.0); }

DateTime DateTime::ToUniversalTime() const {
    if (get_Kind() == DateTimeKind::Utc) return *this;
    const int64_t ticks = get_Ticks();
    const int64_t offset = LocalOffsetAtLocal(FloorDiv(ticks - kUnixEpochTicks, kTicksPerSecond)) * kTicksPerSecond;
    int64_t utc = ticks - offset;
    // Near either end of the calendar the offset can push the result outside it; it is clamped
    // there, not raised as an error as in AddTicks.
    if (utc < 0) utc = 0;
    if (utc > kMaxTicks) utc = kMaxTicks;
    return FromTicks(utc, DateTimeKind::Utc);
}

// FromTicks is left out, so it can be called from C++ but not found by name.
ZORBEL_STRUCT_BEGIN(DateTime, "System", "DateTime", zorbel::CorlibImageDef)
    ZORBEL_FIELD(dateData, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, DateTimeKind),
                            zorbel::kPublic)
    ZORBEL_METHOD(get_Ticks, zorbel::kPublic)
    ZORBEL_METHOD(get_Kind, zorbel::kPublic)
    ZORBEL_METHOD(get_UtcNow, zorbel::kPublic)
    ZORBEL_METHOD(get_Now, zorbel::kPublic)
    ZORBEL_METHOD(AddDays, zorbel::kPublic)
    ZORBEL_METHOD(AddSeconds, zorbel::kPublic)
    ZORBEL_METHOD(ToUniversalTime, zorbel::kPublic)
ZORBEL_CLASS_END()

namespace Collections {

ZORBEL_INTERFACE_BEGIN(IList, "System.Collections", "IList", zorbel::CorlibImageDef)
    ZORBEL_METHOD(get_Count, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_INTERFACE_BEGIN(IDictionary, "System.Collections", "IDictionary", zorbel::CorlibImageDef)
    ZORBEL_METHOD(get_Count, zorbel::kPublic | zorbel::kMethodVirtual | zorbel::kMethodAbstract)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(ArrayList, "System.Collections", "ArrayList", zorbel::CorlibImageDef)
    ZORBEL_IMPLEMENTS(IList)
    ZORBEL_METHOD(get_Count, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Hashtable, "System.Collections", "Hashtable", zorbel::CorlibImageDef)
    ZORBEL_IMPLEMENTS(IDictionary)
    ZORBEL_METHOD(get_Count, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Collections
}  // namespace Managed::System

// Stands outside the namespaces, like its declaration in the header, so the type is named in full.
ZORBEL_ENUM_BEGIN(Managed::System::DateTimeKind, "System", "DateTimeKind", zorbel::CorlibImageDef)
    ZORBEL_ENUM_VALUE(Unspecified)
    ZORBEL_ENUM_VALUE(Utc)
    ZORBEL_ENUM_VALUE(Local)
ZORBEL_ENUM_END()
