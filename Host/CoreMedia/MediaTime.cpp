/*
 * Computes with rational times by settling the invalid, indefinite and infinite cases first and
 * working on the integer values after that. Integer sums, products and comparisons go through
 * 128-bit intermediates, while the floating-point paths check the magnitude before casting.
 * Subtract is Add with the operand negated, and Add rescales operands of different timescales
 * before calling itself. Compare looks at values only when both times are numbers, and the range
 * checks rest on it.
 */
#include "Host/CoreMedia/MediaTime.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace host::coremedia
{
namespace
{
MediaTime InfinityOfSign(bool negative)
{
    return negative ? MediaTime::NegativeInfinity() : MediaTime::PositiveInfinity();
}

// Rounds value × numerator / denominator to the nearest integer; false when it does not fit.
bool ScaleValue(int64_t value, int64_t numerator, int64_t denominator, int64_t& out)
{
    const __int128 product = static_cast<__int128>(value) * numerator;
    __int128 quotient = product / denominator;
    const __int128 remainder = product % denominator;
    // Division truncates toward zero, so the remainder carries the value's sign and halves move
    // away from zero: 5 × 1 / 2 gives 3, -5 × 1 / 2 gives -3. The denominator must be positive.
    if (remainder * 2 >= denominator)
        ++quotient;
    else if (remainder * 2 <= -denominator)
        --quotient;
    if (quotient > std::numeric_limits<int64_t>::max() || quotient < std::numeric_limits<int64_t>::min())
        return false;
    out = static_cast<int64_t>(quotient);
    return true;
}

int Rank(const MediaTime& t)
{
    if (!t.IsValid())
        return 0;
    if (t.IsNegativeInfinity())
        return 1;
    if (t.IsNumeric())
        return 2;
    if (t.IsPositiveInfinity())
        return 3;
    return 4;
}
}

MediaTime MediaTime::Make(int64_t value, int32_t timescale)
{
    if (timescale <= 0)
        return Invalid();
    return {value, timescale, kValid, 0};
}

MediaTime MediaTime::MakeWithSeconds(double seconds, int32_t preferredTimescale)
{
    if (std::isnan(seconds) || preferredTimescale <= 0)
        return Invalid();
    if (std::isinf(seconds))
        return InfinityOfSign(seconds < 0);
    const double scaled = std::round(seconds * preferredTimescale);
    // The limit lies just below 2^63, because casting a double outside the int64 range is
    // undefined.
    if (!(std::fabs(scaled) < 9.2e18))
        return InfinityOfSign(seconds < 0);
    MediaTime t = Make(static_cast<int64_t>(scaled), preferredTimescale);
    // For example, 0.1 s at timescale 24 is 2.4 steps, stored as 2 and flagged.
    if (scaled != seconds * preferredTimescale)
        t.flags |= kHasBeenRounded;
    return t;
}

double MediaTime::Seconds() const
{
    if (IsPositiveInfinity())
        return std::numeric_limits<double>::infinity();
    if (IsNegativeInfinity())
        return -std::numeric_limits<double>::infinity();
    if (!IsNumeric())
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(value) / timescale;
}

MediaTime MediaTime::Multiply(int32_t multiplier) const
{
    if (!IsValid() || IsIndefinite())
        return *this;
    if (!IsNumeric())
    {
        if (multiplier == 0)
            return Indefinite();
        // The signs combine as in ordinary multiplication: negative infinity times -2 is positive
        // infinity.
        return InfinityOfSign(IsNegativeInfinity() != (multiplier < 0));
    }
    const __int128 product = static_cast<__int128>(value) * multiplier;
    if (product > std::numeric_limits<int64_t>::max() || product < std::numeric_limits<int64_t>::min())
        return InfinityOfSign(product < 0);
    MediaTime t = *this;
    t.value = static_cast<int64_t>(product);
    return t;
}

MediaTime MediaTime::MultiplyByFloat64(double multiplier) const
{
    // A NaN multiplier makes a usable time invalid; an invalid or indefinite time comes back
    // unchanged.
    if (!IsValid() || IsIndefinite() || std::isnan(multiplier))
        return IsValid() && !IsIndefinite() ? Invalid() : *this;
    if (!IsNumeric())
    {
        if (multiplier == 0.0)
            return Indefinite();
        return InfinityOfSign(IsNegativeInfinity() != (multiplier < 0));
    }
    const double scaled = static_cast<double>(value) * multiplier;
    // Written as a negated comparison so that a NaN product also stops here and never reaches the
    // cast.
    if (!(std::fabs(scaled) < 9.2e18))
        return InfinityOfSign(scaled < 0);
    MediaTime t = *this;
    t.value = static_cast<int64_t>(std::round(scaled));
    // 5/10 times 0.5 is 2.5 steps, kept as 3/10 and flagged. A flag already set on the source
    // stays, since t starts as its copy.
    if (static_cast<double>(t.value) != scaled)
        t.flags |= kHasBeenRounded;
    return t;
}

MediaTime MediaTime::Add(const MediaTime& other) const
{
    if (!IsValid() || !other.IsValid())
        return Invalid();
    if (IsIndefinite() || other.IsIndefinite())
        return Indefinite();
    if (!IsNumeric() || !other.IsNumeric())
    {
        // At least one operand is infinite here. Opposite infinities have no defined sum;
        // otherwise the infinite operand decides the sign.
        const bool plus = IsPositiveInfinity() || other.IsPositiveInfinity();
        const bool minus = IsNegativeInfinity() || other.IsNegativeInfinity();
        if (plus && minus)
            return Indefinite();
        return InfinityOfSign(minus);
    }
    if (timescale == other.timescale)
    {
        const __int128 sum = static_cast<__int128>(value) + other.value;
        if (sum > std::numeric_limits<int64_t>::max() || sum < std::numeric_limits<int64_t>::min())
            return InfinityOfSign(sum < 0);
        MediaTime t = Make(static_cast<int64_t>(sum), timescale);
        // Make sets only the valid flag, so earlier rounding in either operand has to be carried
        // over.
        t.flags |= (flags | other.flags) & kHasBeenRounded;
        return t;
    }
    // The least common multiple keeps the sum exact when it fits in a timescale.
    const int64_t lcm = std::lcm(static_cast<int64_t>(timescale), static_cast<int64_t>(other.timescale));
    // 1/2 + 1/3 becomes 3/6 + 2/6 = 5/6. When the common multiple exceeds int32, the larger
    // timescale is used and the result is flagged as rounded.
    const int32_t target = lcm <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(lcm)
                                                                      : std::max(timescale, other.timescale);
    int64_t a = 0;
    int64_t b = 0;
    if (!ScaleValue(value, target, timescale, a) || !ScaleValue(other.value, target, other.timescale, b))
        return InfinityOfSign((value < 0) && (other.value < 0));
    // Both now share a timescale, so the nested call takes the branch above and goes no deeper.
    MediaTime t = Make(a, target).Add(Make(b, target));
    if (lcm != target)
        t.flags |= kHasBeenRounded;
    return t;
}

MediaTime MediaTime::Subtract(const MediaTime& other) const
{
    MediaTime negated = other;
    if (other.IsNumeric())
    {
        // The smallest int64 has no positive counterpart, so negating it would overflow.
        if (other.value == std::numeric_limits<int64_t>::min())
            return Add(PositiveInfinity());
        negated.value = -other.value;
    }
    else if (other.IsPositiveInfinity())
        negated = NegativeInfinity();
    else if (other.IsNegativeInfinity())
        negated = PositiveInfinity();
    return Add(negated);
}

int MediaTime::Compare(const MediaTime& a, const MediaTime& b)
{
    const int ra = Rank(a);
    const int rb = Rank(b);
    // Times of different rank, or of the same non-numeric rank, are settled without their values,
    // so two invalid times compare equal.
    if (ra != rb || ra != 2)
        return ra < rb ? -1 : (ra > rb ? 1 : 0);
    // Cross-multiplying avoids division and rounding: 1/2 and 2/4 both give 4. It keeps the order
    // only because numeric timescales are positive.
    const __int128 left = static_cast<__int128>(a.value) * b.timescale;
    const __int128 right = static_cast<__int128>(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool MediaTimeRange::IsValid() const
{
    // An infinite or indefinite duration passes, as both rank above zero; negative infinity fails.
    return start.IsValid() && duration.IsValid() && duration.epoch == 0
        && MediaTime::Compare(duration, MediaTime::Zero()) >= 0;
}

bool MediaTimeRange::IsEmpty() const
{
    return IsValid() && MediaTime::Compare(duration, MediaTime::Zero()) == 0;
}
}
