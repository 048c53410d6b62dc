// The measuring stages' shapes: their options and their limits, every sprite of the grid wholly in the view and
// apart from its neighbours while the view has room, every box of the pile clear of the others and of the ground,
// and the median their script logs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/Stages/StageFrameStats.h"
#include "Tools/SampleData/MeasureStages.h"
#include "Tools/SampleData/PileLayout.h"

namespace orvan::sample
{
namespace
{
// Each row is parsed on its own and checked in full, so a flag that switched on another option by
// mistake would fail its row.
TEST(MeasureStageOptions, CountsInsideTheLimitsAreReadAndOthersNameTheLimits)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool read;
        int count;
        bool moving;
        // The flags from here on default to false, so a row lists values only as far as the last
        // flag it sets.
        bool jobs = false;
        bool plain = false;
        bool services = false;
        bool depthView = false;
        bool steady = false;
    };
    // Both spellings, "--count N" and "--count=N", are covered, and both ends of the range: 1 and
    // 100000 pass, 0 and 100001 fail. "12x" must not be read as 12, and the fourteen-digit count
    // is too big for a 32-bit integer, so it must be refused and not wrapped.
    const Case cases[] = {
        {{}, true, kDefaultStageCount, false},
        {{"--count", "1"}, true, 1, false},
        {{"--count=100000", "--moving"}, true, 100000, true},
        {{"--moving", "--count", "250"}, true, 250, true},
        {{"--jobs", "--count=12"}, true, 12, false, true},
        {{"--plain"}, true, kDefaultStageCount, false, false, true},
        {{"--services", "--jobs"}, true, kDefaultStageCount, false, true, false, true},
        {{"--depth-view", "--plain"}, true, kDefaultStageCount, false, false, true, false, true},
        {{"--steady"}, true, kDefaultStageCount, false, false, false, false, false, true},
        {{"--count", "0"}, false, 0, false},
        {{"--count", "100001"}, false, 0, false},
        {{"--count", "-5"}, false, 0, false},
        {{"--count", "12x"}, false, 0, false},
        {{"--count="}, false, 0, false},
        {{"--count"}, false, 0, false},
        {{"--count", "99999999999999"}, false, 0, false},
    };
    for (const Case& each : cases)
    {
        // Fresh for each row, so that a flag set by one row cannot carry over into the next.
        StageOptions options;
        std::string error;
        const std::string label = ::testing::PrintToString(each.arguments);
        ASSERT_EQ(ParseStageOptions(each.arguments, options, error), each.read) << label;
        if (each.read)
        {
            EXPECT_EQ(options.count, each.count) << label;
            EXPECT_EQ(options.moving, each.moving) << label;
            EXPECT_EQ(options.jobs, each.jobs) << label;
            EXPECT_EQ(options.plain, each.plain) << label;
            EXPECT_EQ(options.services, each.services) << label;
            EXPECT_EQ(options.depthView, each.depthView) << label;
            EXPECT_EQ(options.steady, each.steady) << label;
            EXPECT_EQ(error, "") << label;
        }
        else
        {
            // A refused row checks only the message; its count and flags are placeholders.
            EXPECT_NE(error.find("1 to 100000"), std::string::npos) << label << ": " << error;
        }
    }
    StageOptions options;
    std::string error;
    EXPECT_FALSE(ParseStageOptions({"--speed", "2"}, options, error));
    EXPECT_NE(error.find("--speed"), std::string::npos) << error;
}

