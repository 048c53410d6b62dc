// The proxy-volume grid: resolutions by density (clamped, nearest power of two, ties to the
// larger) and by custom values (at least 1, capped at 32), sampling bounds whose outermost sample
// lands on the volume's faces, the sample order and the texel groups' places.
#include "Runtime/Cameras/LightProbeProxyVolumeGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(LightProbeProxyVolumeGridTest, ResolutionsFollowTheDensityTheCustomValuesAndTheCap)
{
    struct Case
    {
        float size;
        float density;
        uint32_t expected;
    };
    const int32_t noCustom[3] = {0, 0, 0};
    // 10 x 0.5 = 5 is nearer 4; 10 x 0.6 = 6 is as near 4 as 8 and goes to 8; density 0 acts as 0.01, 5 as 1.
    for (const Case& c : {Case{10, 0.5f, 4}, Case{10, 0.6f, 8}, Case{100, 0.0f, 1}, Case{300, 0.0f, 4}, Case{10, 5.0f, 8}, Case{3, 1.0f, 4},
             Case{0, 1.0f, 1}, Case{40, 1.0f, 32}, Case{100, 1.0f, 128}})
    {
        const ProxyVolumeResolution r = ComputeProxyVolumeResolution(Vector3f(c.size, c.size, c.size), 0, noCustom, c.density);
        EXPECT_EQ(r.x, c.expected) << c.size << " at " << c.density;
        EXPECT_EQ(r.z, c.expected);
    }
    EXPECT_EQ(CapProxyVolumeResolution(ComputeProxyVolumeResolution(Vector3f(100, 1, 1), 0, noCustom, 1.0f)).x, 32u);
    const int32_t custom[3] = {100, 0, -3};
    const ProxyVolumeResolution r = ComputeProxyVolumeResolution(Vector3f(1, 1, 1), 1, custom, 1.0f);
    EXPECT_EQ(r, (ProxyVolumeResolution{100, 1, 1}));
    EXPECT_EQ(CapProxyVolumeResolution(r), (ProxyVolumeResolution{32, 1, 1}));
}

TEST(LightProbeProxyVolumeGridTest, OutermostSamplesLieOnTheFacesAndTexelGroupsSitSideBySide)
{
    const AABB local(Vector3f(1, 0, 0), Vector3f(2, 1, 1));
    const ProxyVolumeResolution resolution{4, 2, 1};
    const AABB sampling = ProxyVolumeSamplingBounds(local, resolution, false);
    EXPECT_FLOAT_EQ(sampling.m_Extent.x, 2.0f * 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(sampling.m_Extent.y, 2.0f);
    EXPECT_FLOAT_EQ(sampling.m_Extent.z, 1.0f);
    EXPECT_EQ(ProxyVolumeSamplingBounds(local, resolution, true), local);

    std::vector<Vector3f> positions;
    ComputeProxyVolumeSamplePositions(sampling, resolution, positions);
    ASSERT_EQ(positions.size(), 8u);
    // x fastest: the first and fourth samples on the x faces, y on its faces, z (one cell) at the centre.
    EXPECT_NEAR(positions[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(positions[3].x, 3.0f, 1e-5f);
    EXPECT_NEAR(positions[1].x, 1.0f / 3.0f, 1e-5f);
    EXPECT_NEAR(positions[0].y, -1.0f, 1e-5f);
    EXPECT_NEAR(positions[4].y, 1.0f, 1e-5f);
    EXPECT_NEAR(positions[7].z, 0.0f, 1e-5f);

    // Rows of 4 x rx texels: the groups of one cell are rx apart, rows follow, then slices.
    EXPECT_EQ(ProxyVolumeTexelIndex(0, 0, 0, 0, resolution), 0u);
    EXPECT_EQ(ProxyVolumeTexelIndex(1, 0, 0, 3, resolution), 13u);
    EXPECT_EQ(ProxyVolumeTexelIndex(2, 1, 0, 1, resolution), 16u + 6u);
    EXPECT_EQ(ProxyVolumeTexelIndex(0, 0, 1, 0, ProxyVolumeResolution{4, 2, 2}), 32u);
}
}
