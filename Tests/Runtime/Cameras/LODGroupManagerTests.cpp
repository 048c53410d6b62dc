/*
 * Drives the LOD group manager from group setup through to the masks a camera gets back. Adding a
 * group turns its levels into one record of distance thresholds and fade markers, and evaluating a
 * camera compares its distance with those thresholds to give a fade mask and a fade value per
 * record. Results sit at the group's record index, and record 0 is reserved, so the first group is
 * read at index 1. Evaluations also take a clock value, because a camera's results are kept for a
 * short time; tests that expect fresh results must move the clock on. Later tests cover moved
 * transforms, the renderer's side of a fade and the process-wide manager fed by the quality
 * settings.
 */
#include "Runtime/Cameras/LODGroupManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Runtime/Cameras/LODGroup.h"
#include "Runtime/Graphics/QualityServices.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Tests/Runtime/Transform/TransformTestObjects.h"
#include "Tests/Support/JobSystemScope.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Short form of one LOD level, so that a table row can list several. Each height becomes the
// threshold worldSize / height: with size 1, a height of 0.25 ends the level at distance 4.
struct LevelSpec
{
    float height;
    float width;
    int32_t renderer;  // 0: no renderer
};

// Exact bit pattern of a float. Fade markers are stored in the same float field as real band
// widths, so they have to be compared as bits and not as numbers.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// Owns one manager and the groups made for it. Groups must go before the manager and the manager
// before the transform system, since each uses the next one.
class LODGroupManagerTest : public orvan::test::TransformObjectTest
{
protected:
    void SetUp() override
    {
        // The manager registers its transform systems when it is made, so the transform system starts first.
        TransformObjectTest::SetUp();
        manager = std::make_unique<LODGroupManager>();
    }
    void TearDown() override
    {
        // A listed group takes itself out of its manager when it is destroyed, so the manager must
        // still be alive here.
        groups.clear();
        manager.reset();
        TransformObjectTest::TearDown();
    }
    // Builds a group from the short level form and adds it to the fixture's manager. Without a
    // transform it gets a new root of its own. The returned reference stays good while more groups
    // are added, because the vector holds pointers and not the groups themselves.
    LODGroup& Group(std::initializer_list<LevelSpec> levels, int32_t fadeMode = kLODFadeModeNone, uint8_t animate = 0,
        Transform* transform = nullptr)
    {
        if (transform == nullptr)
            transform = Root("Group");
        // 4242 is the instance ID that a logged message about this group must carry.
        groups.push_back(std::make_unique<LODGroup>(transform, 4242));
        LODGroup& group = *groups.back();
        for (const LevelSpec& spec : levels)
        {
            LODLevel level;
            level.screenRelativeHeight = spec.height;
            level.fadeTransitionWidth = spec.width;
            if (spec.renderer != 0)
                level.renderers.push_back(spec.renderer);
            group.GetLevels().push_back(level);
        }
        group.SetFadeMode(fadeMode);
        group.SetAnimateCrossFading(animate);
        // The record is worked out from the levels and fade settings when the group is added, so
        // these are filled in first. A test that changes the group later calls RefreshGroup.
        manager->AddGroup(group);
        return group;
    }
    // An orthographic camera whose distance value is exactly d.
    LODCameraResult At(LODGroupManager& m, float d, float deltaTime, double now, int32_t camera = 1)
    {
        // An orthographic camera's distance is twice its orthoSize divided by the bias, so half of
        // d gives d at bias 1: for d = 3 the size is 1.5.
        LODCameraParameters parameters;
        parameters.isOrthographic = true;
        parameters.orthoSize = d * 0.5f;
        return m.EvaluateCamera(camera, parameters, deltaTime, now);
    }

    std::unique_ptr<LODGroupManager> manager;
    // Held by pointer so that a group's address stays fixed while the vector grows; the records
    // point back at their groups.
    std::vector<std::unique_ptr<LODGroup>> groups;
};

