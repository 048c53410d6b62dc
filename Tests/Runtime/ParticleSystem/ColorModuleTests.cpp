// The colour-over-lifetime module: key-table kernels per state and mode, exactly rounded products,
// the generic kernel, the single-particle form and damaged key counts.
#include <gtest/gtest.h>

#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Runtime/ParticleSystem/ParticleSystemPasses.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"

namespace color_module_test
{
// Replaces the colour keys and leaves the alpha keys alone. The mode is written on every call, so
// a mode set beforehand does not survive a call that leaves out the last argument.
void SetTwoColorKeys(Gradient& g, const ColorRGBAf& from, const ColorRGBAf& to, int mode = Gradient::kModeBlend)
{
    const GradientColorKey keys[] = {{from, 0.0f}, {to, 1.0f}};
    g.SetColorKeys(keys, 2);
    g.SetMode(mode);
}

// n particles at the given ages (the rest of the block copies the last), seeds 13 + 7919 i.
struct AgedParticles
{
    ParticleBuffer buffer{kMemParticles};

    // Needs at least one age: the tail is filled from entry i - 1, which would wrap around for an
    // empty list.
    explicit AgedParticles(std::initializer_list<float> agesPercent)
    {
        buffer.Reserve(32);
        buffer.Resize(agesPercent.size());
        size_t i = 0;
        for (float a : agesPercent)
            buffer.lifePercent[i++] = a;
        // Runs to the capacity, not the size, through data(), so lanes past the last live particle
        // hold defined ages and seeds when the kernels take particles in groups of four.
        for (size_t k = 0; k < buffer.GetCapacity(); ++k)
        {
            if (k >= i)
                buffer.lifePercent.data()[k] = buffer.lifePercent[i - 1];
            buffer.randomSeed.data()[k] = uint32_t(k * 7919u + 13u);
        }
    }
};

// Rounds n up to a multiple of four so that a whole group fits in the array: 1 gives 4 entries, 5
// gives 8 and 8 stays 8.
std::vector<ColorRGBA32> WhiteColors(size_t n) { return std::vector<ColorRGBA32>((n + 3) & ~size_t(3), ColorRGBA32(0xFFFFFFFFu)); }

ColorRGBA32 Rgba(int r, int g, int b, int a) { return ColorRGBA32(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)); }
}

