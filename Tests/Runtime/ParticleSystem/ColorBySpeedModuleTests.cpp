// The colour-by-speed module: its reset and stored form, the speed mapping, the key-table
// evaluations on four lanes against their one-lane references, the byte arithmetic, the kernel
// choice, the render-time tint and the single-particle form.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/Kernels/ColorBySpeedKernels.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Particles/ParticleTestBuffer.h"
#include "Tests/Support/SerializedFileWriter.h"
#include "Tests/Support/StoredObject.h"

namespace color_by_speed_tests
{
using orvan::test::ParticleTestBuffer;

// Colours are packed with red in the lowest byte and alpha in the highest, so red is 0xFF0000FF
// and blue 0xFFFF0000.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;
// A seed whose colour-by-speed random value is exactly 1.0 (all 23 bits set).
constexpr uint32_t kSeedOfRandomOne = 1564226u;

// Sets colour keys only, at both ends of the range; the alpha keys stay those of a new Gradient.
Gradient TwoKeyGradient(const ColorRGBAf& from, const ColorRGBAf& to, Gradient::Mode mode = Gradient::kModeBlend)
{
    Gradient g;
    const GradientColorKey keys[] = {{from, 0.0f}, {to, 1.0f}};
    g.SetColorKeys(keys, 2);
    g.SetMode(mode);
    return g;
}

// Eight colour and eight alpha keys at distinct times: a 16-entry key table.
Gradient SixteenKeyGradient(Gradient::Mode mode)
{
    Gradient g;
    GradientColorKey colours[8];
    GradientAlphaKey alphas[8];
    for (int i = 0; i < 8; ++i)
    {
        // Colour times are i / 7 and the alpha times below (i + 0.5) / 8.5, for example 0.143
        // against 0.176 for i = 1. No two coincide, so merging them gives sixteen entries and not
        // fewer.
        colours[i] = {ColorRGBAf(float(i) / 7.0f, 1.0f - float(i) / 7.0f, float(i % 3) / 2.0f, 1.0f), float(i) / 7.0f};
        alphas[i] = {float((i * 5) % 8) / 7.0f, (float(i) + 0.5f) / 8.5f};
    }
    g.SetColorKeys(colours, 8);
    g.SetAlphaKeys(alphas, 8);
    g.SetMode(mode);
    return g;
}

// Moving particles: particle i at speed speeds[i] along x, colour colours[i].
void FillMoving(ParticleTestBuffer& particles, const std::vector<float>& speeds, const std::vector<uint32_t>& colours)
{
    for (size_t i = 0; i < speeds.size(); ++i)
    {
        particles->velocity.x[i] = speeds[i];
        // The colour list is repeated over the particles, so it may be shorter than the speeds but
        // must not be empty.
        particles->color[i] = colours[i % colours.size()];
    }
    particles.Pad();
    // Copies the last particle's colour into the rest of its group of four after Pad(): for 5
    // particles, (5 + 3) & ~3 = 8, so lanes 5 to 7. They are written through data() because they
    // lie past the particle count.
    for (size_t i = speeds.size(); i < ((speeds.size() + 3) & ~size_t(3)); ++i)
        particles->color.data()[i] = particles->color[speeds.size() - 1];
}

TEST(ColorBySpeedModule, ResetsToAWhiteGradientOverTheUnitRange)
{
    ColorBySpeedModule module(kMemParticles);
    module.enabled = true;
    // Each field is moved off its default first; otherwise a Reset that does nothing would pass.
    module.range = Vector2f(3.0f, 4.0f);
    MinMaxGradientReset(module.gradient, kMinMaxGradientTwoColors);
    module.Reset();
    EXPECT_FALSE(module.enabled);
    EXPECT_EQ(module.range.x, 0.0f);
    EXPECT_EQ(module.range.y, 1.0f);
    EXPECT_EQ(module.gradient.minMaxState, kMinMaxGradientGradient);
    ASSERT_NE(module.gradient.maxGradient, nullptr);
    // Compares the gradients' contents, not their addresses: the reset module must hold a gradient
    // equal to a newly made one.
    EXPECT_TRUE(*module.gradient.maxGradient == Gradient());
    EXPECT_EQ(module.gradient.maxColor.r, 1.0f);
    EXPECT_EQ(module.gradient.minColor.a, 1.0f);
}

TEST(ColorBySpeedModule, StoredFormEndsWithTheRangeAndEveryKindClampsItToZero)
{
    ColorBySpeedModule module(kMemParticles);
    // The tree is described by the same Transfer that writes and reads the data further down, so a
    // change in field order shows up here.
    const TypeTree tree = orvan::test::DescribedTypeTree("ColorBySpeedModule", [&](TypeTreeBuilderTransfer& t) { module.Transfer(t); });
    std::vector<std::string> names;
    // Level 1 holds the module's direct fields; the parts of the gradient and the range lie deeper
    // and are left out.
    for (const TypeTreeNode& node : tree.m_Nodes)
        if (node.m_Level == 1)
            names.push_back(tree.GetFieldName(node));
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "gradient", "range"}));
    // When the tree ends with the range's children x and y at level 2, the range itself is the
    // third node from the end.
    const TypeTreeNode& range = tree.m_Nodes.back().m_Level == 2 ? tree.m_Nodes[tree.m_Nodes.size() - 3] : tree.m_Nodes.back();
    EXPECT_STREQ(tree.GetFieldName(range), "range");
    EXPECT_STREQ(tree.GetTypeName(range), "Vector2f");
    EXPECT_EQ(range.m_MetaFlag, 0x200000u);
    EXPECT_STREQ(tree.GetFieldName(tree.m_Nodes.back()), "y");
    EXPECT_STREQ(tree.GetTypeName(tree.m_Nodes.back()), "float");

    // A binary write stores the value held, then clamps it; the read clamps again.
    module.enabled = true;
    // The lower bound is negative so that the value held and the clamped one differ: -2 must reach
    // the bytes and 0 must remain in the module.
    module.range = Vector2f(-2.0f, 5.0f);
    *module.gradient.maxGradient = TwoKeyGradient(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    orvan::test::MemoryWriteTransfer writer;
    module.Transfer(static_cast<StreamWriteTransfer&>(writer));
    // Writing changes the module as a side effect: the clamp runs after the value has been stored.
    EXPECT_EQ(module.range.x, 0.0f);
    std::vector<uint8_t> bytes = writer.Bytes();
    float storedX = 0.0f, storedY = 0.0f;
    // The range is the last field, so its two floats are the last eight bytes. They are copied out
    // because the byte vector gives no promise of float alignment at that place.
    std::memcpy(&storedX, bytes.data() + bytes.size() - 8, 4);
    std::memcpy(&storedY, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(storedX, -2.0f);
    EXPECT_EQ(storedY, 5.0f);
    ColorBySpeedModule read(kMemParticles);
    orvan::test::MemoryReadTransfer reader(bytes);
    read.Transfer(static_cast<StreamReadTransfer&>(reader));
    ASSERT_FALSE(reader.HadError());
    // The reader must stop exactly at the end of the data: reading and writing have to agree on
    // every field and on the padding between them.
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.range.x, 0.0f);
    EXPECT_EQ(read.range.y, 5.0f);
    EXPECT_TRUE(*read.gradient.maxGradient == *module.gradient.maxGradient);

    // A converting read of data without "gradient" keeps the gradient and clamps the range.
    std::vector<orvan::test::WrittenTypeTreeNode> nodes = orvan::test::RootNode("ColorBySpeedModule");
    orvan::test::AddValueNode(nodes, 1, "bool", "enabled", 1, 0x4000);
    orvan::test::AddValueNode(nodes, 1, "Vector2f", "range", 8, 0x200000);
    orvan::test::AddValueNode(nodes, 2, "float", "x", 4);
    orvan::test::AddValueNode(nodes, 2, "float", "y", 4);
    orvan::test::FinishTree(nodes);
    orvan::test::SerializedByteWriter out(false);
    out.WriteUInt8(1);
    // Three zero bytes bring the one-byte bool up to four, so that the floats begin at offset 4.
    out.WriteUInt8(0);
    out.WriteUInt8(0);
    out.WriteUInt8(0);
    out.WriteFloat(-1.0f);
    out.WriteFloat(3.0f);
    orvan::test::StoredObject object(nodes, out.Bytes());
    // Starts out with a green gradient, which the read must keep. With the default white one, a
    // read that resets the missing field would go unnoticed.
    ColorBySpeedModule converted(kMemParticles);
    *converted.gradient.maxGradient = TwoKeyGradient(ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 1, 0, 1));
    orvan::test::ReadAs(object, [&](ConvertingReadTransfer& t) { converted.Transfer(t); }, "ColorBySpeedModule");
    EXPECT_TRUE(converted.enabled);
    EXPECT_EQ(converted.range.x, 0.0f);
    EXPECT_EQ(converted.range.y, 3.0f);
    EXPECT_TRUE(*converted.gradient.maxGradient == TwoKeyGradient(ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 1, 0, 1)));
}