// Each row gives the heights and widths of the levels and the record they must produce. A
// threshold is size / height, and a cross-fade band reaches back from it to size / (height + width
// * (previous height - height)), where level 0 takes 1 as its previous height.
TEST_F(LODGroupManagerTest, RecordsHoldThresholdsAndFadeMarkersPerLevel)
{
    struct Case
    {
        const char* what;
        std::vector<LevelSpec> levels;
        int32_t fadeMode;
        uint8_t animate;
        float size;
        std::vector<float> thresholds;
        std::vector<uint32_t> fadeBits;
        float cull;
    };
    // Band of the last SpeedTree level: it ends at 1 / 0.1 = 10 and begins at 1 / (0.1 + 0.5 *
    // 0.15) = 1 / 0.175, about 5.71, so the width is about 4.29.
    const float speedBand = 1.0f / 0.1f - 1.0f / (0.1f + 0.5f * (0.25f - 0.1f));
    // In the cross-fade row, level 0 begins to fade at 1 / (0.5 + 0.2 * 0.5) = 1 / 0.6 and level 1
    // at 1 / (0.25 + 0.1 * 0.25) = 1 / 0.275. The cull threshold equals the threshold of the last
    // level in every row.
    const Case cases[] = {
        {"no fade", {{0.5f, 0.2f, 0}, {0.25f, 0.1f, 0}}, kLODFadeModeNone, 0, 1.0f, {2, 4}, {0, 0}, 4},
        {"cross-fade bands", {{0.5f, 0.2f, 0}, {0.25f, 0.1f, 0}}, kLODFadeModeCrossFade, 0, 1.0f, {2, 4},
            {Bits(2.0f - 1.0f / 0.6f), Bits(4.0f - 1.0f / 0.275f)}, 4},
        {"a band narrower than 1e-5 fades nothing", {{0.5f, 0.0f, 0}}, kLODFadeModeCrossFade, 0, 1.0f, {2}, {0}, 2},
        {"zero world size", {{0.5f, 0.2f, 0}, {0.25f, 0.1f, 0}}, kLODFadeModeCrossFade, 0, 0.0f, {0, 0}, {0, 0}, 0},
        {"animated", {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0, 0}}, kLODFadeModeCrossFade, 1, 1.0f, {2, 4, 10},
            {kLODFadeAnimatedBits, kLODFadeAnimatedFromPreviousBits, kLODFadeAnimatedFromPreviousBits}, 10},
        {"SpeedTree bands, then the last level's band", {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0.5f, 0}}, kLODFadeModeSpeedTree, 0, 1.0f,
            {2, 4, 10}, {kLODFadeSpeedTreeBits, kLODFadeSpeedTreeBits, Bits(speedBand)}, 10},
        {"SpeedTree, animated last level", {{0.5f, 0, 0}, {0.25f, 0, 0}}, kLODFadeModeSpeedTree, 1, 1.0f, {2, 4},
            {kLODFadeSpeedTreeBits, kLODFadeAnimatedBits}, 4},
        // A level without a height never ends instead of dividing by zero.
        {"zero height", {{0.5f, 0, 0}, {0.0f, 0, 0}}, kLODFadeModeNone, 0, 1.0f, {2, FLT_MAX}, {0, 0}, FLT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Transform* t = Root("Sized");
        // The axes differ in size and one is negative, so only a maximum of absolute values gives
        // c.size: for size 1 the scale is (1, -0.5, 0.25).
        t->SetLocalScale(Vector3f(c.size, -c.size * 0.5f, 0.25f * c.size));
        groups.push_back(std::make_unique<LODGroup>(t, 1));
        LODGroup& group = *groups.back();
        for (const LevelSpec& spec : c.levels)
        {
            LODLevel level;
            level.screenRelativeHeight = spec.height;
            level.fadeTransitionWidth = spec.width;
            group.GetLevels().push_back(level);
        }
        group.SetFadeMode(c.fadeMode);
        group.SetAnimateCrossFading(c.animate);
        const uint32_t index = manager->AddGroup(group);
        const LODGroupRecord& record = manager->GetRecord(index);
        EXPECT_EQ(record.worldSize, c.size);  // size 1 times the largest absolute scale
        EXPECT_EQ(record.levelCount, static_cast<int32_t>(c.levels.size()));
        EXPECT_EQ(record.group, &group);
        EXPECT_FLOAT_EQ(record.cullThreshold, c.cull);
        for (size_t i = 0; i < c.levels.size(); ++i)
        {
            EXPECT_FLOAT_EQ(record.thresholds[i], c.thresholds[i]) << i;
            // Zero and patterns with the sign bit set are markers and must match bit for bit.
            // Other values are computed band widths, where a small rounding difference is allowed.
            if (c.fadeBits[i] == 0 || (c.fadeBits[i] & 0x80000000u) != 0)
                EXPECT_EQ(Bits(record.fades[i]), c.fadeBits[i]) << i;
            else
                EXPECT_FLOAT_EQ(record.fades[i], std::bit_cast<float>(c.fadeBits[i])) << i;
        }
    }
}

