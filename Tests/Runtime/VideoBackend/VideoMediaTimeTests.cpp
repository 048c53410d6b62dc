/*
 * Free functions on media times, URLs, tracks and rates are checked here against fixed values,
 * mostly through tables of cases. No movie is opened and no clock runs, so the tests share no
 * state and can run in any order. The tables favour boundaries, ties and invalid input, where a
 * changed rounding or comparison shows first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/VideoBackend/VideoMediaTime.h"

namespace avf = host::avfoundation;

TEST(VideoMediaTime, DivideTimeIsExactWhereTheTimescaleAllowsIt)
{
    // 90/30 is 3 seconds. Dividing by 2 keeps the value and doubles the timescale, giving 90/60,
    // or 1.5 seconds, without rounding.
    const MediaTime t = MediaTime::Make(90, 30);
    EXPECT_EQ(DivideTime(t, 2).value, 90);
    EXPECT_EQ(DivideTime(t, 2).timescale, 60);
    EXPECT_DOUBLE_EQ(DivideTime(t, 4).Seconds(), 0.75);
    // A timescale that would overflow falls back to multiplying by 1/n.
    const MediaTime big = MediaTime::Make(3000000000LL, 1000000000);
    // Here the timescale would become 4000000000, more than a signed 32-bit number holds. The
    // fallback may round, hence the tolerance.
    EXPECT_NEAR(DivideTime(big, 4).Seconds(), 0.75, 1e-9);
    // A negative divisor cannot be a timescale either.
    EXPECT_DOUBLE_EQ(DivideTime(t, -2).Seconds(), -1.5);
}

TEST(VideoMediaTime, DivideTimeByZero)
{
    // The sign of the value picks the infinity, and zero by zero has no answer, so it is invalid.
    // Infinite and invalid times stay what they were.
    EXPECT_FALSE(DivideTime(MediaTime::Make(0, 600), 0).IsValid());
    EXPECT_TRUE(DivideTime(MediaTime::Make(5, 600), 0).IsPositiveInfinity());
    EXPECT_TRUE(DivideTime(MediaTime::Make(-5, 600), 0).IsNegativeInfinity());
    EXPECT_TRUE(DivideTime(MediaTime::PositiveInfinity(), 0).IsPositiveInfinity());
    EXPECT_FALSE(DivideTime(MediaTime::Invalid(), 0).IsValid());
}

TEST(VideoMediaTime, HttpUrlsAndVideoPaths)
{
    EXPECT_TRUE(IsHttpURL(*host::foundation::Url::Parse("HTTPS://127.0.0.1/a.mp4")));
    EXPECT_TRUE(IsHttpURL(*host::foundation::Url::Parse("http://localhost/a.mp4")));
    EXPECT_FALSE(IsHttpURL(*host::foundation::Url::Parse("orvanvideo:///data/a")));
    EXPECT_FALSE(IsHttpURL(*host::foundation::Url::Parse("file:///data/a.mp4")));
    // Only a file URL is reduced to its path, whatever the case of its scheme; other URLs and
    // plain paths come back unchanged.
    EXPECT_EQ(ResolveVideoPath("rtsp://host/a"), "rtsp://host/a");
    EXPECT_EQ(ResolveVideoPath("FILE:///data/a.mp4"), "/data/a.mp4");
    EXPECT_EQ(ResolveVideoPath("/data/a.mp4"), "/data/a.mp4");
}

TEST(VideoMediaTime, TrackHasAlphaFromTheFirstFormat)
{
    struct Case
    {
        uint32_t subtype;
        std::optional<int32_t> depth;
        bool alpha;
    };
    // The depth matters only for ap4h, where 32 means alpha and 24 or no depth does not. The first
    // two subtypes have alpha without a depth, and mp4v has none even at 32.
    const Case cases[] = {
        {32, std::nullopt, true},
        {avf::FourCharCode("BGRA"), std::nullopt, true},
        {avf::FourCharCode("ap4h"), 32, true},
        {avf::FourCharCode("ap4h"), 24, false},
        {avf::FourCharCode("ap4h"), std::nullopt, false},
        {avf::FourCharCode("mp4v"), 32, false},
    };
    for (const Case& c : cases)
    {
        avf::MovieAssetTrack track;
        track.formatDescriptions.push_back({c.subtype, c.depth, 0, 0});
        EXPECT_EQ(TrackHasAlpha(track), c.alpha) << c.subtype;
    }
    EXPECT_FALSE(TrackHasAlpha(avf::MovieAssetTrack{}));
}

TEST(VideoMediaTime, ReadChunkSizeIsTheNearestPowerOfTwoOfOneFrame)
{
    struct Case
    {
        double dataRate, frameRate;
        uint64_t chunk;
    };
    // The quotient of the two rates is what gets rounded: 3000000 lies 902848 above 2^21 but
    // 1194304 below 2^22. Results stay between 2^17 and 2^24.
    const Case cases[] = {
        {8.0 * 1000000 * 30, 30, 8388608},      // 8 Mbit per frame: nearest is 2^23
        {3000000.0 * 25, 25, 2097152},          // 3e6: 2^21 (2097152) is nearer than 2^22
        {3145728.0, 1, 4194304},                // exactly between 2^21 and 2^22: the larger
        {1000, 30, 131072},                     // small frames use the smallest chunk
        {1e12, 1, 16777216},                    // large ones the largest
        {5000000, 0, 4194304},                  // no frame rate: the default
        {std::nan(""), 30, 4194304},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VideoReadChunkSize(c.dataRate, c.frameRate), c.chunk) << c.dataRate << " / " << c.frameRate;
}

TEST(VideoMediaTime, CompositionMultiplierFollowsTheRateWithHysteresis)
{
    struct Case
    {
        float rate;
        int32_t from, to;
    };
    // The sign of the rate is ignored. A multiplier is kept up to twice its value, so 8.0 stays at
    // 4 while 8.5 moves to 8. On a change the nearest power of two wins and a tie goes up, as 3.0
    // gives 4 and 12 gives 16. At 2.1 the 4 is kept although 2 is nearer, which avoids flipping
    // back and forth.
    const Case cases[] = {
        {1.5f, 1, 1}, {2.0f, 1, 1}, {2.5f, 1, 2}, {3.0f, 1, 4}, {-2.0f, 1, 1}, {0.0f, 1, 1},
        {0.5f, 4, 1}, {2.1f, 4, 4}, {8.0f, 4, 4}, {8.5f, 4, 8}, {-12.0f, 4, 16},
        {1e12f, 1, kMaxCompositionRateMultiplier},    // never past 2^30
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompositionRateMultiplierFor(c.rate, c.from), c.to) << c.rate << " from " << c.from;
}
