// The texture-sheet kernels: every combination of time mode, layout and curve kinds against the
// one-particle reference, the examples the rules pin, the sheet's edges (rows out of the grid, huge
// and negative frames, positions that would reach 1), the walk in whole groups and the stored
// sprite list.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "Runtime/ParticleSystem/Kernels/TextureSheetKernels.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/Rendering/ParticleSheetPropertyNames.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/Shaders/PropertyNameRegistryScope.h"
#include "Tests/Support/StoredObject.h"

namespace texture_sheet_tests
{
using orvan::test::kParticleGuard;
using orvan::test::ParticleTestBuffer;

// A seed whose random-row value is exactly 1.0 (all 23 bits set).
constexpr uint32_t kSeedOfLastRandomRow = 148879u;

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 differ, and a NaN equals
// an identical NaN.
uint32_t Bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// The curve set up so that its group kind is the one asked for, with values in [low, high].
void SetKind(MinMaxCurve& curve, CurveEvalKind kind, float low, float high)
{
    // Constant, CurvePolynomial and CurveGeneric use only the high value; low matters to the two
    // kinds that pick between a pair.
    switch (kind)
    {
        case CurveEvalKind::Constant: MinMaxCurveReset(curve, kMinMaxStateConstant, high); break;
        case CurveEvalKind::TwoConstants:
            MinMaxCurveReset(curve, kMinMaxStateTwoConstants, high);
            curve.minScalar = low;
            break;
        case CurveEvalKind::CurvePolynomial: MinMaxCurveReset(curve, kMinMaxStateCurve, high); break;
        case CurveEvalKind::TwoCurvesPolynomial:
        {
            MinMaxCurveReset(curve, kMinMaxStateTwoCurves, high);
            AnimationCurve falling;
            // Keys are stored relative to the curve's scalar, which is high here, so low is
            // divided by it: 0.2 / 0.9999 scaled by 0.9999 gives 0.2 again. High must therefore
            // not be zero.
            falling.AddKey(Keyframe(0.0f, low / high));
            falling.AddKey(Keyframe(1.0f, 0.1f));
            MinMaxCurveGetOrCreateMinCurve(curve)->curve = falling;
            // Replacing the curve's keys does not by itself update the polynomial bit, so it is
            // refreshed after the assignment; otherwise the kind chosen later could rest on the
            // previous curve.
            MinMaxCurveRefreshPolynomialBit(curve);
            break;
        }
        case CurveEvalKind::CurveGeneric:
        {
            MinMaxCurveReset(curve, kMinMaxStateCurve, high);
            // Five keys make four segments, enough for the curve to be evaluated as the generic
            // kind and not as a polynomial.
            AnimationCurve wavy;
            for (const auto& [t, v] : {std::pair{0.0f, 0.1f}, {0.2f, 1.0f}, {0.45f, 0.3f}, {0.7f, 0.9f}, {1.0f, 0.6f}})
                wavy.AddKey(Keyframe(t, v));
            MinMaxCurveGetOrCreateCurve(curve)->curve = wavy;
            MinMaxCurveRefreshPolynomialBit(curve);
            break;
        }
    }
}

// Particles spread over ages, speeds, lifetimes and seeds.
void FillVaried(ParticleTestBuffer& particles)
{
    for (size_t i = 0; i < particles.Count(); ++i)
    {
        // 37 and 101 share no factor, so the ages do not repeat within the first 101 particles.
        // They run from 0 to 100 inclusive: particle 0 is newborn and particle 30 (1110 % 101 =
        // 100) is at the end of its life.
        particles->lifePercent[i] = float((i * 37) % 101);
        particles->startLifetimeReciprocal[i] = 1.0f / (0.5f + 0.25f * float(i % 7));
        // The periods 5, 3 and 4 mix the components differently for each particle. Particle 0
        // rests, while particle 14 has 1.2 and -1.4 in velocity and 0.4 in moduleVelocity, so
        // speeds fall on both sides of a range such as 0.25 to 1.5.
        particles->velocity.x[i] = 0.3f * float(i % 5);
        particles->velocity.y[i] = -0.7f * float(i % 3);
        particles->moduleVelocity.z[i] = 0.2f * float(i % 4);
    }
    // This index needs a buffer of at least four particles.
    particles->randomSeed[3] = kSeedOfLastRandomRow;
    // Padding comes after the fields are written, because the update works on whole groups and
    // also processes the slots behind the last particle.
    particles.Pad();
}

// The tests change one shared module step by step, so settings made for one example still hold for
// the next within the same test. Each test starts from a fresh module, because googletest builds a
// new fixture for it.
class TextureSheetKernelTest : public testing::Test
{
protected:
    // One particle of a 1 s life at the given age in seconds.
    float PositionAt(float seconds, size_t count = 1)
    {
        ParticleTestBuffer particles(count);
        particles->lifePercent[0] = seconds * 100.0f;
        particles.Pad();
        // Eight slots hold two groups of four, so count may be at most 8. The filler -1 lies
        // outside the valid positions and would reveal a slot that was not written.
        std::vector<float> frames(8, -1.0f);
        TextureSheetUpdate(module, *particles, frames.data());
        // Each pinned example is thereby checked twice: here against the one-particle reference
        // and in the caller against the expected number.
        EXPECT_EQ(Bits(frames[0]), Bits(TextureSheetPositionReference(module, *particles, 0)));
        return frames[0];
    }