TEST_F(LODGroupManagerTest, CrossFadingLevelSevenIsRefusedWhenItDrawsSomething)
{
    // The same nine levels run twice, first with nothing to draw in level 7 and then with a
    // renderer there. The record is the same both times; only the second run may log.
    for (int32_t lastRenderer : {0, 77})
    {
        orvan::test::LogCapture log;
        LODGroup& group = Group({{0.9f, 0.1f, 1}, {0.8f, 0.1f, 1}, {0.7f, 0.1f, 1}, {0.6f, 0.1f, 1}, {0.5f, 0.1f, 1}, {0.4f, 0.1f, 1},
                                    {0.3f, 0.1f, 1}, {0.2f, 0.1f, lastRenderer}, {0.1f, 0.1f, 1}},
            kLODFadeModeCrossFade);
        const LODGroupRecord& record = manager->GetRecord(group.GetRecordIndex());
        // Nine levels: the record keeps eight; level 7 keeps its threshold but fades nothing.
        EXPECT_EQ(record.levelCount, 8);
        EXPECT_FLOAT_EQ(record.thresholds[7], 5.0f);
        EXPECT_EQ(Bits(record.fades[7]), 0u);
        // Level 6 still fades: its band is 1 / 0.3 - 1 / (0.3 + 0.1 * 0.1), about 0.11.
        EXPECT_GT(record.fades[6], 0.0f);
        if (lastRenderer == 0)
            EXPECT_EQ(log.Count(), 0u);
        else
        {
            ASSERT_EQ(log.Messages(), std::vector<std::string>{"Cross-fading from LOD7 to Culled is disabled."});
            EXPECT_EQ(log.Entries()[0].instanceID, 4242);
        }
    }
}

TEST_F(LODGroupManagerTest, PoolIndicesAndRecordsComeAndGoWithTheirOwners)
{
    const int32_t first = manager->GetPoolIndex();
    ASSERT_GE(first, 0);
    {
        LODGroupManager second;
        // The fixture's manager is still alive and keeps its pool index, so a second manager must
        // get another one.
        EXPECT_NE(second.GetPoolIndex(), first);
        // Pool indices stay below the data count, which is why the index is compared with it.
        EXPECT_GT(GetLODDataCount(), second.GetPoolIndex());
        EXPECT_EQ(second.GetLODBias(), 1.0f);
        EXPECT_EQ(second.GetMaximumLODLevel(), 0);
        EXPECT_EQ(second.GetCrossFadeDuration(), 0.5f);
    }
    // The freed index is the next one handed out.
    LODGroupManager third;
    const int32_t reused = third.GetPoolIndex();
    EXPECT_NE(reused, first);
    EXPECT_LT(reused, GetLODDataCount());

    // Record 0 is reserved; removing a record moves the last one (and its camera entries) into its place.
    EXPECT_EQ(manager->GetRecordCount(), 1u);
    // The thresholds are 2 for a, 4 for b and 10 for c, and the records are handed out in order as
    // 1, 2 and 3.
    LODGroup& a = Group({{0.5f, 0, 0}});
    LODGroup& b = Group({{0.25f, 0, 0}});
    LODGroup& c = Group({{0.1f, 0, 0}});
    EXPECT_EQ(a.GetRecordIndex(), 1u);
    EXPECT_EQ(c.GetRecordIndex(), 3u);
    const LODCameraResult before = At(*manager, 3.0f, 0.0f, 1.0);
    // Three groups and the reserved record 0 make four entries.
    ASSERT_EQ(before.count, 4u);
    EXPECT_EQ(before.fadeMasks[1], 0);     // a (threshold 2) is culled at 3
    EXPECT_EQ(before.fadeMasks[3], 0x1);   // c (threshold 10) is at level 0
    // Record 1 becomes free and the last record, c's, moves from 3 to 1, while b stays at 2. Any
    // record index read before a removal may therefore be out of date.
    manager->RemoveGroup(a);
    EXPECT_EQ(a.GetRecordIndex(), 0u);
    EXPECT_EQ(a.GetManager(), nullptr);
    EXPECT_EQ(c.GetRecordIndex(), 1u);
    EXPECT_EQ(b.GetRecordIndex(), 2u);
    EXPECT_EQ(manager->GetRecord(1).group, &c);
    const LODCameraState* state = manager->FindCameraState(1);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->fadeMasks.size(), 3u);
    // Slot 1 held a's mask of 0 before the removal. Reading 0x1 here shows that c's mask moved
    // along with its record.
    EXPECT_EQ(state->fadeMasks[1], 0x1);
    // A group destroyed while listed leaves the manager.
    groups.back().reset();
    // Group c was in record 1, so b moves from 2 to 1, which leaves the reserved record and b.
    EXPECT_EQ(manager->GetRecordCount(), 2u);
    EXPECT_EQ(manager->GetRecord(1).group, &b);
    EXPECT_EQ(b.GetRecordIndex(), 1u);
}