TEST(ColorBySpeedKernels, SpeedsMapThroughTheRangeWithTheDegenerateFormKept)
{
    // The range {1, 3} gives scale 0.5 and offset -0.5, so speed 0 lands on -0.5 and is clamped to
    // 0; speed 3 over {0, 1} is clamped to 1. A range of no width is treated as if it were usable
    // instead of dividing by zero. NaN has to end up as 0, since the result is used to look up a
    // gradient key.
    const struct
    {
        Vector2f range;
        float speed;
        float t;
    } cases[] = {
        {{0.0f, 1.0f}, 0.5f, 0.5f},
        {{0.0f, 1.0f}, 3.0f, 1.0f},
        {{2.0f, 2.0f}, 2.25f, 0.5f}, // scale 2, offset −4
        {{0.0f, 0.0f}, 7.0f, 0.0f},
        {{1.0f, 3.0f}, 0.0f, 0.0f},  // at rest: min(max(offset, 0), 1)
        {{0.0f, 5.0f}, 2.5f, 0.5f},
        {{0.0f, 1.0f}, NAN, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        const SpeedScaleOffset m = SpeedRangeToScaleOffset(c.range);
        EXPECT_EQ(MapSpeed(m, c.speed), c.t);
        // All four lanes hold the same speed, so one of them stands for the rest. The comparison
        // is exact: both forms must give the same bits.
        EXPECT_EQ(MapSpeed4(m, Lane4::Broadcast(c.speed))[2], c.t);
    }
    EXPECT_EQ(SpeedRangeToScaleOffset(Vector2f(2.0f, 2.0f)).offset, -4.0f);
    // The argument is the squared speed: 25 gives 5. Zero is worth its own check because forming
    // the root as x × (1 / √x) would give NaN there.
    EXPECT_EQ(ParticleSpeedBlockReference(25.0f), 5.0f);
    EXPECT_EQ(ParticleSpeedBlockReference(0.0f), 0.0f);
}

TEST(ColorBySpeedKernels, FourLaneKeyTablesGiveTheReferenceBitsForEveryLane)
{
    // A fixed seed gives the same probes on each run, so a failure can be repeated.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Gradient gradients[] = {Gradient(), TwoKeyGradient(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 0)),
        SixteenKeyGradient(Gradient::kModeBlend), SixteenKeyGradient(Gradient::kModeFixed),
        TwoKeyGradient(ColorRGBAf(0, 1, 0, 1), ColorRGBAf(1, 0, 1, 1), Gradient::kModeFixed)};
    for (const Gradient& g : gradients)
    {
        OptimizedGradient form;
        g.BuildOptimized(form);
        // Probes are both ends of the range, each key time of the table and 400 random values. The
        // key times matter most, because that is where a lookup can land on the wrong side. Times
        // below 0 are raised to 0: a fixed table keeps its times one step before the keys, so a
        // key at 0 ends up just under it.
        std::vector<float> probes = {0.0f, 1.0f};
        for (int k = 0; k < form.keyCount; ++k)
            probes.push_back(ParticleMax(form.times[k], 0.0f));
        for (int i = 0; i < 400; ++i)
            probes.push_back(unit(random));
        // Groups whose lanes lie far apart and groups of one span both.
        std::shuffle(probes.begin(), probes.end() - 200, random);
        // Only full groups of four are loaded; up to three random values at the end of the list
        // are left out.
        for (size_t i = 0; i + 4 <= probes.size(); i += 4)
        {
            const Lane4 t = Lane4::Load(probes.data() + i);
            // Both evaluations run on each table, whatever mode it was built for, since the
            // two-gradient kernels below do the same.
            const Color4 blend = OptimizedGradientBlend4(form, t);
            const Color4 fixed = OptimizedGradientFixed4(form, t);
            for (int k = 0; k < 4; ++k)
            {
                EXPECT_EQ(blend.c[k], OptimizedGradientBlendReference(form, t[k])) << t[k];
                EXPECT_EQ(fixed.c[k], OptimizedGradientFixedReference(form, t[k])) << t[k];
            }
        }
    }
}

