/*
 * Pins down the arithmetic of times held as a fraction, value over timescale, together with the
 * special values: invalid, indefinite and the two infinities. Numeric results are checked as exact
 * fractions, and overflow must become an infinity. Ranges are built from two such times and take
 * their validity from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Host/CoreMedia/MediaTime.h"

using host::coremedia::MediaTime;
using host::coremedia::MediaTimeRange;

TEST(MediaTime, MakeRefusesTimescalesBelowOne)
{
    EXPECT_TRUE(MediaTime::Make(3, 1).IsNumeric());
    EXPECT_FALSE(MediaTime::Make(3, 0).IsValid());
    EXPECT_FALSE(MediaTime::Make(3, -10).IsValid());
}

TEST(MediaTime, SecondsRoundToTheTimescaleAndKeepSpecialValues)
{
    EXPECT_EQ(MediaTime::MakeWithSeconds(1.5, 600).value, 900);
    // 0.0015 * 1000 is 1.5, which becomes 2. The stored time is then 0.002 s and not 0.0015 s,
    // which the rounded flag has to report.
    EXPECT_EQ(MediaTime::MakeWithSeconds(0.0015, 1000).value, 2);
    EXPECT_TRUE(MediaTime::MakeWithSeconds(0.0015, 1000).flags & MediaTime::kHasBeenRounded);
    EXPECT_TRUE(MediaTime::MakeWithSeconds(std::numeric_limits<double>::infinity(), 600).IsPositiveInfinity());
    EXPECT_FALSE(MediaTime::MakeWithSeconds(std::nan(""), 600).IsValid());
    // NaN never equals itself, so this needs isnan and not a comparison.
    EXPECT_TRUE(std::isnan(MediaTime::Invalid().Seconds()));
    EXPECT_EQ(MediaTime::NegativeInfinity().Seconds(), -std::numeric_limits<double>::infinity());
}

TEST(MediaTime, MultiplicationIsExactAndSaturatesInsteadOfWrapping)
{
    const MediaTime t = MediaTime::Make(7, 3);
    EXPECT_EQ(t.Multiply(4).value, 28);
    EXPECT_EQ(t.Multiply(4).timescale, 3);
    // Half the largest 64-bit value times 4 does not fit. The sign of the true product picks the
    // infinity, so the factor -4 below gives the negative one.
    EXPECT_TRUE(MediaTime::Make(std::numeric_limits<int64_t>::max() / 2, 1).Multiply(4).IsPositiveInfinity());
    EXPECT_TRUE(MediaTime::Make(std::numeric_limits<int64_t>::max() / 2, 1).Multiply(-4).IsNegativeInfinity());
    EXPECT_TRUE(MediaTime::PositiveInfinity().Multiply(-1).IsNegativeInfinity());
    EXPECT_FALSE(MediaTime::Invalid().Multiply(2).IsValid());
    // The factor is applied to the value: 10 * 0.25 is 2.5, which becomes 3, while -10 * 0.5 is
    // exactly -5.
    EXPECT_EQ(MediaTime::Make(10, 4).MultiplyByFloat64(0.25).value, 3);  // halves round away from zero
    EXPECT_EQ(MediaTime::Make(-10, 4).MultiplyByFloat64(0.5).value, -5);
}

TEST(MediaTime, SumsOfDifferentTimescalesStayExact)
{
    // 1/3 + 1/2 = 2/6 + 3/6 = 5/6. Neither timescale could hold this sum exactly, so a common one
    // is needed.
    const MediaTime sum = MediaTime::Make(1, 3).Add(MediaTime::Make(1, 2));
    EXPECT_EQ(sum.value, 5);
    EXPECT_EQ(sum.timescale, 6);
    EXPECT_EQ(MediaTime::Compare(MediaTime::Make(1, 2).Subtract(MediaTime::Make(1, 3)), MediaTime::Make(1, 6)), 0);
    // Opposite infinities have no sum, so the result is indefinite, which is a different state
    // from the invalid one on the next line.
    EXPECT_TRUE(MediaTime::PositiveInfinity().Add(MediaTime::NegativeInfinity()).IsIndefinite());
    EXPECT_FALSE(MediaTime::Invalid().Add(MediaTime::Zero()).IsValid());
}

TEST(MediaTime, ComparisonOrdersRationalsExactlyAndSpecialsAtTheEnds)
{
    // Cross-multiplied, this is 1000000 against 999999, so the fractions differ by the smallest
    // possible step.
    EXPECT_EQ(MediaTime::Compare(MediaTime::Make(1, 3), MediaTime::Make(333333, 1000000)), 1);
    EXPECT_EQ(MediaTime::Compare(MediaTime::Make(2, 4), MediaTime::Make(1, 2)), 0);
    EXPECT_LT(MediaTime::Compare(MediaTime::NegativeInfinity(), MediaTime::Make(-1000, 1)), 0);
    EXPECT_GT(MediaTime::Compare(MediaTime::PositiveInfinity(), MediaTime::Make(1000, 1)), 0);
    // Invalid times sort below even negative infinity, so they too have a fixed place in the
    // order.
    EXPECT_LT(MediaTime::Compare(MediaTime::Invalid(), MediaTime::NegativeInfinity()), 0);
}

TEST(MediaTimeRange, ValidityAndEmptiness)
{
    EXPECT_TRUE((MediaTimeRange{MediaTime::Zero(), MediaTime::Make(3, 10)}.IsValid()));
    EXPECT_FALSE((MediaTimeRange{MediaTime::Zero(), MediaTime::Make(3, 10)}.IsEmpty()));
    EXPECT_TRUE((MediaTimeRange{MediaTime::Make(5, 1), MediaTime::Zero()}.IsEmpty()));
    EXPECT_FALSE((MediaTimeRange{MediaTime::Zero(), MediaTime::Make(-1, 10)}.IsValid()));
    EXPECT_FALSE((MediaTimeRange{MediaTime::Invalid(), MediaTime::Zero()}.IsValid()));
    // The range from 0 to 1 s is valid as built; the nonzero epoch of its duration is the only
    // reason for the refusal.
    MediaTimeRange epoch{MediaTime::Zero(), MediaTime::Make(1, 1)};
    epoch.duration.epoch = 1;
    EXPECT_FALSE(epoch.IsValid());
}