// Each row evaluates one group at one distance. Bit n of the mask stands for level n, two set bits
// mean a fade between two levels, and an empty mask means culled.
TEST_F(LODGroupManagerTest, EvaluationSelectsLevelsAndFadesByDistance)
{
    // Thresholds 2, 4, 10 (size 1); bands are given straight in the record through the levels.
    struct Case
    {
        const char* what;
        int32_t fadeMode;
        std::vector<LevelSpec> levels;
        int32_t maximumLevel;
        float distance;
        uint8_t mask;
        float value;
    };
    // Worked rows: at distance 1.9 the cross-fade value is (2 - 1.9) / (1/3) = 0.3, while 1.5 lies
    // before the band's start at about 1.67. SpeedTree level 0 gives (1.5 - 1) / (2 - 1) = 0.5 and
    // level 1 gives (3 - 2) / (4 - 2) = 0.5.
    const Case cases[] = {
        {"level 0", kLODFadeModeNone, {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0, 0}}, 0, 1.0f, 0x1, 0.0f},
        {"level 1", kLODFadeModeNone, {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0, 0}}, 0, 3.0f, 0x2, 0.0f},
        {"at a threshold the next level", kLODFadeModeNone, {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0, 0}}, 0, 2.0f, 0x2, 0.0f},
        {"culled", kLODFadeModeNone, {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0, 0}}, 0, 10.0f, 0x0, 0.0f},
        {"maximum level skips level 0", kLODFadeModeNone, {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0, 0}}, 1, 1.0f, 0x2, 0.0f},
        {"maximum level past the levels culls", kLODFadeModeNone, {{0.5f, 0, 0}}, 1, 1.0f, 0x0, 0.0f},
        // Band of level 0: 2 - 1/0.6 = 1/3; inside it the value is (2 - d) / band.
        {"inside the band", kLODFadeModeCrossFade, {{0.5f, 0.2f, 0}, {0.25f, 0, 0}}, 0, 1.9f, 0x3, 0.1f * 3.0f},
        {"before the band", kLODFadeModeCrossFade, {{0.5f, 0.2f, 0}, {0.25f, 0, 0}}, 0, 1.5f, 0x1, 0.0f},
        // SpeedTree: the position inside the level, from the world size (level 0) or the previous threshold.
        {"SpeedTree level 0", kLODFadeModeSpeedTree, {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0, 0}}, 0, 1.5f, 0x1, 0.5f},
        {"SpeedTree level 1", kLODFadeModeSpeedTree, {{0.5f, 0, 0}, {0.25f, 0, 0}, {0.1f, 0, 0}}, 0, 3.0f, 0x2, 0.5f},
        // A band of no width (level 0 ends at the world size) gives 0, not a division by zero.
        {"SpeedTree band of no width", kLODFadeModeSpeedTree, {{1.0f, 0, 0}, {0.25f, 0, 0}}, 0, 0.5f, 0x1, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A manager per row puts the group at record 1 each time. It also starts without camera
        // state; with a shared manager, the fixed clock of 1.0 would bring back the previous row's
        // results.
        LODGroupManager m;
        m.SetMaximumLODLevel(c.maximumLevel);
        groups.push_back(std::make_unique<LODGroup>(Root("G"), 1));
        LODGroup& group = *groups.back();
        for (const LevelSpec& spec : c.levels)
        {
            LODLevel level;
            level.screenRelativeHeight = spec.height;
            level.fadeTransitionWidth = spec.width;
            group.GetLevels().push_back(level);
        }
        group.SetFadeMode(c.fadeMode);
        m.AddGroup(group);
        const LODCameraResult r = At(m, c.distance, 0.0f, 1.0);
        ASSERT_EQ(r.count, 2u);
        EXPECT_EQ(r.fadeMasks[1], c.mask);
        EXPECT_NEAR(r.fadeValues[1], c.value, 1e-5f);
        // Destroys the group while m still exists, so that it can leave the manager it is listed
        // in.
        groups.pop_back();
    }
}