TEST(ColorBySpeedKernels, TwoGradientPairsMixTheReferenceColoursByEachLanesRandomValue)
{
    OptimizedGradient blend, fixed;
    SixteenKeyGradient(Gradient::kModeBlend).BuildOptimized(blend);
    TwoKeyGradient(ColorRGBAf(0, 1, 0, 1), ColorRGBAf(1, 0, 1, 0.25f), Gradient::kModeFixed).BuildOptimized(fixed);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int group = 0; group < 200; ++group)
    {
        Lane4 t, r;
        for (int k = 0; k < 4; ++k)
        {
            t[k] = unit(random);
            // The first group uses exactly 1.0, which the distribution's half-open range is not
            // meant to produce. It is the one value that gives the largest mix factor, 255.
            r[k] = group == 0 ? 1.0f : unit(random);
        }
        // Each template flag says whether the table in the same position is read as fixed. The
        // first call therefore blends the table built for fixed mode, and fb below is the
        // reference for that case.
        const Color4 c[] = {OptimizedGradientPairEvaluate4<false, false>(blend, fixed, t, r),
            OptimizedGradientPairEvaluate4<false, true>(blend, fixed, t, r), OptimizedGradientPairEvaluate4<true, false>(fixed, blend, t, r),
            OptimizedGradientPairEvaluate4<true, true>(fixed, fixed, t, r)};
        for (int k = 0; k < 4; ++k)
        {
            // The factor comes from the lane's own random value, so a kernel that used one value
            // for the whole group would fail here.
            const int F = ColorMixFactor(r[k]);
            const uint32_t b = OptimizedGradientBlendReference(blend, t[k]), f = OptimizedGradientFixedReference(fixed, t[k]),
                           fb = OptimizedGradientBlendReference(fixed, t[k]);
            EXPECT_EQ(c[0].c[k], MixColorBytes(b, fb, F));
            EXPECT_EQ(c[1].c[k], MixColorBytes(b, f, F));
            EXPECT_EQ(c[2].c[k], MixColorBytes(f, b, F));
            EXPECT_EQ(c[3].c[k], MixColorBytes(f, f, F));
        }
    }
}