    UVModule module{kMemParticles};
};

TEST_F(TextureSheetKernelTest, EveryCombinationGivesTheReferenceBitsForEveryParticle)
{
    const int layouts[] = {0, 1, 2, 3}; // whole sheet, sprite list, single fixed row, single random row
    std::set<std::tuple<int, int, int, int>> combinations;
    const CurveEvalKind kinds[] = {CurveEvalKind::Constant, CurveEvalKind::TwoConstants, CurveEvalKind::TwoCurvesPolynomial,
        CurveEvalKind::CurvePolynomial, CurveEvalKind::CurveGeneric};
    // 37 is nine groups of four and one particle more, so the last group is only partly filled.
    ParticleTestBuffer particles(37);
    FillVaried(particles);
    for (int timeMode = 0; timeMode < 3; ++timeMode)
        for (int layout : layouts)
            for (CurveEvalKind frameKind : kinds)
                for (CurveEvalKind startKind : kinds)
                {
                    SCOPED_TRACE(testing::Message() << "mode " << timeMode << " layout " << layout << " frame " << int(frameKind)
                                                    << " start " << int(startKind));
                    UVModule m(kMemParticles);
                    m.enabled = true;
                    m.timeMode = timeMode;
                    m.mode = layout == 1 ? kAnimationSprites : kAnimationGrid;
                    m.animationType = layout >= 2 ? kAnimationSingleRow : kAnimationWholeSheet;
                    m.randomRow = layout == 3;
                    m.tilesX = 5;
                    m.tilesY = 3;
                    m.rowIndex = 1;
                    m.cycles = 2.0f;
                    m.fps = 12.0f;
                    m.speedRange = Vector2f(0.25f, 1.5f);
                    // With two cycles the frame part reaches 1.9998 and the start frame adds up to
                    // 0.6, so the sum passes 1 and the wrap is exercised as well.
                    SetKind(m.frameOverTime, frameKind, 0.2f, 0.9999f);
                    SetKind(m.startFrame, startKind, 0.1f, 0.6f);
                    const TextureSheetSelection selection = SelectTextureSheetKernel(m);
                    ASSERT_EQ(selection.startKind, startKind);
                    // Only the lifetime mode reads the frame-over-time curve, so its kind is
                    // asserted in that mode alone.
                    if (timeMode == 0)
                    {
                        ASSERT_EQ(selection.frameKind, frameKind);
                    }
                    // Fixed and random rows count as one layout, and the frame kind is dropped
                    // where the mode ignores it. That leaves 3 layouts x 5 x 5 = 75 for the
                    // lifetime mode and 3 x 5 = 15 for each of the other two, 105 in all.
                    combinations.insert({timeMode, layout == 3 ? 2 : layout, timeMode == 0 ? int(frameKind) : -1, int(startKind)});
                    // 37 rounded up to whole groups of four is 40; a shorter array would be
                    // written past its end.
                    std::vector<float> frames(40, -1.0f);
                    TextureSheetUpdate(m, *particles, frames.data());
                    for (size_t i = 0; i < particles.Count(); ++i)
                    {
                        ASSERT_EQ(Bits(frames[i]), Bits(TextureSheetPositionReference(m, *particles, i))) << "particle " << i;
                        ASSERT_GE(frames[i], 0.0f);
                        // Strictly below 1, since on this 5 x 3 sheet a position of 1 would floor
                        // to frame 15, one past the last frame 14.
                        ASSERT_LT(frames[i], 1.0f);
                    }
                }
    EXPECT_EQ(combinations.size(), 105u);
    EXPECT_EQ(TextureSheetKernelLoopCount(), 70u);
}

TEST_F(TextureSheetKernelTest, ThePinnedExamplesLandOnTheirFrames)
{
    module.enabled = true;
    // Lifetime with the default ramp to 0.9999: newborn 0, the end of life the last frame.
    EXPECT_EQ(PositionAt(0.0f), 0.0f);
    EXPECT_EQ(PositionAt(1.0f), 0.9999f);
    module.cycles = 2.0f;
    // Two cycles give 2 x 0.9999 = 1.9998, of which the fraction is kept. The subtraction loses
    // low bits, hence the tolerance.
    EXPECT_NEAR(PositionAt(1.0f), 0.9998f, 1e-6f);

    // Frame rate: fps 30 on 4 x 4, 1 s: f = 1.875.
    module.cycles = 1.0f;
    module.timeMode = kAnimationTimeFPS;
    module.fps = 30.0f;
    module.tilesX = module.tilesY = 4;
    // 30 / 16 is exact in binary, so the wrapped value can be compared without a tolerance.
    EXPECT_EQ(PositionAt(1.0f), 0.875f);
    EXPECT_EQ(int(std::floor(0.875f * 16.0f)), 14);

    // Single row of 4 x 4 at fps 16: the row's four frames once a second, row 2 at p = 0.5.
    module.animationType = kAnimationSingleRow;
    module.randomRow = false;
    module.rowIndex = 2;
    module.fps = 16.0f;
    // Row 2 plus half a row, divided by four rows: 2.5 / 4 = 0.625, which is frame 10, the third
    // frame of the third row.
    EXPECT_EQ(PositionAt(0.5f), 0.625f);
    EXPECT_EQ(int(std::floor(0.625f * 16.0f)), 10);
    // Rows outside the grid are limited to it.
    module.rowIndex = 7;
    // Row 7 is limited to row 3, which starts at 3 / 4.
    EXPECT_EQ(PositionAt(0.0f), 0.75f);
    module.rowIndex = -2;
    EXPECT_EQ(PositionAt(0.0f), 0.0f);

    // The sprite list's rate divides by the grid's frames too: 8 sprites on 1 x 1 at fps 2.
    module.mode = kAnimationSprites;
    module.tilesX = module.tilesY = 1;
    module.fps = 2.0f;
    // The rate is fps over tilesX x tilesY, here 2 / 1; the number of sprites does not enter into
    // it.
    EXPECT_EQ(BuildTextureSheetSettings(module).rate, 2.0f);

    // Speed: at or below "x" frac(sf), at or above "y" the last frame.
    UVModule speed(kMemParticles);
    speed.enabled = true;
    speed.timeMode = kAnimationTimeSpeed;
    speed.speedRange = Vector2f(1.0f, 2.0f);
    ParticleTestBuffer particles(3);
    particles->velocity.x[0] = 0.5f;
    particles->velocity.x[1] = 3.0f;
    // Comparisons with NaN are false, so a NaN speed can slip past a clamp; it must end at
    // position 0 and not reach the output.
    particles->velocity.x[2] = std::numeric_limits<float>::quiet_NaN();
    particles.Pad();
    std::vector<float> frames(4, -1.0f);
    TextureSheetUpdate(speed, *particles, frames.data());
    EXPECT_EQ(frames[0], 0.0f);
    // This pattern is 17 steps of 2^-24 below 1, about 0.999999: still inside the last frame.
    EXPECT_EQ(Bits(frames[1]), 0x3F7FFFEFu);
    EXPECT_EQ(frames[2], 0.0f);
}

TEST_F(TextureSheetKernelTest, TheFixedRowIsTheIndexItselfOnEveryGrid)
{
    // On 5 x 5 the row height rounds below 1/5: a round trip through it would show row k − 1.
    module.enabled = true;
    module.animationType = kAnimationSingleRow;
    module.randomRow = false;
    // Both constants are 0.5, so whichever mix the random value picks, the particle stands in the
    // middle of its row. Row 2 of 5 gives 2.5 / 5 = 0.5, well away from the edges where rounding
    // could move it to a neighbour.
    MinMaxCurveReset(module.frameOverTime, kMinMaxStateTwoConstants, 0.5f);
    module.frameOverTime.minScalar = 0.5f; // a loop, not the shared value
    for (int tiles : {4, 5, 7, 10})
        for (int row = 0; row < tiles; ++row)
        {
            SCOPED_TRACE(testing::Message() << tiles << " x " << tiles << " row " << row);
            module.tilesX = module.tilesY = tiles;
            module.rowIndex = row;
            const float position = PositionAt(0.3f);
            // The position becomes a frame index, and the integer division by the frames per row
            // turns that into the row: 0.5 x 25 floors to 12, and 12 / 5 is 2.
            EXPECT_EQ(int(std::floor(position * float(tiles * tiles))) / tiles, row);
        }
}

TEST_F(TextureSheetKernelTest, FramesOffTheSheetWrapOrStopAtItsEdges)
{
    module.enabled = true;
    // With the frame part at zero, the position is the start frame alone after wrapping, x -
    // floor(x): -0.25 + 1 = 0.75.
    MinMaxCurveReset(module.frameOverTime, kMinMaxStateConstant, 0.0f);
    const struct
    {
        float startFrame;
        float expected;
    } cases[] = {
        {-0.25f, 0.75f},
        {16777216.0f, 0.0f},   // 2^24 has no fractional part
        {-16777216.0f, 0.0f},
        {3.0e9f, 0.0f},        // past 2^31: still a true floor
        {-1e-9f, kLastSheetPosition}, // 1 − 1e-9 rounds to 1.0: kept below the last frame's end
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.startFrame);
        // Only the scalar is changed here, which relies on the curve being in its constant state.
        module.startFrame.scalar = c.startFrame;
        module.animationType = kAnimationWholeSheet;
        EXPECT_EQ(Bits(PositionAt(0.5f)), Bits(c.expected));
        // The same through a loop (two constants) rather than the shared value.
        MinMaxCurveReset(module.startFrame, kMinMaxStateTwoConstants, c.startFrame);
        // Equal bounds make the result independent of the particle's random value.
        module.startFrame.minScalar = c.startFrame;
        EXPECT_EQ(Bits(PositionAt(0.5f)), Bits(c.expected));
        // Back to a constant, so that the next case's scalar takes effect and the random-row check
        // after the loop starts from frame 0.
        MinMaxCurveReset(module.startFrame, kMinMaxStateConstant, 0.0f);
    }
    // A random row value of exactly 1.0 gives the last row.
    module.animationType = kAnimationSingleRow;
    module.randomRow = true;
    module.tilesX = module.tilesY = 4;
    ParticleTestBuffer particles(1);
    particles->randomSeed[0] = kSeedOfLastRandomRow;
    particles.Pad();
    // The seed is checked first: if the random function changed, the row check below could pass
    // without ever meeting the value 1.0.
    EXPECT_EQ(ParticleRandomReference(kSeedOfLastRandomRow, kUVRandomRowOffset, 0), 1.0f);
    std::vector<float> frames(4, -1.0f);
    TextureSheetUpdate(module, *particles, frames.data());
    // 1.0 x 4 rows would be row 4, one past the grid; it is limited to row 3, whose start is 0.75.
    EXPECT_EQ(frames[0], 0.75f);