// The particles start white, so the colour read back is the gradient's own factor. Blend mixes the
// two keys around the age. Fixed takes the key that lies after the age, which is why 50 % already
// gives the blue end key. At exactly 100 % no later key is left and the factor is white.
TEST(ColorModule, OneTableKernelsBlendOrStepOnTheKeyTable)
{
    using namespace color_module_test;
    const ColorRGBAf red(1, 0, 0, 1), blue(0, 0, 1, 1);
    struct Case
    {
        const char* name;
        int mode;
        float agePercent;
        ColorRGBA32 expected;
    } cases[] = {
        // w = 127: red 255 + floor((-255·127 + 128) / 256) = 128, blue floor((255·127 + 128) / 256) = 127.
        {"blend at the middle", Gradient::kModeBlend, 50.0f, Rgba(128, 0, 127, 255)},
        {"blend at birth", Gradient::kModeBlend, 0.0f, Rgba(255, 0, 0, 255)},
        {"blend past the end is white", Gradient::kModeBlend, 101.0f, Rgba(255, 255, 255, 255)},
        {"fixed at the middle", Gradient::kModeFixed, 50.0f, Rgba(0, 0, 255, 255)},
        {"fixed just before the end", Gradient::kModeFixed, 99.9f, Rgba(0, 0, 255, 255)},
        {"fixed at exactly 1 is not tinted", Gradient::kModeFixed, 100.0f, Rgba(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        // A new module for each case keeps the keys and mode of the previous case out. Its
        // gradient state is left at the default, which reads maxGradient.
        ColorModule module(kMemParticles);
        SetTwoColorKeys(*module.gradient.maxGradient, red, blue, c.mode);
        AgedParticles p({c.agePercent});
        std::vector<ColorRGBA32> colors = WhiteColors(1);
        ColorModuleUpdate(module, p.buffer, colors.data());
        EXPECT_EQ(colors[0], c.expected) << c.name << " " << std::hex << colors[0].rgba;
    }
}

// Both keys hold the same colour, so the ages have no influence and the products alone are tested.
// Five particles make one full group of four and one partly filled group.
TEST(ColorModule, ProductsWithTheParticleColourAreExactlyRounded)
{
    using namespace color_module_test;
    ColorModule module(kMemParticles);
    module.gradient.maxGradient->SetMode(Gradient::kModeBlend);
    SetTwoColorKeys(*module.gradient.maxGradient, ColorRGBAf(0.5f, 1, 0, 1), ColorRGBAf(0.5f, 1, 0, 1));
    AgedParticles p({10.0f, 20.0f, 30.0f, 40.0f, 50.0f});
    std::vector<ColorRGBA32> colors = WhiteColors(5);
    for (size_t i = 0; i < 5; ++i)
        colors[i] = Rgba(int(i * 60), 255, 200, 77);
    ColorModuleUpdate(module, p.buffer, colors.data());
    for (size_t i = 0; i < 5; ++i)
    {
        // Integer form of c * 128 / 255 rounded to nearest, where 128 is 0.5 stored as a byte. For
        // i = 1, c is 60: x = 7680 + 128 = 7808, x >> 8 = 30, and (7808 + 30) >> 8 = 30, matching
        // 30.12 rounded.
        const uint32_t x = uint32_t(i * 60) * 128u + 128u;
        EXPECT_EQ(colors[i].r(), (x + (x >> 8)) >> 8) << i;
        EXPECT_EQ(colors[i].g(), 255) << i; // c × 255 rounds back to c
        EXPECT_EQ(colors[i].b(), 0) << i;
        EXPECT_EQ(colors[i].a(), 77) << i;
    }

    // The default white gradient keeps every colour.
    ColorModule white(kMemParticles);
    std::vector<ColorRGBA32> kept = WhiteColors(5);
    for (size_t i = 0; i < 5; ++i)
        kept[i] = Rgba(int(i * 50), 3, 254, 1);
    // The update multiplies in place, so the input has to be copied before the call to have
    // something to compare with.
    const std::vector<ColorRGBA32> before = kept;
    ColorModuleUpdate(white, p.buffer, kept.data());
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(kept[i], before[i]) << i;
}

// Each gradient is one constant colour, black or white, so the grey level shows the blend weight
// directly and neither age nor key mode may change it. The four mode pairs cover gradients that
// differ in mode as well as those that agree.
TEST(ColorModule, TwoGradientsBlendPerParticleByItsOwnStableRandomValue)
{
    using namespace color_module_test;
    const ColorRGBAf black(0, 0, 0, 1), white(1, 1, 1, 1);
    for (int minMode : {Gradient::kModeBlend, Gradient::kModeFixed})
        for (int maxMode : {Gradient::kModeBlend, Gradient::kModeFixed})
        {
            ColorModule module(kMemParticles);
            MinMaxGradientSetState(module.gradient, kMinMaxGradientTwoGradients);
            SetTwoColorKeys(*module.gradient.minGradient, black, black, minMode);
            SetTwoColorKeys(*module.gradient.maxGradient, white, white, maxMode);
            AgedParticles p({5.0f, 25.0f, 45.0f, 65.0f, 85.0f, 95.0f});
            std::vector<ColorRGBA32> colors = WhiteColors(6);
            ColorModuleUpdate(module, p.buffer, colors.data());
            for (size_t i = 0; i < 6; ++i)
            {
                // The weight is cut to a whole number from 0 to 255, not rounded, and depends on
                // the seed and the module's offset but not on the age.
                const int w = int(ParticleRandomReference(p.buffer.randomSeed[i], kColorRandomOffset, 0) * 255.0f);
                // Black plus the weighted difference of 255, with the same floor rounding as the
                // key blend. A weight of 127 gives 32513 >> 8 = 127, while 200 gives 51128 >> 8 =
                // 199, so the grey can fall one below the weight.
                const int grey = (255 * w + 128) >> 8;
                EXPECT_EQ(colors[i], Rgba(grey, grey, grey, 255)) << minMode << maxMode << " " << i;
            }
            // Another frame, older particles: the same choice.
            std::vector<ColorRGBA32> later = WhiteColors(6);
            // Three percent takes the oldest particle from 95 to 98, still short of the end. Past
            // 100 the factor would turn white and the comparison would no longer be about the
            // random choice.
            for (size_t i = 0; i < 6; ++i)
                p.buffer.lifePercent[i] += 3.0f;
            ColorModuleUpdate(module, p.buffer, later.data());
            EXPECT_EQ(later[4], colors[4]);
        }
}

// Expected colours come from calling MinMaxGradientEvaluate4 directly, so this test fixes which
// time and random value the module passes in for each particle. It does not check the evaluation
// itself.
TEST(ColorModule, OtherStatesGoThroughTheParameterEvaluation)
{
    using namespace color_module_test;
    struct Case
    {
        const char* name;
        uint16_t state;
    } cases[] = {{"one colour", kMinMaxGradientColor}, {"two colours", kMinMaxGradientTwoColors}, {"random time", kMinMaxGradientRandomTime}};
    for (const Case& c : cases)
    {
        ColorModule module(kMemParticles);
        MinMaxGradientSetState(module.gradient, c.state);
        // Both colours and the gradient keys are filled in for every case, so one body serves the
        // three states and the state decides which of them count.
        module.gradient.minColor = ColorRGBAf(0, 0.2f, 1, 1);
        module.gradient.maxColor = ColorRGBAf(1, 0.6f, 0, 0.5f);
        SetTwoColorKeys(*module.gradient.maxGradient, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
        AgedParticles p({0.0f, 30.0f, 60.0f, 90.0f, 99.0f});
        std::vector<ColorRGBA32> colors = WhiteColors(5);
        ColorModuleUpdate(module, p.buffer, colors.data());
        for (size_t i = 0; i < 5; ++i)
        {
            const float r = ParticleRandomReference(p.buffer.randomSeed[i], kColorRandomOffset, 0);
            const float t = p.buffer.lifePercent[i] * 0.01f;
            // One particle's time and random value are repeated in the four lanes, so lane 0 holds
            // its result whatever its position in the module's own group of four.
            const float times[4] = {t, t, t, t}, randoms[4] = {r, r, r, r};
            ColorRGBA32 expected[4];
            MinMaxGradientEvaluate4(module.gradient, times, randoms, expected);
            EXPECT_EQ(colors[i], expected[0]) << c.name << " " << i; // times white
        }
    }
}

// Runs the same pass twice on the same particles, first with the module off and then on. The first
// result must be a plain copy of the stored colours.
TEST(ColorModule, TheRenderPassTintsTheCopyOnlyWhenTheModuleIsOn)
{
    using namespace color_module_test;
    ParticleSystemModules modules(kMemParticles);
    SetTwoColorKeys(*modules.color.gradient.maxGradient, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    AgedParticles p({50.0f, 50.0f, 50.0f, 50.0f, 50.0f});
    for (size_t i = 0; i < p.buffer.GetCapacity(); ++i)
        p.buffer.color.data()[i] = 0xFFFFFFFFu;
    // Eight entries hold the five particles rounded up to whole groups of four. The checks read
    // entry 4, the last live particle, which lies in the second group.
    uint32_t out[8] = {};
    ParticleSystemRenderModulePass(modules, p.buffer, out, false);
    EXPECT_EQ(out[4], 0xFFFFFFFFu);
    modules.color.enabled = true;
    ParticleSystemRenderModulePass(modules, p.buffer, out, false);
    EXPECT_EQ(ColorRGBA32(out[4]), Rgba(128, 0, 127, 255));
    EXPECT_EQ(p.buffer.color[4], 0xFFFFFFFFu); // the stored colour stays
}

// The function returns the gradient's factor and also multiplies the colour passed in, so both are
// checked. Half of the two second lifetime remains, which puts the age at 0.5.
TEST(ColorModule, TheSingleParticleFormMultipliesWithoutRounding)
{
    using namespace color_module_test;
    ColorModule module(kMemParticles);
    SetTwoColorKeys(*module.gradient.maxGradient, ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    ScriptParticle record{};
    record.startLifetime = 2.0f;
    record.remainingLifetime = 1.0f;
    ColorRGBA32 color = Rgba(200, 100, 200, 255);
    const ColorRGBA32 m = ColorModuleEvaluateParticle(module, record, color);
    // Blending in float gives 127.5 for red and for blue, and both round up to 128. The key table
    // kernel gives 128 and 127 for the same age, so the two forms may differ by one.
    EXPECT_EQ(m, Rgba(128, 0, 128, 255)); // the gradient evaluated in float, rounded once
    // Each channel is c * (m + 1) >> 8. For red, 200 * 129 = 25800 and the shift gives 100. The
    // added one lets a factor of 255 keep the channel unchanged, and a factor of 0 still gives 0.
    EXPECT_EQ(color, Rgba((200 * 129) >> 8, 0, (200 * 129) >> 8, 255));

    // A start lifetime of zero cannot be divided by. The record must then read as age 0 and give
    // the first key, even though remainingLifetime still holds 1.
    record.startLifetime = 0.0f; // age 0
    ColorRGBA32 atBirth = Rgba(255, 255, 255, 255);
    EXPECT_EQ(ColorModuleEvaluateParticle(module, record, atBirth), Rgba(255, 0, 0, 255));
    EXPECT_EQ(atBirth, Rgba(255, 0, 0, 255));
}

TEST(GradientKeyTable, DamagedKeyCountsReadAsEightAndOneKeyGivesWhite)
{
    Gradient eight;
    GradientColorKey keys[8];
    for (int i = 0; i < 8; ++i)
        keys[i] = {ColorRGBAf(i / 7.0f, 0, 1 - i / 7.0f, 1), i / 7.0f};
    eight.SetColorKeys(keys, 8);
    Gradient damaged = eight;
    // The fields point into the gradient itself, so writing through them stores counts directly
    // instead of going through SetColorKeys.
    const GradientTransfer::Fields fields = GradientTransfer::StoredFields(damaged);
    *fields.numColorKeys = 255;
    *fields.numAlphaKeys = 255;
    for (int i = 2; i < 8; ++i)
        fields.alphaTimes[i] = 65535;

    OptimizedGradient a, b;
    // The reference has true counts of eight and the same alpha times as the damaged copy. If 255
    // reads as eight, both must build the same table.
    Gradient eightAlpha = eight;
    *GradientTransfer::StoredFields(eightAlpha).numAlphaKeys = 8;
    for (int i = 2; i < 8; ++i)
        GradientTransfer::StoredFields(eightAlpha).alphaTimes[i] = 65535;
    GradientKeyTableBuild(eightAlpha, a);
    GradientKeyTableBuild(damaged, b);
    // Stops the test on a mismatch, because the loop below indexes both tables up to a.keyCount.
    // Sixteen is the most that eight colour and eight alpha times can produce.
    ASSERT_EQ(a.keyCount, b.keyCount);
    EXPECT_LE(b.keyCount, 16);
    for (int i = 0; i < a.keyCount; ++i)
    {
        EXPECT_EQ(a.times[i], b.times[i]) << i;
        EXPECT_EQ(a.colors[i], b.colors[i]) << i;
    }
    const float times[4] = {0.0f, 0.3f, 0.7f, 1.0f};
    const GradientColor4 x = GradientEvaluateBlend4(eightAlpha, times), y = GradientEvaluateBlend4(damaged, times);
    const GradientColor4 fx = GradientEvaluateFixed4(eightAlpha, times), fy = GradientEvaluateFixed4(damaged, times);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(x.r[i], y.r[i]) << i;
        EXPECT_EQ(fx.b[i], fy.b[i]) << i;
    }

    // A single stored key of either kind leaves white and opaque whatever the key holds.
    Gradient single;
    const GradientTransfer::Fields one = GradientTransfer::StoredFields(single);
    // A colour that is neither white nor opaque, so a result of 1.0 cannot have come from the
    // stored key.
    one.keys[0] = ColorRGBAf(0.2f, 0.3f, 0.4f, 0.1f);
    *one.numColorKeys = 1;
    *one.numAlphaKeys = 1;
    const GradientColor4 c = GradientEvaluate4(single, times);
    EXPECT_EQ(c.r[1], 1.0f);
    EXPECT_EQ(c.a[2], 1.0f);
}

// The blend kernel finds keys and blends four particles at a time; per particle it must give
// exactly the key table's own blend times the colour, rounded, for every age: before the first
// key, on each key time, between keys, past the end.
TEST(ColorModule, BlendKernelMatchesTheKeyTableBlendPerParticle)
{
    using namespace color_module_test;
    struct Case
    {
        const char* name;
        int colorKeys, alphaKeys;
    } cases[] = {{"two keys", 2, 2}, {"eight keys", 8, 2}, {"sixteen table entries", 8, 8}, {"one key is white", 1, 1}};
    for (const Case& c : cases)
    {
        ColorModule module(kMemParticles);
        Gradient& g = *module.gradient.maxGradient;
        GradientColorKey colorKeys[8];
        GradientAlphaKey alphaKeys[8];
        for (int k = 0; k < 8; ++k)
        {
            // Colour times run from 0.05 to 0.96 and alpha times from 0.02 to 0.937. The two
            // series never meet, so eight of each give sixteen separate table entries, with room
            // before the first key and after the last.
            colorKeys[k] = {ColorRGBAf(float(k % 2), float(k) / 7.0f, 1.0f - float(k % 3) * 0.5f, 1.0f), 0.05f + 0.13f * float(k)};
            alphaKeys[k] = {1.0f - 0.11f * float(k), 0.02f + 0.131f * float(k)};
        }
        g.SetColorKeys(colorKeys, c.colorKeys);
        g.SetAlphaKeys(alphaKeys, c.alphaKeys);
        OptimizedGradient table;
        GradientKeyTableBuild(g, table);

        std::vector<float> ages = {-5.0f, 0.0f, 100.0f, 100.5f, 250.0f};
        for (int k = 0; k < table.keyCount; ++k)
            for (float nudge : {-0.0001f, 0.0f, 0.0001f})
                ages.push_back(table.times[k] * 100.0f + nudge);
        for (int i = 0; i <= 97; ++i)
            ages.push_back(float(i) * 1.031f);
        AgedParticles p({0.0f});
        // The helper starts with a single age and is then grown to the real count. The ages are
        // written one by one below, after the resize.
        p.buffer.Reserve(ages.size() + 4);
        p.buffer.Resize(ages.size());
        std::vector<ColorRGBA32> colors = WhiteColors(ages.size());
        for (size_t i = 0; i < ages.size(); ++i)
        {
            p.buffer.lifePercent[i] = ages[i];
            // Gives neighbouring particles different colours, so a result written to the wrong
            // lane does not match by chance.
            colors[i] = ColorRGBA32(0x80FF40C0u ^ uint32_t(i * 0x01030507u));
        }
        const std::vector<ColorRGBA32> before = colors;
        ColorModuleUpdate(module, p.buffer, colors.data());
        for (size_t i = 0; i < ages.size(); ++i)
        {
            const float a = ages[i] * kAgePercentToTime;
            const float four[4] = {a, a, a, a};
            uint32_t m[4];
            ColorKeyTableBlend4(table, four, m);
            uint32_t expected = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                // Rounded product of two bytes, one channel at a time. For a channel of 192 and a
                // factor of 255, x = 49088, x >> 8 = 191, and (49088 + 191) >> 8 = 192, so a full
                // factor changes nothing.
                const uint32_t x = ((before[i].rgba >> shift) & 0xFFu) * ((m[0] >> shift) & 0xFFu) + 128u;
                expected |= ((x + (x >> 8)) >> 8) << shift;
            }
            ASSERT_EQ(colors[i].rgba, expected) << c.name << " at age " << ages[i];
        }
    }
}