TEST(ColorBySpeedKernels, BlendInterpolatesTheSpanAndFixedTakesTheKeyAfterAnExactTime)
{
    OptimizedGradient form;
    TwoKeyGradient(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1)).BuildOptimized(form);
    // Four different positions in one call, so each lane has to find its own span: both ends, the
    // middle and a quarter.
    const Color4 c = OptimizedGradientBlend4(form, Lane4{Float4Vector{0.0f, 0.5f, 1.0f, 0.25f}});
    EXPECT_EQ(c.c[0], kRed);
    // f = trunc(0.5 × 255) = 127: 255 + ((−255 × 127 + 128) >> 8) = 129 red, 127 blue.
    EXPECT_EQ(c.c[1], 0xFF7F0080u);
    // The span's f = 255 stops one short; the closing duplicate key at 1.0 then gives the end key.
    EXPECT_EQ(c.c[2], kBlue);
    // f = trunc(0.25 × 255) = 63, so red is 255 + ((-255 × 63 + 128) >> 8) = 192 (0xC0) and blue
    // is (255 × 63 + 128) >> 8 = 63 (0x3F).
    EXPECT_EQ(c.c[3], 0xFF3F00C0u);

    // A hand-built fixed table: a lane exactly on a key time takes the next key.
    OptimizedGradient steps{};
    steps.keyCount = 3;
    const float times[] = {0.25f, 0.5f, 1.0f};
    const uint32_t colours[] = {0xFF000011u, 0xFF000022u, 0xFF000033u};
    for (int k = 0; k < 3; ++k)
    {
        steps.times[k] = times[k];
        steps.colors[k].rgba = colours[k];
    }
    // The entry after the last key gets a time but no colour; its colour is still zero from the
    // initialisation. The lane at 1.0 lies exactly on key 2 and must stay there instead of moving
    // on to this entry.
    steps.times[3] = 1.0f;
    const Color4 f = OptimizedGradientFixed4(steps, Lane4{Float4Vector{0.0f, 0.25f, 0.5f, 1.0f}});
    EXPECT_EQ(f.c[0], colours[0]);
    EXPECT_EQ(f.c[1], colours[1]);
    EXPECT_EQ(f.c[2], colours[2]);
    EXPECT_EQ(f.c[3], colours[2]);
}

