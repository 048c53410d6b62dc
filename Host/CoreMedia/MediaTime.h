#pragma once
// An exact media time: a rational value/timescale with flags for invalid, infinite and
// indefinite times, as the platform's media layer keeps them. Arithmetic is done in 64 bits;
// a result that no longer fits becomes the infinity of its sign instead of wrapping.
#include <cstdint>

namespace host::coremedia
{
struct MediaTime
{
    enum Flags : uint32_t
    {
        kValid = 1,
        kHasBeenRounded = 2,
        kPositiveInfinity = 4,
        kNegativeInfinity = 8,
        kIndefinite = 16,
    };

    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;

    // Invalid unless the timescale is above 0.
    static MediaTime Make(int64_t value, int32_t timescale);
    // The seconds rounded to the nearest step of the timescale; NaN is invalid, ±inf infinite.
    static MediaTime MakeWithSeconds(double seconds, int32_t preferredTimescale);
    static MediaTime Zero() { return Make(0, 1); }
    static MediaTime Invalid() { return {}; }
    static MediaTime PositiveInfinity() { return {0, 0, kValid | kPositiveInfinity, 0}; }
    static MediaTime NegativeInfinity() { return {0, 0, kValid | kNegativeInfinity, 0}; }
    static MediaTime Indefinite() { return {0, 0, kValid | kIndefinite, 0}; }

    bool IsValid() const { return (flags & kValid) != 0; }
    bool IsPositiveInfinity() const { return IsValid() && (flags & kPositiveInfinity) != 0; }
    bool IsNegativeInfinity() const { return IsValid() && (flags & kNegativeInfinity) != 0; }
    bool IsIndefinite() const { return IsValid() && (flags & kIndefinite) != 0; }
    // Valid and neither infinite nor indefinite.
    bool IsNumeric() const
    {
        return IsValid() && (flags & (kPositiveInfinity | kNegativeInfinity | kIndefinite)) == 0;
    }
    // NaN for invalid and indefinite times, ±infinity for the infinities.
    double Seconds() const;

    // Exact when the product fits; the timescale is kept.
    MediaTime Multiply(int32_t multiplier) const;
    // Rounded to the nearest step of the time's timescale (flagged as rounded when inexact).
    MediaTime MultiplyByFloat64(double multiplier) const;
    // Exact sums on the larger of the two timescales when the values fit, else rounded.
    MediaTime Add(const MediaTime& other) const;
    MediaTime Subtract(const MediaTime& other) const;
    // -1, 0 or 1; invalid times order before every valid one, then -inf < numbers < +inf < indefinite.
    static int Compare(const MediaTime& a, const MediaTime& b);

    bool operator==(const MediaTime& other) const { return Compare(*this, other) == 0; }
};

struct MediaTimeRange
{
    MediaTime start;
    MediaTime duration;

    // Start and duration valid, duration of epoch 0 and not negative.
    bool IsValid() const;
    // Valid with a duration of zero.
    bool IsEmpty() const;
};
}