    // A grid whose frame count does not fit 32 bits keeps a finite rate.
    module.timeMode = kAnimationTimeFPS;
    module.fps = 100000.0f;
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits, and dividing by that would give an
    // infinite rate. The true rate is about 2.3e-5.
    module.tilesX = module.tilesY = 65536;
    const float rate = BuildTextureSheetSettings(module).rate;
    EXPECT_TRUE(std::isfinite(rate));
    EXPECT_GT(rate, 0.0f);
}

TEST_F(TextureSheetKernelTest, TheWalkWritesWholeGroupsAndAllocatesNothing)
{
    for (bool uniform : {true, false})
    {
        SCOPED_TRACE(uniform);
        module.enabled = true;
        if (uniform)
            MinMaxCurveReset(module.frameOverTime, kMinMaxStateConstant, 0.5f);
        else
            SetKind(module.frameOverTime, CurveEvalKind::CurveGeneric, 0.0f, 1.0f);
        // Confirms that the two passes really take different paths: one value shared by all
        // particles, then a loop over the groups.
        ASSERT_EQ(SelectTextureSheetKernel(module).uniform, uniform);
        ParticleTestBuffer five(5);
        std::vector<float> frames(12, kParticleGuard);
        // The counter is created after the buffers, so their own allocations stay out of the
        // count.
        orvan::test::AllocationCounter counter;
        TextureSheetUpdate(module, *five, frames.data());
        EXPECT_EQ(counter.Allocations(), 0);
        // Five particles fill two groups of four, so eight slots are written. Callers must size
        // the output to a multiple of four; the third group must keep its guard values.
        for (size_t i = 0; i < 8; ++i)
            EXPECT_NE(frames[i], kParticleGuard) << i;
        for (size_t i = 8; i < 12; ++i)
            EXPECT_EQ(frames[i], kParticleGuard) << i;
        ParticleTestBuffer none(0);
        // With no particles not even one group is written, so the guard at the start of the third
        // group survives.
        TextureSheetUpdate(module, *none, frames.data() + 8);
        EXPECT_EQ(frames[8], kParticleGuard);
    }
}

