/*
 * Checks the module slots, which answer null until a module is set, and the overlap test of single
 * boxes against four boxes stored as lanes.
 */
#include "Runtime/Objects/ModuleInterfaces.h"

#include <gtest/gtest.h>

namespace
{
TEST(ModuleInterfaces, SlotsAnswerNullUntilTheirModuleStarts)
{
    EXPECT_EQ(GetAudioModule(), nullptr);
    EXPECT_EQ(GetPhysicsInterface(), nullptr);
    // Only its address is used, as a value to compare; nothing is ever called through the pointer.
    int moduleObject = 0;
    IAudio* audio = reinterpret_cast<IAudio*>(&moduleObject);
    EXPECT_EQ(SetAudioModule(audio), audio);
    EXPECT_EQ(GetAudioModule(), audio);
    // Empties the slot again, as it outlives the test.
    SetAudioModule(nullptr);
    EXPECT_EQ(GetAudioModule(), nullptr);
}

TEST(ModuleInterfaces, SlotsWithoutProviderAlwaysAnswerNull)
{
    EXPECT_EQ(GetXRDevice(), nullptr);
    EXPECT_EQ(GetAssetBundleInterface(), nullptr);
    EXPECT_EQ(GetOptionalCullingInterface(), nullptr);
    EXPECT_EQ(GetRenderingExtensionsInterface(), nullptr);
}

// Four boxes as lanes: centres x, y, z then extents x, y, z.
struct FourBoxes
{
    // A value sits at component * 4 + lane: centre y of lane 2 is at 1 * 4 + 2 = 6.
    float lanes[24];
    void Set(int lane, float cx, float cy, float cz, float ex, float ey, float ez)
    {
        const float values[6] = {cx, cy, cz, ex, ey, ez};
        for (int i = 0; i < 6; ++i)
            lanes[i * 4 + lane] = values[i];
    }
};

TEST(ModuleInterfaces, AnyBoxOverlapsFourBoxes)
{
    FourBoxes four;
    for (int lane = 0; lane < 4; ++lane)
        four.Set(lane, 100.0f * lane, 0, 0, 1, 1, 1);
    struct Case
    {
        float box[6];
        bool overlaps;
    };
    // The lanes are centred at x 0, 100, 200 and 300. Touching counts: a distance of 2 equals the
    // extents 1 + 1.
    const Case cases[] = {
        {{2, 0, 0, 1, 1, 1}, true},        // touching lane 0 exactly on x
        {{2.001f, 0, 0, 1, 1, 1}, false},
        {{301, 1, -1, 0.5f, 0.5f, 0.5f}, true}, // inside lane 3's reach
        {{100, 3, 0, 1, 1, 1}, false},     // apart on y only
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnyBoxOverlapsFourBoxes(four.lanes, c.box, 1), c.overlaps) << c.box[0];
    // With a count of 0 even an overlapping box is not looked at.
    EXPECT_FALSE(AnyBoxOverlapsFourBoxes(four.lanes, cases[0].box, 0));
    // The first box lies between the lanes, so only the second can give the hit.
    float two[12] = {50, 0, 0, 1, 1, 1, 2, 0, 0, 1, 1, 1};
    EXPECT_TRUE(AnyBoxOverlapsFourBoxes(four.lanes, two, 2));
}
}