TEST(ColorBySpeedKernels, ByteArithmeticRoundsMultipliesAndMixesAsSpecified)
{
    // Every pair: the block multiply is round(c × g / 255); the single form (c × (g + 1)) >> 8.
    for (uint32_t c = 0; c < 256; ++c)
        for (uint32_t g = 0; g < 256; ++g)
        {
            // Only the lowest byte of both colours is in use, so an equal result also shows that
            // nothing spills into the other three channels.
            const uint32_t expected = uint32_t(std::lround(double(c * g) / 255.0));
            ASSERT_EQ(MultiplyColorRounded(c, g), expected) << c << " " << g;
            ASSERT_EQ(MultiplyColorSingle(c, g), (c * (g + 1)) >> 8);
            // An example of the one step between the two forms is 1 × 254: the first gives
            // round(0.996) = 1, the second 255 >> 8 = 0.
            // EveryKernelMatchesTheSingleParticleFormWithinTwoPerChannel counts on this bound.
            ASSERT_LE(int(MultiplyColorRounded(c, g)) - int(MultiplyColorSingle(c, g)), 1);
        }
    // White times white must stay white in both forms, or an untinted particle would darken a
    // little.
    EXPECT_EQ(MultiplyColorRounded(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(MultiplyColorSingle(0xFFFFFFFFu, 0xFFFFFFFFu), 0xFFFFFFFFu);
    // Checks the seed constant itself, which a later test relies on to reach the mix factor 255
    // through a whole update.
    EXPECT_EQ(ParticleRandomReference(kSeedOfRandomOne, kColorBySpeedRandomOffset, 0), 1.0f);
    EXPECT_EQ(ColorMixFactor(1.0f), 255);
    // The factor is cut off, not rounded: 0.999 × 255 = 254.7 gives 254, so 255 is reached only
    // very close to 1.
    EXPECT_EQ(ColorMixFactor(0.999f), 254);
    // 0 → 255 with F = 255 stops one short.
    EXPECT_EQ(MixColorBytes(0x00000000u, 0xFFFFFFFFu, 255), 0xFEFEFEFEu);
    // The same holds on the way down: 255 + ((-255 × 255 + 128) >> 8) = 255 - 254 = 1.
    EXPECT_EQ(MixColorBytes(0xFFFFFFFFu, 0x00000000u, 255), 0x01010101u);
    // Equal colours have a difference of 0, and (0 + 128) >> 8 is 0, so the factor does not
    // matter.
    EXPECT_EQ(MixColorBytes(0x10203040u, 0x10203040u, 99), 0x10203040u);
}

TEST(ColorBySpeedKernels, TheKernelFollowsTheStateAndTheGradientModes)
{
    // With a single gradient only the maximum's mode counts; the first two rows give the minimum
    // the opposite mode to make that visible. Plain colours and the random-time state use the
    // generic kernel whatever the modes say.
    const struct
    {
        uint16_t state;
        Gradient::Mode minMode, maxMode;
        ColorBySpeedKernel kernel;
    } cases[] = {
        {kMinMaxGradientGradient, Gradient::kModeFixed, Gradient::kModeBlend, ColorBySpeedKernel::GradientBlend},
        {kMinMaxGradientGradient, Gradient::kModeBlend, Gradient::kModeFixed, ColorBySpeedKernel::GradientFixed},
        {kMinMaxGradientTwoGradients, Gradient::kModeBlend, Gradient::kModeBlend, ColorBySpeedKernel::TwoGradientsBlendBlend},
        {kMinMaxGradientTwoGradients, Gradient::kModeBlend, Gradient::kModeFixed, ColorBySpeedKernel::TwoGradientsBlendFixed},
        {kMinMaxGradientTwoGradients, Gradient::kModeFixed, Gradient::kModeBlend, ColorBySpeedKernel::TwoGradientsFixedBlend},
        {kMinMaxGradientTwoGradients, Gradient::kModeFixed, Gradient::kModeFixed, ColorBySpeedKernel::TwoGradientsFixedFixed},
        {kMinMaxGradientColor, Gradient::kModeFixed, Gradient::kModeFixed, ColorBySpeedKernel::Generic},
        {kMinMaxGradientTwoColors, Gradient::kModeBlend, Gradient::kModeBlend, ColorBySpeedKernel::Generic},
        {kMinMaxGradientRandomTime, Gradient::kModeFixed, Gradient::kModeFixed, ColorBySpeedKernel::Generic},
    };
    for (const auto& c : cases)
    {
        ColorBySpeedModule module(kMemParticles);
        MinMaxGradientReset(module.gradient, c.state);
        MinMaxGradientGetOrCreateMaxGradient(module.gradient)->SetMode(c.maxMode);
        // The minimum gradient is set up for the two-gradient state only, so minMode has no effect
        // in the other rows.
        if (c.state == kMinMaxGradientTwoGradients)
        {
            MinMaxGradientGetOrCreateMinGradient(module.gradient)->SetMode(c.minMode);
        }
        EXPECT_EQ(SelectColorBySpeedKernel(module.gradient), c.kernel) << int(c.state);
    }
}

TEST(ColorBySpeedModule, UpdateTintsSlowParticlesRedAndFastOnesBlueInWholeGroups)
{
    ColorBySpeedModule module(kMemParticles);
    module.enabled = true;
    // The five speeds 0, 9, 2.5, 5 and 1 map to t = 0, 1 (clamped), 0.5, 1 and 0.2.
    module.range = Vector2f(0.0f, 5.0f);
    *module.gradient.maxGradient = TwoKeyGradient(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    ParticleTestBuffer particles(5);
    FillMoving(particles, {0.0f, 9.0f, 2.5f, 5.0f, 1.0f}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0x80FFFFFFu, 0xFF808080u});
    // Twelve entries for five particles: the update works in place on whole groups, so it needs
    // eight, and the last four keep a marker value that shows any write beyond them.
    std::vector<uint32_t> colours(12, 0xDEADBEEFu);
    for (size_t i = 0; i < 8; ++i)
        colours[i] = particles->color.data()[i];
    orvan::test::AllocationCounter counter;
    ColorBySpeedModuleUpdate(module, *particles, colours.data());
    EXPECT_EQ(counter.Allocations(), 0);
    EXPECT_EQ(colours[0], kRed);
    EXPECT_EQ(colours[1], kBlue); // above the range: the gradient's end
    // At t = 0.5 the gradient gives 0xFF7F0080. Multiplied by white at half alpha, its colour
    // bytes stay as they are and alpha becomes 0x80 × 0xFF / 255 = 0x80.
    EXPECT_EQ(colours[2], 0x807F0080u);
    // Lanes 5 to 7 are computed from the padding (copies of particle 4); lane 8 is left alone.
    EXPECT_EQ(colours[5], colours[4]);
    EXPECT_EQ(colours[7], colours[4]);
    EXPECT_EQ(colours[8], 0xDEADBEEFu);

    // Through the render pass: the colour channel is not changed, and a disabled module passes
    // the colours through.
    ParticleSystemModules modules(kMemParticles);
    // Room for eight colours, since the pass handles five particles as two groups of four.
    std::vector<uint32_t> drawn(8, 0u);
    ParticleSystemRenderModulePass(modules, *particles, drawn.data(), false);
    EXPECT_EQ(drawn[1], 0xFFFFFFFFu);
    modules.colorBySpeed.enabled = true;
    modules.colorBySpeed.range = module.range;
    *modules.colorBySpeed.gradient.maxGradient = *module.gradient.maxGradient;
    ParticleSystemRenderModulePass(modules, *particles, drawn.data(), false);
    EXPECT_EQ(std::vector<uint32_t>(drawn.begin(), drawn.begin() + 5), std::vector<uint32_t>(colours.begin(), colours.begin() + 5));
    // The tint goes into the drawn colours alone. If it reached the particle's own colour, it
    // would be applied again with each rendering.
    EXPECT_EQ(particles->color[0], 0xFFFFFFFFu);
}

// The block kernels read key tables in 8 bits and round the multiply; the single form reads the
// gradient in float and multiplies by (g + 1) >> 8: one step each, two at most together.
TEST(ColorBySpeedModule, EveryKernelMatchesTheSingleParticleFormWithinTwoPerChannel)
{
    const uint16_t states[] = {kMinMaxGradientColor, kMinMaxGradientGradient, kMinMaxGradientTwoColors, kMinMaxGradientTwoGradients,
        kMinMaxGradientRandomTime};
    std::vector<float> speeds;
    // Speeds run from 0 to 5.67 over a range of 0.5 to 4.5, so both ends are clamped: the first
    // six (0 to 0.45) map to 0 and those from 4.59 on map to 1.
    for (int i = 0; i < 64; ++i)
        speeds.push_back(float(i) * 0.09f);
    for (uint16_t state : states)
        for (Gradient::Mode mode : {Gradient::kModeBlend, Gradient::kModeFixed})
        {
            SCOPED_TRACE(testing::Message() << "state " << state << " mode " << int(mode));
            ColorBySpeedModule module(kMemParticles);
            module.range = Vector2f(0.5f, 4.5f);
            MinMaxGradientReset(module.gradient, state);
            // Both colours and both gradients are filled for each state, so that one loop body
            // serves all five and each state picks the ones it uses.
            module.gradient.minColor = ColorRGBAf(0.2f, 0.9f, 0.1f, 1.0f);
            module.gradient.maxColor = ColorRGBAf(0.7f, 0.3f, 1.0f, 0.5f);
            *MinMaxGradientGetOrCreateMaxGradient(module.gradient) = SixteenKeyGradient(mode);
            *MinMaxGradientGetOrCreateMinGradient(module.gradient) = TwoKeyGradient(ColorRGBAf(0, 1, 1, 1), ColorRGBAf(1, 1, 0, 0.5f), mode);
            ParticleTestBuffer particles(speeds.size());
            // White and a tint with four different bytes take turns, so swapped channels would
            // show.
            FillMoving(particles, speeds, {0xFFFFFFFFu, 0xC0804020u});
            // Gives one particle the random value 1.0, the end of the mix that ordinary seeds
            // hardly ever reach.
            particles->randomSeed[7] = kSeedOfRandomOne;
            // 64 particles are sixteen whole groups, so this array needs no padding lanes.
            std::vector<uint32_t> colours(particles->color.data(), particles->color.data() + speeds.size());
            ColorBySpeedModuleUpdate(module, *particles, colours.data());
            for (size_t i = 0; i < speeds.size(); ++i)
            {
                // A fixed table's times sit one step before the keys, so a particle exactly on a
                // key (at rest: t = 0) takes the next key there; the gradient itself takes the key.
                if (mode == Gradient::kModeFixed && MapSpeed(SpeedRangeToScaleOffset(module.range), speeds[i]) == 0.0f)
                    continue;
                ScriptParticle p{};
                p.velocity = Vector3f(speeds[i], 0.0f, 0.0f);
                // Both forms derive their random value from the seed, so they agree on states with
                // two colours or gradients only if it is the same.
                p.randomSeed = particles->randomSeed[i];
                ColorRGBA32 single(particles->color[i]);
                ColorBySpeedModuleApplyToParticleColor(module, p, single);
                // The channels are compared one by one, because a small difference in a high byte
                // is a huge one in the packed number.
                for (int shift = 0; shift < 32; shift += 8)
                    EXPECT_LE(std::abs(int((colours[i] >> shift) & 0xFFu) - int((single.rgba >> shift) & 0xFFu)), 2)
                        << "particle " << i << " byte " << shift / 8;
            }
        }
}

TEST(ColorBySpeedModule, TheSingleParticleFormReturnsTheGradientColourAndKeepsWhiteUnchanged)
{
    ColorBySpeedModule module(kMemParticles);
    ScriptParticle p{};
    p.velocity = Vector3f(0.3f, 0.0f, 0.4f); // exact speed 0.5
    // Four different bytes, so that a multiplication touching any channel would be noticed. White
    // leaves each as it is: (c × (255 + 1)) >> 8 = c.
    ColorRGBA32 colour(0x80402010u);
    const ColorRGBA32 white = ColorBySpeedModuleApplyToParticleColor(module, p, colour);
    // The function returns the gradient's colour and tints the argument in place; these are two
    // separate results, and here they differ.
    EXPECT_EQ(white.rgba, 0xFFFFFFFFu);
    EXPECT_EQ(colour.rgba, 0x80402010u);

    *module.gradient.maxGradient = TwoKeyGradient(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    p.moduleVelocity = Vector3f(-0.3f, 0.0f, -0.4f); // the sum is at rest
    // Starting from white makes the tinted colour equal to the gradient's colour, so both results
    // can be compared with the same red, the gradient's start at t = 0.
    colour = ColorRGBA32(0xFFFFFFFFu);
    EXPECT_EQ(ColorBySpeedModuleApplyToParticleColor(module, p, colour).rgba, kRed);
    EXPECT_EQ(colour.rgba, kRed);
}
}
