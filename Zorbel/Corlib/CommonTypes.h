// Core-library types the scripting host looks up by name: the non-generic collections (no behaviour: they exist
// so that lookups and type tests find them) and DateTime (ticks and kind, the clock and the local-zone conversion).
#pragma once
#include "Zorbel/Corlib/Object.h"
#include "Zorbel/Registration.h"

namespace Managed::System {

enum class DateTimeKind : int32_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    ZORBEL_STRUCT(DateTime)
    uint64_t dateData;   // ticks of 100 ns since 0001-01-01 in the low 62 bits, the kind in the top two

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr int64_t kMaxTicks = 3'652'059 * kTicksPerDay - 1;   // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 719'162 * kTicksPerDay;   // 1970-01-01

    // Out-of-range parts raise ArgumentOutOfRangeException.
    void ctor(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
              DateTimeKind kind);
    static DateTime FromTicks(int64_t ticks, DateTimeKind kind);
    int64_t get_Ticks() const { return static_cast<int64_t>(dateData & 0x3FFF'FFFF'FFFF'FFFFull); }
    DateTimeKind get_Kind() const;
    static DateTime get_UtcNow();
    static DateTime get_Now();
    // Rounded to the millisecond; a result outside the calendar raises ArgumentOutOfRangeException.
    DateTime AddDays(double value) const;
    DateTime AddSeconds(double value) const;
    // Universal times stay as they are; local and unspecified ones are read in the system's local zone.
    DateTime ToUniversalTime() const;
};

namespace Collections {

class IList {
    ZORBEL_INTERFACE(IList)
    virtual int32_t get_Count() = 0;
};

class IDictionary {
    ZORBEL_INTERFACE(IDictionary)
    virtual int32_t get_Count() = 0;
};

class ArrayList : public Object, public IList {
    ZORBEL_CLASS(ArrayList, Object)
    int32_t get_Count() override { return 0; }
};

class Hashtable : public Object, public IDictionary {
    ZORBEL_CLASS(Hashtable, Object)
    int32_t get_Count() override { return 0; }
};

}  // namespace Collections
}  // namespace Managed::System

ZORBEL_ENUM_DECL(Managed::System::DateTimeKind)