TEST_F(TextureSheetKernelTest, SpeedAndFrameRateModesIgnoreTheFrameOverTimeCurve)
{
    ParticleTestBuffer particles(9);
    FillVaried(particles);
    for (int timeMode : {kAnimationTimeSpeed, kAnimationTimeFPS})
    {
        module.timeMode = timeMode;
        std::vector<float> before(12), after(12);
        MinMaxCurveReset(module.frameOverTime, kMinMaxStateConstant, 0.1f);
        TextureSheetUpdate(module, *particles, before.data());
        SetKind(module.frameOverTime, CurveEvalKind::CurveGeneric, 0.0f, 0.7f);
        TextureSheetUpdate(module, *particles, after.data());
        // All twelve slots are compared, including the three behind the ninth particle.
        EXPECT_EQ(before, after);
    }
}

TEST(ParticleSheetPropertyNames, TheThreeNamesAreRegisteredAtStartUp)
{
    // Until the registry starts the handles wait at -1; its start resolves the requests made
    // during static initialisation, in their order.
    std::optional<PropertyNameRegistryScope> registry;
    // The registry may already be running in this process. The order of registration is only
    // checked when this test starts it; the optional then keeps it alive until the names have been
    // looked up at the end.
    if (ParticleSheetMainTexName().index == -1)
    {
        EXPECT_EQ(ParticleSheetEnableExternalAlphaName().index, -1);
        registry.emplace();
        EXPECT_LT(ParticleSheetMainTexName().index, ParticleSheetAlphaTexName().index);
        EXPECT_LT(ParticleSheetAlphaTexName().index, ParticleSheetEnableExternalAlphaName().index);
    }
    EXPECT_STREQ(GetFastPropertyNameString(ParticleSheetMainTexName()), "_MainTex");
    EXPECT_STREQ(GetFastPropertyNameString(ParticleSheetAlphaTexName()), "_AlphaTex");
    EXPECT_STREQ(GetFastPropertyNameString(ParticleSheetEnableExternalAlphaName()), "_EnableExternalAlpha");
}

