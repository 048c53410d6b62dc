// The custom data module: stored modes and counts, vector streams from curves (only the first
// count components), colour streams as unclamped floats over every particle.
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Tests/Support/MemoryStreamTransfers.h"

namespace
{
// Lies outside every value the curves and colours below can produce, so finding it means that the
// entry was not written.
constexpr float kUntouched = -7.0f;

// n particles at 50 % age with distinct seeds and both streams filled with kUntouched, up to the
// capacity, so writes past a range show.
struct CustomDataParticles
{
    ParticleBuffer buffer{kMemParticles};

    explicit CustomDataParticles(size_t n)
    {
        // Both streams are switched on before the fill, since the loop writes to their channels up
        // to the capacity.
        buffer.Reserve(16);
        buffer.EnableCustomData(0);
        buffer.EnableCustomData(1);
        buffer.Resize(n);
        for (size_t i = 0; i < buffer.GetCapacity(); ++i)
        {
            buffer.lifePercent.data()[i] = 50.0f;
            buffer.randomSeed.data()[i] = uint32_t(i * 7919u + 3u);
            for (ParticleCustomDataChannel& c : buffer.customData)
                for (ParticleFloatChannel* f : {&c.x, &c.y, &c.z, &c.w})
                    f->data()[i] = kUntouched;
        }
    }
    // Components 0 to 3 stand for x, y, z and w. Reading through data() allows an index past the
    // live count. Neither the stream nor the component is range checked.
    float At(int stream, int component, size_t i)
    {
        ParticleCustomDataChannel& c = buffer.customData[stream];
        ParticleFloatChannel* f[4] = {&c.x, &c.y, &c.z, &c.w};
        return f[component]->data()[i];
    }
};

float ComponentRandom(uint32_t seed, int stream, int component)
{
    // Each component has its own offset: stream 0 uses base + 1 to base + 4 and stream 1 uses base
    // + 5 to base + 8. Colour streams use base - stream, so the two kinds do not share a random
    // value.
    return ParticleSeedRandom(seed, kCustomDataRandomOffsetBase + 1u + 4u * uint32_t(stream) + uint32_t(component));
}
}

// Writes a module to memory and reads it back into a new one. Modes end up within 0 to 2 and
// counts within 1 to 4: a mode of 5 reads as 2 and a count of 0 as 1. The third case shows that
// values in range pass unchanged.
TEST(CustomDataModule, StoredModesAndCountsAreClamped)
{
    struct Case
    {
        int32_t mode, count;
        int32_t readMode, readCount;
    } cases[] = {{5, 0, 2, 1}, {-1, 9, 0, 4}, {1, 2, 1, 2}};
    for (const Case& c : cases)
    {
        CustomDataModule written(kMemParticles);
        written.mode[1] = c.mode;
        written.vectorComponentCount[1] = c.count;
        // The last curve of the last stream carries a recognisable value, so the check on it also
        // shows that the data is still read in step after the out-of-range fields.
        MinMaxCurveReset(written.vector[1][3], kMinMaxStateConstant, 2.5f);
        orvan::test::MemoryWriteTransfer writer;
        written.Transfer(static_cast<StreamWriteTransfer&>(writer));
        CustomDataModule read(kMemParticles);
        orvan::test::MemoryReadTransfer reader(writer.Bytes());
        read.Transfer(static_cast<StreamReadTransfer&>(reader));
        EXPECT_EQ(read.mode[1], c.readMode) << c.mode;
        EXPECT_EQ(read.vectorComponentCount[1], c.readCount) << c.count;
        // Stream 0 was left alone and must not pick up the mode of stream 1.
        EXPECT_EQ(read.mode[0], 0);
        EXPECT_EQ(read.vector[1][3].scalar, 2.5f);
    }
}

TEST(CustomDataModule, VectorModeWritesOnlyTheFirstCountComponentsOfTheRange)
{
    CustomDataParticles p(8);
    CustomDataModule module(kMemParticles);
    module.enabled = true;
    module.mode[0] = kCustomDataVector;
    module.vectorComponentCount[0] = 2;
    MinMaxCurveReset(module.vector[0][0], kMinMaxStateConstant, 3.0f);
    MinMaxCurveReset(module.vector[0][1], kMinMaxStateTwoConstants, 1.0f);
    module.vector[0][1].minScalar = -1.0f;
    // This third curve is set but lies beyond the count of two. If it were evaluated, 9 would
    // appear in z.
    MinMaxCurveReset(module.vector[0][2], kMinMaxStateConstant, 9.0f);
    // The range is half open: particles 4 to 7 are written, and 0 to 3 keep their fill value.
    CustomDataModuleUpdate(module, p.buffer, 4, 8);
    for (size_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        const bool inRange = i >= 4;
        EXPECT_EQ(p.At(0, 0, i), inRange ? 3.0f : kUntouched);
        const float r = ComponentRandom(p.buffer.randomSeed[i], 0, 1);
        // Runs from minScalar -1 to scalar 1, a span of 2, so r = 0.25 gives -0.5.
        EXPECT_FLOAT_EQ(p.At(0, 1, i), inRange ? -1.0f + r * 2.0f : kUntouched);
        EXPECT_EQ(p.At(0, 2, i), kUntouched);
        EXPECT_EQ(p.At(0, 3, i), kUntouched);
        EXPECT_EQ(p.At(1, 0, i), kUntouched) << "stream 1 is in mode 0";
    }
    // Two constants give a particle the same value every update, and components draw apart.
    const float before = p.At(0, 1, 5);
    CustomDataModuleUpdate(module, p.buffer, 4, 8);
    EXPECT_EQ(p.At(0, 1, 5), before);
    EXPECT_NE(ComponentRandom(p.buffer.randomSeed[5], 0, 1), ComponentRandom(p.buffer.randomSeed[5], 0, 2));
}