// The group never moves; only the camera, the bias and the forced mask change. The clock goes up
// by a second per call so that each call evaluates afresh.
TEST_F(LODGroupManagerTest, DistanceFollowsProjectionBiasAndForcedMasks)
{
    LODGroup& group = Group({{0.5f, 0, 0}, {0.25f, 0, 0}});  // thresholds 2, 4
    LODCameraParameters camera;
    camera.isOrthographic = true;
    camera.orthoSize = 0.75f;  // distance 1.5
    EXPECT_EQ(manager->EvaluateCamera(1, camera, 0, 1.0).fadeMasks[1], 0x1);
    // The distance is divided by the bias: 1.5 / 0.5 = 3, which lies past the threshold 2 and
    // selects level 1.
    manager->SetLODBias(0.5f);  // distance 3
    EXPECT_EQ(manager->EvaluateCamera(1, camera, 0, 2.0).fadeMasks[1], 0x2);
    manager->SetLODBias(1.0f);
    camera.isOrthographic = false;
    camera.fieldOfView = 90.0f;  // 2 tan 45 = 2: distance 2 x 1.5
    camera.position = Vector3f(0, 1.5f, 0);
    EXPECT_EQ(manager->EvaluateCamera(1, camera, 0, 3.0).fadeMasks[1], 0x2);
    // The distance is still 3, which would give 0x2 by itself, so the 0x1 can only come from the
    // forced mask.
    manager->SetForcedMask(group.GetRecordIndex(), 0x1);
    EXPECT_EQ(manager->EvaluateCamera(1, camera, 0, 4.0).fadeMasks[1], 0x1);
}

// Follows one camera through a chain of steps in which each result depends on the state left by
// the step before, so the rows can't be reordered. The value is the weight of the lower of the two
// set bits.
TEST_F(LODGroupManagerTest, AnimatedCrossFadesRunOverTheFadeDuration)
{
    // Thresholds 2, 4; each step of 0.125 s moves a fade by a quarter of the 0.5 s duration.
    Group({{0.5f, 0, 0}, {0.25f, 0, 0}}, kLODFadeModeCrossFade, 1);
    struct Step
    {
        float distance;
        float deltaTime;
        uint8_t mask;
        float value;
    };
    // The first fade loses 0.125 / 0.5 = 0.25 per step, so its value goes 1, 0.75, 0.5. With two
    // levels the culled bit is bit 2, so 0x6 is level 1 fading against culled and 0x4 is fully
    // culled.
    const Step steps[] = {
        {1.0f, 0.125f, 0x1, 0.0f},   // level 0, nothing to fade from
        {3.0f, 0.125f, 0x3, 0.75f},  // into level 1 from level 0: the lower level's weight falls from 1
        {3.0f, 0.125f, 0x3, 0.5f},
        {3.0f, 0.0f, 0x2, 0.0f},     // no time step: no animation, the selected level alone
        {1.0f, 0.125f, 0x3, 0.25f},  // back from level 1: level 0's weight rises from 0
        {1.0f, 0.125f, 0x3, 0.5f},
        {1.0f, 0.25f, 0x1, 0.0f},    // reaches 1: level 0 alone
        {3.0f, 0.125f, 0x3, 0.75f},
        {3.0f, 0.5f, 0x2, 0.0f},     // reaches 0: level 1 alone
        {5.0f, 0.125f, 0x6, 0.75f},  // culled from the last level: it fades out towards the culled bit
        {5.0f, 0.5f, 0x4, 0.0f},     // faded out: the culled bit alone
        {5.0f, 0.125f, 0x4, 0.0f},
        {3.0f, 0.125f, 0x6, 0.25f},  // back from culled: level 1 fades in
        {1.0f, 0.125f, 0x1, 0.0f},   // a jump over a level does not animate
    };
    double now = 1.0;
    int i = 0;
    for (const Step& s : steps)
    {
        // The clock moves half a second per step to get past the reuse of camera results. It does
        // not drive the fade, which advances by the step's own deltaTime.
        now += 0.5;
        const LODCameraResult r = At(*manager, s.distance, s.deltaTime, now);
        EXPECT_EQ(r.fadeMasks[1], s.mask) << "step " << i;
        EXPECT_FLOAT_EQ(r.fadeValues[1], s.value) << "step " << i;
        ++i;
    }
}