TEST(MeasureStageLayout, EverySpriteIsWhollyInViewAndApartWhileTheViewHasRoom)
{
    // Half the view in world units: pixels divided by pixels per unit, then halved, since spots
    // are measured from the view's middle.
    const float halfWidth = 0.5f * float(kStageViewWidth) / kStagePixelsPerUnit;
    const float halfHeight = 0.5f * float(kStageViewHeight) / kStagePixelsPerUnit;
    for (int count : {1, 2, 7, 1000, 3000, 10000, kMaxStageCount})
    {
        std::vector<GridSpot> spots;
        for (int i = 0; i < count; ++i)
        {
            const GridSpot spot = SpriteGridSpot(i, count);
            // A sprite is one unit wide, so its centre plus 0.5 is its outer edge. The 1e-4 allows
            // for float rounding.
            ASSERT_LE(std::abs(spot.x) + 0.5f, halfWidth + 1e-4f) << count << " sprites, sprite " << i;
            ASSERT_LE(std::abs(spot.y) + 0.5f, halfHeight + 1e-4f) << count << " sprites, sprite " << i;
            spots.push_back(spot);
        }
        // Up to a few thousand unit sprites fit side by side; no two may share a place at any count.
        const float apart = count <= 3000 ? 1.0f : 1e-3f;
        // Sorting by row and then by x puts the nearest spots next to each other, so one pass over
        // neighbours replaces a test of every pair, which would be slow at the largest count.
        std::sort(spots.begin(), spots.end(), [](const GridSpot& a, const GridSpot& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        for (size_t i = 1; i < spots.size(); ++i)
        {
            // Exact float equality works as the row test only while all spots of a row get an
            // identical y. Within a row the gap is measured along x, and from one row to the next
            // along y.
            const bool sameRow = spots[i].y == spots[i - 1].y;
            const float gap = sameRow ? spots[i].x - spots[i - 1].x : spots[i].y - spots[i - 1].y;
            ASSERT_GE(gap, apart - 1e-4f) << count << " sprites, spot " << i;
        }
    }
}

TEST(MeasureStageLayout, PileBoxesStartClearOfEachOtherAndOfTheGround)
{
    for (int count : {1, 2, 100, 1000})
    {
        const float groundHalf = 0.5f * PileGroundWidth(count);
        for (int i = 0; i < count; ++i)
        {
            const PileSpot a = PileBoxSpot(i, count);
            // The ground's top is at y = 0, and the comparison is strict, so a box resting exactly
            // on it would fail.
            ASSERT_GT(a.y - 0.5f * kPileBoxSize, 0.0f) << count << " boxes, box " << i;
            ASSERT_LE(std::abs(a.x) + 0.5f * kPileBoxSize, groundHalf - kPileGroundMargin + 1e-4f) << count << ", " << i;
            // The count in the loop's condition limits the pair test to small piles: 100 boxes
            // make 4950 pairs, while 1000 would make 499500.
            for (int j = i + 1; j < count && count <= 100; ++j)
            {
                const PileSpot b = PileBoxSpot(j, count);
                // Two upright squares overlap only when their centres are closer than one side on
                // both axes, so boxes that just touch pass.
                const bool overlap = std::abs(a.x - b.x) < kPileBoxSize && std::abs(a.y - b.y) < kPileBoxSize;
                ASSERT_FALSE(overlap) << count << " boxes, " << i << " and " << j;
            }
        }
        // The grid must have a place for every box, though its last row may be part empty.
        EXPECT_EQ(PileRows(count) * PileColumns(count) >= count, true);
    }
}

TEST(StageFrameStatsMedian, OddEvenAndEmptySamples)
{
    struct Case
    {
        std::vector<double> values;
        double median;
    };
    // The samples are given unsorted. An even count takes the mean of the middle two: 4, 1, 3, 2
    // sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. In the last row the slow 50 does not move
    // the median from 1, and no samples give 0.
    const Case cases[] = {{{}, 0.0}, {{4.0}, 4.0}, {{3.0, 1.0, 2.0}, 2.0}, {{4.0, 1.0, 3.0, 2.0}, 2.5}, {{9.0, 1.0, 1.0, 1.0, 50.0}, 1.0}};
    for (const Case& each : cases)
        EXPECT_DOUBLE_EQ(Game::MedianOf(each.values), each.median) << ::testing::PrintToString(each.values);
}
}
}