TEST(CustomDataModule, VectorCurvesFollowTheAge)
{
    CustomDataParticles p(4);
    CustomDataModule module(kMemParticles);
    module.enabled = true;
    module.mode[1] = kCustomDataVector;
    module.vectorComponentCount[1] = 1;
    // The default 0-to-1 ramp times 4: 2 at half age.
    MinMaxCurveReset(module.vector[1][0], kMinMaxStateCurve, 4.0f);
    // One particle is made younger than the rest, so the output has to follow each particle's own
    // age.
    p.buffer.lifePercent[2] = 25.0f;
    CustomDataModuleUpdate(module, p.buffer, 0, 4);
    EXPECT_NEAR(p.At(1, 0, 0), MinMaxCurveEvaluate(module.vector[1][0], 0.5f, 0.0f), 1e-6f);
    EXPECT_NEAR(p.At(1, 0, 2), MinMaxCurveEvaluate(module.vector[1][0], 0.25f, 0.0f), 1e-6f);
    // The ramp rises, so the younger particle must get less. This also rules out a curve that
    // gives the same value everywhere, which the two checks above would accept.
    EXPECT_LT(p.At(1, 0, 2), p.At(1, 0, 0));
}

TEST(CustomDataModule, ColourModeWritesEveryParticleAsUnclampedFloats)
{
    CustomDataParticles p(6);
    CustomDataModule module(kMemParticles);
    module.enabled = true;
    module.mode[1] = kCustomDataColor;
    // Colour mode ignores the component count.
    module.vectorComponentCount[1] = 1;
    MinMaxGradient& color = module.color[1];
    MinMaxGradientReset(color, kMinMaxGradientTwoColors);
    color.minColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
    // A blue of 3 is above what a byte colour can hold, so clamping or packing on the way would
    // show.
    color.maxColor = ColorRGBAf(0.0f, 0.0f, 3.0f, 1.0f);
    // A range of one particle still fills the whole buffer.
    CustomDataModuleUpdate(module, p.buffer, 4, 5);
    for (size_t i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const float r = ParticleSeedRandom(p.buffer.randomSeed[i], kCustomDataRandomOffsetBase - 1u);
        // A blend from minColor to maxColor by r: with r = 0.5, red is 0.5 and blue is 1.5. Green
        // is 0 and alpha is 1 in both colours, so they stay constant.
        EXPECT_FLOAT_EQ(p.At(1, 0, i), 1.0f - r);
        EXPECT_FLOAT_EQ(p.At(1, 1, i), 0.0f);
        EXPECT_FLOAT_EQ(p.At(1, 2, i), 3.0f * r);
        EXPECT_FLOAT_EQ(p.At(1, 3, i), 1.0f);
    }
}

TEST(CustomDataModule, TwoGradientsBlendInFloat)
{
    CustomDataParticles p(4);
    CustomDataModule module(kMemParticles);
    module.enabled = true;
    module.mode[0] = kCustomDataColor;
    MinMaxGradient& color = module.color[0];
    MinMaxGradientReset(color, kMinMaxGradientTwoGradients);
    // Both keys of each gradient have the same colour, so age drops out and the result depends on
    // the random blend alone.
    GradientColorKey red[] = {GradientColorKey{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 0.0f}, GradientColorKey{ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f}};
    GradientColorKey blue[] = {GradientColorKey{ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 0.0f}, GradientColorKey{ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f}};
    color.minGradient->SetColorKeys(red, 2);
    color.maxGradient->SetColorKeys(blue, 2);
    CustomDataModuleUpdate(module, p.buffer, 0, 4);
    for (size_t i = 0; i < 4; ++i)
    {
        const float r = ParticleSeedRandom(p.buffer.randomSeed[i], kCustomDataRandomOffsetBase);
        // The tolerance is far finer than a byte step of 1/255, about 0.004, so a blend done in
        // bytes would not pass in general.
        EXPECT_NEAR(p.At(0, 0, i), 1.0f - r, 1e-6f) << i;
        EXPECT_NEAR(p.At(0, 2, i), r, 1e-6f) << i;
        EXPECT_NEAR(p.At(0, 3, i), 1.0f, 1e-6f) << i;
    }
}