TEST(UVModuleSprites, TheSpriteListIsAVectorOfSpriteDataAndABadCountFailsTheRead)
{
    UVModule module(kMemParticles);
    const TypeTree tree = orvan::test::DescribedTypeTree("UVModule", [&](TypeTreeBuilderTransfer& t) { module.Transfer(t); });
    std::vector<std::string> path;
    bool inSprites = false;
    for (const TypeTreeNode& node : tree.m_Nodes)
    {
        // Nodes of level 1 are the module's own fields. The flag turns on at the sprite list,
        // stays on through its deeper nodes and turns off at the next field, so the path holds
        // exactly that subtree.
        if (node.m_Level == 1)
            inSprites = std::string(tree.GetFieldName(node)) == "sprites";
        if (inSprites)
            path.push_back(std::string(tree.GetFieldName(node)) + ":" + tree.GetTypeName(node));
    }
    EXPECT_EQ(path, (std::vector<std::string>{"sprites:vector", "Array:Array", "size:int", "data:SpriteData", "sprite:PPtr<Object>",
                        "m_FileID:int", "m_PathID:SInt64"}));

    // An empty list round-trips; a count larger than the bytes left fails instead of growing.
    module.sprites.clear();
    orvan::test::MemoryWriteTransfer writer;
    module.Transfer(static_cast<StreamWriteTransfer&>(writer));
    UVModule read(kMemParticles);
    {
        orvan::test::MemoryReadTransfer reader(writer.Bytes());
        read.Transfer(static_cast<StreamReadTransfer&>(reader));
        EXPECT_FALSE(reader.HadError());
        EXPECT_TRUE(read.sprites.empty());
    }
    std::vector<uint8_t> bytes = writer.Bytes();
    // The count sits after "randomRow" (padded) and before "flipU" and "flipV".
    const size_t countAt = bytes.size() - 12;
    // At 12 bytes for each element this count would claim about 3.2 GB from a stream of a few
    // bytes.
    int32_t huge = 1 << 28;
    std::memcpy(bytes.data() + countAt, &huge, 4);
    orvan::test::LogCapture log;
    orvan::test::MemoryReadTransfer reader(bytes);
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    EXPECT_TRUE(reader.HadError());
    // The check is on growth, not on an exact size: the failed read may leave one element at most,
    // never the claimed number.
    EXPECT_LT(read.sprites.size(), 2u);
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_NE(log.Messages()[0].find("is corrupted"), std::string::npos);
}

