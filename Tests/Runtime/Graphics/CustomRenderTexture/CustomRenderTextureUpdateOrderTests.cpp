// Update order by dependencies (stable, repeats kept together, cycles placed last in list order)
// and the faces or slices an update draws into.
#include <gtest/gtest.h>

#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureUpdateOrder.h"

namespace orvan::test
{
inline namespace crt_update_order_tests
{
using crt::TextureShape;

TEST(CustomRenderTextureUpdateOrder, PlacesEachTextureAfterWhatItReadsKeepingListOrderOtherwise)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> list;
        // Maps a texture to the textures it reads: {3, {2}} means that 3 has to come after 2.
        crt::TextureDependencies dependsOn;
        std::vector<int32_t> order;
        bool cycle;
    };
    // In {5, 4, 9} with 5 reading 9, texture 4 is the first one free to go, then 9, which releases
    // 5. A texture reading itself or one outside the list is not held back and sets no cycle flag.
    const Case cases[] = {
        {"no dependencies", {3, 1, 2}, {}, {3, 1, 2}, false},
        {"chain listed backwards", {3, 2, 1}, {{3, {2}}, {2, {1}}}, {1, 2, 3}, false},
        {"independent ones keep their place", {5, 4, 9}, {{5, {9}}}, {4, 9, 5}, false},
        {"repeated requests stay together", {2, 1, 2, 1}, {{2, {1}}}, {1, 1, 2, 2}, false},
        {"dependency outside the list", {2}, {{2, {7}}}, {2}, false},
        {"reading itself", {4}, {{4, {4}}}, {4}, false},
        {"cycle after the rest", {1, 2, 3}, {{1, {2}}, {2, {1}}}, {3, 1, 2}, true},
    };
    for (const Case& c : cases)
    {
        const crt::UpdateOrder result = crt::OrderByDependencies(c.list, c.dependsOn);
        EXPECT_EQ(result.order, c.order) << c.what;
        EXPECT_EQ(result.hadCycle, c.cycle) << c.what;
    }
}

TEST(CustomRenderTextureUpdateOrder, UpdatesMaskedFacesCoveredSlicesOrTheOneTarget)
{
    struct Case
    {
        const char* what;
        crt::UpdateTargetInput input;
        std::vector<int32_t> targets;
    };
    // The inputs are positional: shape, face mask, slice count, whether the range is in pixels,
    // whether there are zones, and the two ends of the range. Mask 0x21 has bits 0 and 5 set. With
    // 8 slices, 0.25 to 0.75 becomes 2 to 6 with the end excluded, so slices 2 to 5.
    const Case cases[] = {
        {"2D", {TextureShape::k2D, 0, 1, false, false, 0, 0}, {0}},
        {"cube mask 0x21", {TextureShape::kCube, 0x21, 1, false, false, 0, 0}, {0, 5}},
        {"cube mask 0", {TextureShape::kCube, 0, 1, false, false, 0, 0}, {}},
        {"3D without zones", {TextureShape::k3D, 0, 4, false, false, 0, 0}, {0, 1, 2, 3}},
        {"3D normalised middle half", {TextureShape::k3D, 0, 8, false, true, 0.25f, 0.75f}, {2, 3, 4, 5}},
        {"3D pixel slices clamped", {TextureShape::k3D, 0, 4, true, true, -2.0f, 2.0f}, {0, 1}},
        {"3D empty range", {TextureShape::k3D, 0, 4, true, true, 6.0f, 7.0f}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crt::UpdateTargets(c.input), c.targets) << c.what;
    // Initialisation takes no face mask and covers all six faces; a 3D texture with no slices has
    // no targets.
    EXPECT_EQ(crt::InitializationTargets(TextureShape::kCube, 1).size(), 6u);
    EXPECT_TRUE(crt::InitializationTargets(TextureShape::k3D, 0).empty());
}
} // namespace crt_update_order_tests
} // namespace orvan::test