// Camera results carry the time of their evaluation. That time decides both whether the next call
// reuses them and whether the state is dropped as unused.
TEST_F(LODGroupManagerTest, CameraStatesAreReusedWithinAMillisecondAndDroppedWhenUnused)
{
    Group({{0.5f, 0, 0}, {0.25f, 0, 0}});
    EXPECT_EQ(At(*manager, 1.0f, 0, 0.0).fadeMasks[1], 0x1);  // a new camera evaluates even at start-up
    // 0.0005 s later the camera moved, but the first results come back unchanged.
    EXPECT_EQ(At(*manager, 3.0f, 0, 0.0005).fadeMasks[1], 0x1);
    // 1.5 ms after the evaluation at 0.0, so the new distance of 3 now takes effect.
    EXPECT_EQ(At(*manager, 3.0f, 0, 0.0015).fadeMasks[1], 0x2);
    // A clock that went back evaluates again.
    EXPECT_EQ(At(*manager, 1.0f, 0, 0.001).fadeMasks[1], 0x1);

    At(*manager, 1.0f, 0, 1.0, 2);
    At(*manager, 1.0f, 0, 1.4, 3);
    EXPECT_EQ(manager->GetCameraStateCount(), 3u);
    manager->DropUnusedCameraStates(1.6);  // camera 1 (0.001) and camera 2 (1.0) are older than 0.5 s
    // Camera 3 was evaluated at 1.4, only 0.2 s before the drop, so its state is the one that
    // stays.
    EXPECT_EQ(manager->GetCameraStateCount(), 1u);
    EXPECT_NE(manager->FindCameraState(3), nullptr);
    // Removing a camera that has no state changes nothing.
    manager->RemoveCameraState(99);
    EXPECT_EQ(manager->GetCameraStateCount(), 1u);
    manager->RemoveCameraState(3);
    EXPECT_EQ(manager->GetCameraStateCount(), 0u);
}

TEST_F(LODGroupManagerTest, MovedAndScaledGroupsUpdateTheirRecords)
{
    Transform* t = Root("Moving");
    LODGroup& group = Group({{0.5f, 0.2f, 0}}, kLODFadeModeCrossFade, 0, t);
    group.SetLocalReferencePoint(Vector3f(1, 0, 0));
    // The reference point was changed after the group was added, so the record must be refreshed
    // before it can show it.
    manager->RefreshGroup(group);
    manager->UpdateMovedGroups();
    // This reference is read after each later update. It stays usable because no group is added or
    // removed in between.
    const LODGroupRecord& record = manager->GetRecord(group.GetRecordIndex());
    EXPECT_EQ(record.worldReferencePoint, Vector3f(1, 0, 0));

    t->SetPosition(Vector3f(0, 5, 0));
    manager->UpdateMovedGroups();
    EXPECT_EQ(record.worldReferencePoint, Vector3f(1, 5, 0));
    EXPECT_EQ(record.worldSize, 1.0f);

    // The reference point becomes 1 * 2 = 2 on x plus the position. The size follows the largest
    // absolute scale, 3, so the threshold becomes 3 / 0.5 = 6 and the band 6 - 3 / 0.6 = 1.
    t->SetLocalScale(Vector3f(2, -3, 1));
    manager->UpdateMovedGroups();
    EXPECT_EQ(record.worldReferencePoint, Vector3f(2, 5, 0));
    EXPECT_EQ(record.worldSize, 3.0f);
    EXPECT_FLOAT_EQ(record.thresholds[0], 6.0f);
    EXPECT_FLOAT_EQ(record.fades[0], 6.0f - 3.0f / 0.6f);
}

