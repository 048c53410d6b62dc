// Zone arrays and batches: batch limits, pass and swap splits, the whole-texture zone, and the
// wrapped copies of zones that cross an edge.
#include <gtest/gtest.h>

#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureZones.h"

namespace orvan::test
{
inline namespace crt_zone_tests
{
using crt::CustomRenderTextureUpdateZone;
using crt::ZoneArrays;
using crt::ZoneSpace;

// The zone is a square spanning the full depth. The default pass -1 stands for the texture's own
// update pass.
CustomRenderTextureUpdateZone CrtZoneAt(float x, float y, float size, int32_t pass = -1, bool swap = false)
{
    CustomRenderTextureUpdateZone zone;
    zone.center = Vector3f(x, y, 0.5f);
    zone.size = Vector3f(size, size, 1.0f);
    zone.pass = pass;
    zone.needSwap = swap;
    return zone;
}

// Reduces the batches to their zone counts, so a case can state a split as a plain list such as
// {16, 1}.
std::vector<int32_t> CrtBatchCounts(const ZoneArrays& arrays)
{
    std::vector<int32_t> counts;
    for (const crt::ZoneBatch& batch : arrays.batches)
        counts.push_back(batch.count);
    return counts;
}

TEST(CustomRenderTextureZones, SplitsBatchesAtSixteenZonesAPassChangeAndEverySwap)
{
    struct Case
    {
        const char* what;
        std::vector<CustomRenderTextureUpdateZone> zones;
        std::vector<int32_t> counts;
    };
    std::vector<CustomRenderTextureUpdateZone> seventeen(17, CrtZoneAt(0.5f, 0.5f, 0.1f));
    // All three zones use the same pass, so the swap flags alone cause the splits.
    std::vector<CustomRenderTextureUpdateZone> swapping = {CrtZoneAt(0.5f, 0.5f, 0.1f), CrtZoneAt(0.5f, 0.5f, 0.1f, -1, true),
                                                           CrtZoneAt(0.5f, 0.5f, 0.1f, -1, true)};
    // Pass 3 is the texture's own pass, so it shares a batch with -1; pass 1 does not.
    std::vector<CustomRenderTextureUpdateZone> passes = {CrtZoneAt(0.5f, 0.5f, 0.1f, -1), CrtZoneAt(0.5f, 0.5f, 0.1f, 3),
                                                         CrtZoneAt(0.5f, 0.5f, 0.1f, 1), CrtZoneAt(0.5f, 0.5f, 0.1f, 1)};
    const Case cases[] = {
        {"seventeen zones of one pass", seventeen, {16, 1}},
        {"zones asking for a swap", swapping, {1, 1, 1}},
        {"own pass and another pass", passes, {2, 2}},
    };
    for (const Case& c : cases)
    {
        ZoneArrays arrays;
        // The last argument, 3, is the texture's own pass, which -1 is resolved to when
        // neighbouring zones are compared. Wrapping is off, so each zone yields exactly one
        // centre.
        crt::RebuildZones(arrays, c.zones, ZoneSpace::kNormalized, false, {}, 3);
        EXPECT_EQ(CrtBatchCounts(arrays), c.counts) << c.what;
        EXPECT_EQ(arrays.centers.size(), c.zones.size()) << c.what;
        // Ids count through the whole zone list and do not restart with a batch: the lone zone in
        // the second batch of seventeen has id 16.
        EXPECT_EQ(arrays.primitiveIds.back(), float(c.zones.size() - 1)) << c.what;
    }
}

TEST(CustomRenderTextureZones, WithoutZonesOneZoneCoversTheTextureInEitherSpace)
{
    ZoneArrays arrays;
    // Wrapping is on, yet one centre results: the zone runs from 32 - 32 = 0 to 32 + 32 = 64 and
    // so touches the edges without crossing them.
    crt::RebuildZones(arrays, {}, ZoneSpace::kPixel, true, {64, 32, 1}, 0);
    ASSERT_EQ(arrays.centers.size(), 1u);
    EXPECT_EQ(arrays.centers[0], Vector4f(32.0f, 16.0f, 0.5f, 0.0f));
    EXPECT_EQ(arrays.sizesAndRotations[0], Vector4f(64.0f, 32.0f, 1.0f, 0.0f));
    // The same arrays are used again to show that a rebuild replaces the earlier contents;
    // appending would leave two centres.
    crt::RebuildZones(arrays, {}, ZoneSpace::kNormalized, false, {64, 32, 1}, 0);
    ASSERT_EQ(arrays.centers.size(), 1u);
    EXPECT_EQ(arrays.centers[0], Vector4f(0.5f, 0.5f, 0.5f, 0.0f));
    EXPECT_EQ(arrays.sizesAndRotations[0], Vector4f(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(arrays.batches[0].pass, -1);
}

TEST(CustomRenderTextureZones, WrapsZonesThatCrossAnEdgeWithShiftedCopies)
{
    struct Case
    {
        const char* what;
        CustomRenderTextureUpdateZone zone;
        ZoneSpace space;
        std::vector<Vector4f> centers;
    };
    // Half the size is added to the centre: 0.95 + 0.1 = 1.05 passes the right edge, so a copy
    // goes one texture to the left. In the corner case both axes reach -0.05, which gives copies
    // shifted in x, in y and in both, in that order. For the pixel case the test value is 60 / 64
    // + 0.1 = 1.0375, and the copy lies at 60 - 64 = -4.
    const Case cases[] = {
        {"inside", CrtZoneAt(0.5f, 0.5f, 0.2f), ZoneSpace::kNormalized, {{0.5f, 0.5f, 0.5f, 0}}},
        {"right edge", CrtZoneAt(0.95f, 0.5f, 0.2f), ZoneSpace::kNormalized, {{0.95f, 0.5f, 0.5f, 0}, {0.95f - 1.0f, 0.5f, 0.5f, 0}}},
        {"bottom-left corner",
         CrtZoneAt(0.05f, 0.05f, 0.2f),
         ZoneSpace::kNormalized,
         {{0.05f, 0.05f, 0.5f, 0}, {1.05f, 0.05f, 0.5f, 0}, {0.05f, 1.05f, 0.5f, 0}, {1.05f, 1.05f, 0.5f, 0}}},
        // Pixel space: the test is made on the normalised centre, the shift is the texture size.
        {"pixel right edge", CrtZoneAt(60.0f, 32.0f, 0.2f), ZoneSpace::kPixel, {{60.0f, 32.0f, 0.5f, 0}, {60.0f - 64.0f, 32.0f, 0.5f, 0}}},
    };
    for (const Case& c : cases)
    {
        ZoneArrays arrays;
        crt::RebuildZones(arrays, {c.zone}, c.space, true, {64, 64, 1}, 0);
        // Fatal on a mismatch, because the loop below indexes both lists up to the expected size.
        ASSERT_EQ(arrays.centers.size(), c.centers.size()) << c.what;
        for (size_t i = 0; i < c.centers.size(); ++i)
        {
            EXPECT_FLOAT_EQ(arrays.centers[i].x, c.centers[i].x) << c.what << " copy " << i;
            EXPECT_FLOAT_EQ(arrays.centers[i].y, c.centers[i].y) << c.what << " copy " << i;
            // Copies keep the id of the zone they were made from, so the id cannot serve as an
            // index into the arrays once wrapping adds entries.
            EXPECT_EQ(arrays.primitiveIds[i], 0.0f) << c.what << " copy " << i;
        }
    }
}
} // namespace crt_zone_tests
} // namespace orvan::test