TEST(UVModuleSprites, AConvertingReadOfElementsWithoutASpriteLeavesThemReferringToNothing)
{
    for (bool withSprite : {true, false})
    {
        SCOPED_TRACE(withSprite);
        std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("UVModule");
        orvan::test::AddContainerNode(nodes, 1, "vector", "sprites");
        // The elements sit at level 3, below the vector and its array, and their own fields follow
        // at level 4.
        orvan::test::AddValueNode(nodes, 3, "SpriteData", "data", -1);
        if (withSprite)
        {
            orvan::test::AddValueNode(nodes, 4, "PPtr<Object>", "sprite", 12);
            orvan::test::AddValueNode(nodes, 5, "int", "m_FileID", 4);
            orvan::test::AddValueNode(nodes, 5, "SInt64", "m_PathID", 8);
        }
        else
            orvan::test::AddValueNode(nodes, 4, "int", "weight", 4);
        orvan::test::FinishTree(nodes);
        orvan::test::SerializedByteWriter out(false);
        out.WriteInt32(2);
        for (int i = 0; i < 2; ++i)
        {
            // With a sprite, this is the file ID and the path ID follows, 12 bytes in all; without
            // one, it is the unrelated weight and the element ends after four bytes.
            out.WriteInt32(0);
            if (withSprite)
                out.WriteInt64(0);
        }
        orvan::test::StoredObject object(nodes, out.Bytes());
        UVModule module(kMemParticles);
        module.sprites.clear();
        // The old reference 42 must not survive: an element whose stored form has no sprite has to
        // end up as 0, not keep what the list held before.
        module.sprites.push_back(42);
        orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { module.Transfer(t); }, "UVModule");
        EXPECT_EQ(std::vector<int32_t>(module.sprites.begin(), module.sprites.end()), (std::vector<int32_t>{0, 0}));
    }
}
}