// Gives every mover its own position, so that a result written to the wrong record would show up
// as another group's x.
TEST_F(LODGroupManagerTest, ManyMovedGroupsUpdateOnTheJobWorkers)
{
    orvan::test::JobSystemScope jobs;
    // Separate roots are separate hierarchies, which the gather spreads over jobs; two groups
    // share the last transform.
    std::vector<LODGroup*> moved;
    for (int i = 0; i < 40; ++i)
        moved.push_back(&Group({{0.5f, 0, 0}}, kLODFadeModeNone, 0, Root("Mover")));
    LODGroup& twin = Group({{0.5f, 0, 0}}, kLODFadeModeNone, 0, moved.back()->GetTransform());
    twin.SetLocalReferencePoint(Vector3f(0, 0, 1));
    manager->RefreshGroup(twin);
    manager->UpdateMovedGroups();
    // The y of 2 makes even the first mover, whose x is 0, change its position.
    for (size_t i = 0; i < moved.size(); ++i)
        moved[i]->GetTransform()->SetPosition(Vector3f(float(i), 2, 0));
    manager->UpdateMovedGroups();
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(manager->GetRecord(moved[i]->GetRecordIndex()).worldReferencePoint, Vector3f(float(i), 2, 0)) << i;
    // Shares the transform of mover 39 and adds its own local offset of 1 on z, so one moved
    // transform has to update two different records.
    EXPECT_EQ(manager->GetRecord(twin.GetRecordIndex()).worldReferencePoint, Vector3f(39, 2, 1));
}

// Covers the weight for a renderer, given the levels it belongs to, the levels now active and the
// fade value. Only x carries the weight; the other three components stay 0.
TEST(ComputeSideBlendWeight, GivesTheRendererSideOfTheFade)
{
    struct Case
    {
        uint8_t renderer, active;
        float value, weight;
    };
    // With one active level the weight is the negated value, but a negative value gives 0. With
    // two, the lower level takes the value and the upper one 1 - value, so 0.7 gives 0.3. The
    // results 0.001, 0.499 and 0.999 show that weights are kept off 0, 0.5 and 1.
    const Case cases[] = {
        {0b01, 0b01, 0.3f, -0.3f},      // one active level
        {0b01, 0b01, -0.2f, 0.0f},
        {0b01, 0b11, 0.0005f, 0.001f},  // clamped into the lower half
        {0b10, 0b11, 0.7f, 0.3f},       // the upper level takes the rest
        {0b01, 0b11, 0.5f, 0.499f},
        {0b01, 0b11, 1.0f, 0.999f},
        {0b11, 0b11, 0.3f, 0.0f},       // a renderer in both levels does not fade
        {0b001, 0b111, 0.3f, 0.0f},     // three active levels
    };
    for (const Case& c : cases)
    {
        const Vector4f w = ComputeSideBlendWeight(c.renderer, c.active, c.value);
        EXPECT_FLOAT_EQ(w.x, c.weight) << int(c.renderer) << " " << int(c.active) << " " << c.value;
        EXPECT_EQ(w.y, 0.0f);
        EXPECT_EQ(w.z, 0.0f);
        EXPECT_EQ(w.w, 0.0f);
    }
}
}

namespace
{
TEST(ProcessLODGroupManager, TakesTheQualityLevelsBiasAndMaximumLevelWhileItExists)
{
    // The process-wide manager may already exist when this test runs. It is destroyed at the end
    // only if it was made here.
    const bool made = GetLODGroupManager() == nullptr;
    if (made)
        CreateLODGroupManager();
    LODGroupManager& manager = *GetLODGroupManager();
    // Kept so that a manager that was already there gets its values back after the hooks have
    // changed them.
    const float bias = manager.GetLODBias();
    const int32_t level = manager.GetMaximumLODLevel();
    const QualityServices& quality = GetQualityServices();
    // The quality hooks are set while the manager exists and are null again once it is destroyed,
    // so callers have to check them first.
    ASSERT_NE(quality.setLODBias, nullptr);
    ASSERT_NE(quality.setMaximumLODLevel, nullptr);
    quality.setLODBias(0.25f);
    quality.setMaximumLODLevel(3);
    EXPECT_EQ(manager.GetLODBias(), 0.25f);
    EXPECT_EQ(manager.GetMaximumLODLevel(), 3);
    manager.SetLODBias(bias);
    manager.SetMaximumLODLevel(level);
    if (!made)
        return;
    DestroyLODGroupManager();
    EXPECT_EQ(GetLODGroupManager(), nullptr);
    EXPECT_EQ(GetQualityServices().setLODBias, nullptr);
    EXPECT_EQ(GetQualityServices().setMaximumLODLevel, nullptr);
}
}
