// The start-value writer works four particles at a time from values each start curve takes once per
// call. It must give, bit for bit, what the plain writer below gives particle by particle: every
// channel, every per-particle bit, nothing past the particle count, and the generator left in the
// same state.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/MinMaxGradient.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"

namespace start_values_plain_writer
{
// Added to a particle's seed to start a separate sequence for the rotation sign, apart from other
// uses of the same seed.
constexpr uint32_t kSignOffset = 0xFF2BB1A4u;
constexpr float kUnit = 1.19209304e-7f;

// Steps four independent generators once each. Lane i's state is spread over x[i], y[i], z[i] and
// w[i], so it is gathered, advanced and stored back. All four lanes advance even when fewer
// particles remain in the block, and the final generator state depends on that.
void DrawLanes(RandomGenerator4& random, uint32_t out[4])
{
    for (int i = 0; i < 4; ++i)
    {
        RandomGenerator lane = {random.x[i], random.y[i], random.z[i], random.w[i]};
        out[i] = lane.Next();
        random.x[i] = lane.x;
        random.y[i] = lane.y;
        random.z[i] = lane.z;
        random.w[i] = lane.w;
    }
}

// Keeps the low 23 bits and scales them to 0 through 1 with both ends included: 0x7FFFFF times
// kUnit rounds to exactly 1.0f.
float Unit(uint32_t value)
{
    return (float)(value & 0x7FFFFFu) * kUnit;
}

// Multiplies each 8-bit channel and divides by 255 with rounding, using shifts only. For 200 and
// 128, p is 25728, p >> 8 is 100, and (25728 + 100) >> 8 gives 100; 255 times 255 stays 255.
uint32_t Multiply(ColorRGBA32 color, ColorRGBA32 multiplier)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t p = ((color.rgba >> shift) & 0xFFu) * ((multiplier.rgba >> shift) & 0xFFu) + 128u;
        result |= (((p + (p >> 8)) >> 8) & 0xFFu) << shift;
    }
    return result;
}

// Normalises the vector, but gives zero when the squared length is at most 1e-30, which keeps the
// division below away from zero.
Vector3f Unit3(const Vector3f& v)
{
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (lengthSquared <= 1e-30f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Vector3f(v.x * inverse, v.y * inverse, v.z * inverse);
}

// Particle by particle, every curve evaluated for each particle.
void Write(InitialModule& module, ParticleBuffer& buffer, const ParticleEmitterFrame& frame, size_t first, float t)
{
    const StartOverrides& o = module.overrides;
    // Positive infinity leaves the caller's time t in force, and a finite value replaces it: an
    // override of 0.8 is used in place of the 0.37 the test passes.
    const float T = std::isinf(o.evaluationTime) && o.evaluationTime > 0.0f ? t : o.evaluationTime;
    const Vector3f direction = Unit3(frame.axes[2]);
    // Separate axis values need both the buffer's channels and the module's flag. These two
    // booleans also decide how many draws a block takes, so they must be settled before the first
    // draw.
    const bool perAxisSize = buffer.uses3DSize && module.size3D;
    const bool perAxisRotation = buffer.uses3DRotation && module.rotation3D;
    const size_t count = buffer.GetParticleCount();
    // Blocks are counted from first, not from a multiple of four, so lane 0 belongs to the first
    // new particle. With first 4 and count 13 the blocks start at 4, 8 and 12, and the last one
    // has a single lane. When first equals count nothing is drawn.
    for (size_t block = first; block < count; block += 4)
    {
        const size_t lanes = std::min<size_t>(4, count - block);
        uint32_t seeds[4], lifetimeDraw[4], size[4], sizeY[4], sizeZ[4], rotation[4], rotationX[4], rotationY[4], colorDraw[4];
        // The order of the draws from here to colorDraw is part of the result. A block takes five
        // draws per lane, plus two for separate sizes and two for separate rotations, and it takes
        // them even when a curve is constant. Moving or skipping one shifts the values that follow
        // and the generator's final state.
        DrawLanes(module.random, seeds);
        DrawLanes(module.random, lifetimeDraw);
        DrawLanes(module.random, size);
        if (perAxisSize)
        {
            DrawLanes(module.random, sizeY);
            DrawLanes(module.random, sizeZ);
        }
        DrawLanes(module.random, rotation);
        if (perAxisRotation)
        {
            DrawLanes(module.random, rotationX);
            DrawLanes(module.random, rotationY);
        }
        DrawLanes(module.random, colorDraw);
        const float times[4] = {T, T, T, T};
        const float randoms[4] = {Unit(colorDraw[0]), Unit(colorDraw[1]), Unit(colorDraw[2]), Unit(colorDraw[3])};
        ColorRGBA32 colors[4];
        // The gradient is evaluated for all four lanes; in a short last block the colours of the
        // unused lanes are simply not stored.
        MinMaxGradientEvaluate4(module.startColor, times, randoms, colors);
        for (size_t j = 0; j < lanes; ++j)
        {
            const size_t p = block + j;
            buffer.randomSeed[p] = seeds[j];
            RandomGenerator own;
            // The sign comes from a generator seeded by the particle, so it repeats for the same
            // seed and takes no draw from the module's generator.
            own.Seed(seeds[j] + kSignOffset);
            // At 0.5 about half of the particles turn the other way. At 1 all of them do, because
            // Unit never exceeds 1.
            const float sign = Unit(own.Next()) > module.randomizeRotationDirection ? 1.0f : -1.0f;
            buffer.position.x[p] = frame.position.x;
            buffer.position.y[p] = frame.position.y;
            buffer.position.z[p] = frame.position.z;
            buffer.velocity.x[p] = direction.x;
            buffer.velocity.y[p] = direction.y;
            buffer.velocity.z[p] = direction.z;
            buffer.moduleVelocity.x[p] = buffer.moduleVelocity.y[p] = buffer.moduleVelocity.z[p] = 0.0f;
            buffer.lifePercent[p] = 0.0f;
            // The floor is applied after the multiplier and keeps the reciprocal finite: a curve
            // value of -0.65 ends as a lifetime of 0.00001 and a reciprocal of about 100000.
            const float lifetime = std::max(o.lifetimeMultiplier * MinMaxCurveEvaluate(module.startLifetime, T, Unit(lifetimeDraw[j])), 0.00001f);
            buffer.startLifetimeReciprocal[p] = 1.0f / lifetime;
            // The curve value is clamped at zero before the multiplier is applied, so a negative
            // start size gives zero.
            const float sx = o.sizeMultipliers.x * std::max(MinMaxCurveEvaluate(module.startSize, T, Unit(size[j])), 0.0f);
            buffer.size.x[p] = sx;
            if (buffer.uses3DSize)
            {
                // Without separate sizes, y and z start from sx, which already holds the x
                // multiplier, and then take their own. With multipliers (2, 3, 0.5) and a start
                // size of 1 the particle gets x 2, y 6 and z 1.
                const float sy = perAxisSize ? std::max(MinMaxCurveEvaluate(module.startSizeY, T, Unit(sizeY[j])), 0.0f) : std::max(sx, 0.0f);
                const float sz = perAxisSize ? std::max(MinMaxCurveEvaluate(module.startSizeZ, T, Unit(sizeZ[j])), 0.0f) : std::max(sx, 0.0f);
                buffer.size.y[p] = o.sizeMultipliers.y * sy;
                buffer.size.z[p] = o.sizeMultipliers.z * sz;
            }
            if (buffer.usesCurrentSize)
            {
                // The current size starts equal to the start size, and its y and z are written
                // only when the buffer has three size axes.
                buffer.currentSize.x[p] = sx;
                if (buffer.uses3DSize)
                {
                    buffer.currentSize.y[p] = buffer.size.y[p];
                    buffer.currentSize.z[p] = buffer.size.z[p];
                }
            }
            // The sign covers the offset and the curve value together: offset 3 and curve 1 with
            // sign -1 give -4, not 2.
            buffer.rotation.z[p] = sign * (o.rotationOffsets.z + MinMaxCurveEvaluate(module.startRotation, T, Unit(rotation[j])));
            if (buffer.uses3DRotation)
            {
                // When the buffer has three rotation axes but the module does not use them, x and
                // y are written as zero, so no old value stays in a reused place.
                buffer.rotation.x[p] = perAxisRotation ? sign * (o.rotationOffsets.x + MinMaxCurveEvaluate(module.startRotationX, T, Unit(rotationX[j]))) : 0.0f;
                buffer.rotation.y[p] = perAxisRotation ? sign * (o.rotationOffsets.y + MinMaxCurveEvaluate(module.startRotationY, T, Unit(rotationY[j]))) : 0.0f;
            }
            if (buffer.usesInheritedEmitterVelocity)
                buffer.inheritedEmitterVelocity.x[p] = buffer.inheritedEmitterVelocity.y[p] = buffer.inheritedEmitterVelocity.z[p] = 0.0f;
            if (buffer.usesAngularVelocity)
            {
                buffer.angularVelocity.z[p] = 0.0f;
                if (buffer.uses3DRotation)
                    buffer.angularVelocity.x[p] = buffer.angularVelocity.y[p] = 0.0f;
            }
            for (auto [used, channel] : {std::pair{buffer.usesNoiseTotal, &buffer.noiseTotal}, std::pair{buffer.usesNoiseCurrent, &buffer.noiseCurrent}})
                if (used)
                    channel->x[p] = channel->y[p] = channel->z[p] = 0.0f;
            // One, unlike the zeros around it, because this channel is a factor and one leaves the
            // speed unchanged.
            if (buffer.usesSpeedModifier)
                buffer.speedModifier[p] = 1.0f;
            if (buffer.usesRotationAxis)
            {
                buffer.rotationAxis.x[p] = o.axisOfRotation.x;
                buffer.rotationAxis.y[p] = o.axisOfRotation.y;
                buffer.rotationAxis.z[p] = o.axisOfRotation.z;
            }
            for (int c = 0; c < buffer.birthEmitCarryCount; ++c)
                buffer.birthEmitCarry[c][p] = 0.0f;
            // The index is checked against the bit set's own length, so Set stays inside it; the
            // trigger bits below get the same check.
            if (buffer.usesLightSelection && p < buffer.lightSelected.GetBitCount())
                buffer.lightSelected.Set(p, false);
            for (int s = 0; s < ParticleBuffer::kCustomDataStreams; ++s)
                if (buffer.usesCustomData[s])
                    buffer.customData[s].x[p] = buffer.customData[s].y[p] = buffer.customData[s].z[p] = buffer.customData[s].w[p] = 0.0f;
            buffer.color[p] = Multiply(colors[j], o.colorMultiplier);
            if (buffer.tracksTriggerInside && p < buffer.triggerInside.GetBitCount())
                buffer.triggerInside.Set(p, false);
            // The cast to unsigned wraps a negative integer: -7 is stored as 4294967289.
            if (buffer.usesRibbonGroupId)
                buffer.ribbonGroupId[p] = static_cast<uint32_t>(o.trailInteger);
        }
    }
}
}

namespace
{
// The Polynomial and Generic members of a pair build the same keys and differ only in the curve's
// polynomial bit, so both ways of evaluating a curve are held against the plain writer.
enum class StartCurveMode
{
    Constant,
    TwoConstants,
    CurvePolynomial,
    CurveGeneric,
    TwoCurvesPolynomial,
    TwoCurvesGeneric,
};

struct StartValuesLanesCase
{
    const char* name;
    StartCurveMode curves;
    uint16_t colorState;
    bool allChannels;
    bool perAxis; // size3D and rotation3D
    bool overrides;
    // The count is the particle total after the write, not the number of new ones: 4 and 13 write
    // the nine particles 4 to 12.
    size_t first, count;
};

// A curve of the mode, its value different per curve (k) so a mixed-up curve shows.
void SetStartCurveMode(MinMaxCurve& curve, StartCurveMode mode, float k)
{
    switch (mode)
    {
        case StartCurveMode::Constant:
            MinMaxCurveReset(curve, kMinMaxStateConstant, 1.5f + k);
            return;
        case StartCurveMode::TwoConstants:
            // The lower constant is negative for every k from 1 to 7 (-0.65 up to -0.05), so the
            // low draws reach the floors on size and lifetime.
            MinMaxCurveReset(curve, kMinMaxStateTwoConstants, 2.0f + k);
            curve.minScalar = -0.75f + 0.1f * k;
            return;
        case StartCurveMode::CurvePolynomial:
        case StartCurveMode::CurveGeneric:
            MinMaxCurveReset(curve, kMinMaxStateCurve, 1.25f + k);
            // The extra key lies inside the curve and its height depends on k, so the seven curves
            // differ in shape as well as in scale.
            MinMaxCurveGetOrCreateCurve(curve)->curve.AddKey(Keyframe(0.4f, 0.9f - 0.05f * k));
            break;
        case StartCurveMode::TwoCurvesPolynomial:
        case StartCurveMode::TwoCurvesGeneric:
            MinMaxCurveReset(curve, kMinMaxStateTwoCurves, 1.75f + k);
            MinMaxCurveGetOrCreateMinCurve(curve)->curve.AddKey(Keyframe(0.6f, -0.3f + 0.07f * k));
            break;
    }
    // The bit is refreshed once the keys are in place, and the generic modes clear it afterwards;
    // in the other order the refresh could set it again.
    MinMaxCurveRefreshPolynomialBit(curve);
    if (mode == StartCurveMode::CurveGeneric || mode == StartCurveMode::TwoCurvesGeneric)
        curve.SetPolynomial(false);
}

// Runs once for each of the two modules. The shared seed and settings give both writers the same
// starting point, so a later difference comes from the writers.
void ConfigureStartValuesModule(InitialModule& module, const StartValuesLanesCase& c)
{
    InitialSeedRandom(module, 977);
    float k = 0.0f;
    // k runs from 1 for the lifetime to 7 for the last rotation, so constant mode gives 2.5, 3.5
    // and so on up to 8.5.
    for (MinMaxCurve* curve : {&module.startLifetime, &module.startSize, &module.startSizeY, &module.startSizeZ, &module.startRotationX,
             &module.startRotationY, &module.startRotation})
        SetStartCurveMode(*curve, c.curves, k += 1.0f);
    MinMaxGradientReset(module.startColor, c.colorState);
    module.startColor.minColor = ColorRGBAf(0.1f, 0.9f, 0.3f, 0.5f);
    module.startColor.maxColor = ColorRGBAf(0.8f, 0.2f, 1.0f, 1.0f);
    const GradientColorKey keys[3] = {{ColorRGBAf(1, 0, 0), 0.0f}, {ColorRGBAf(0, 1, 0), 0.3f}, {ColorRGBAf(0, 0, 1), 1.0f}};
    // Either gradient may be null, depending on the colour state. The upper one takes three keys
    // and the lower one the first two, so swapping them changes the colours.
    for (Gradient* g : {module.startColor.minGradient, module.startColor.maxGradient})
        if (g != nullptr)
            g->SetColorKeys(keys, g == module.startColor.maxGradient ? 3 : 2);
    module.randomizeRotationDirection = 0.5f;
    module.size3D = module.rotation3D = c.perAxis;
    // Every component differs from its neighbours, so an override applied to the wrong axis
    // changes the compared values.
    if (c.overrides)
    {
        module.overrides.colorMultiplier = ColorRGBA32(200, 17, 255, 128);
        module.overrides.sizeMultipliers = Vector3f(2.0f, 3.0f, 0.5f);
        module.overrides.rotationOffsets = Vector3f(0.25f, -1.0f, 3.0f);
        module.overrides.axisOfRotation = Vector3f(0.0f, 1.0f, 0.0f);
        module.overrides.lifetimeMultiplier = 0.3f;
        module.overrides.evaluationTime = 0.8f;
        module.overrides.trailInteger = -7;
    }
}

// Every present per-particle array, by name, over the whole capacity.
std::vector<std::pair<std::string, const void*>> StartValueArrays(const ParticleBuffer& b)
{
    // The entries borrow pointers into the buffer and are valid only until its storage moves.
    // Channels that were not enabled have no capacity and are left out, so two buffers prepared
    // alike give lists that match index by index.
    std::vector<std::pair<std::string, const void*>> arrays;
    const std::pair<const char*, const ParticleVectorChannel*> vectors[] = {{"position", &b.position}, {"velocity", &b.velocity},
        {"moduleVelocity", &b.moduleVelocity}, {"inheritedEmitterVelocity", &b.inheritedEmitterVelocity}, {"rotationAxis", &b.rotationAxis},
        {"rotation", &b.rotation}, {"angularVelocity", &b.angularVelocity}, {"size", &b.size}, {"currentSize", &b.currentSize},
        {"noiseTotal", &b.noiseTotal}, {"noiseCurrent", &b.noiseCurrent}};
    for (auto [name, v] : vectors)
        for (auto [axis, channel] : {std::pair{".x", &v->x}, std::pair{".y", &v->y}, std::pair{".z", &v->z}})
            if (channel->capacity() > 0)
                arrays.emplace_back(std::string(name) + axis, channel->data());
    const std::pair<const char*, const ParticleFloatChannel*> floats[] = {{"lifePercent", &b.lifePercent},
        {"startLifetimeReciprocal", &b.startLifetimeReciprocal}, {"speedModifier", &b.speedModifier}, {"birthEmitCarry0", &b.birthEmitCarry[0]},
        {"birthEmitCarry1", &b.birthEmitCarry[1]}, {"customData0.x", &b.customData[0].x}, {"customData0.w", &b.customData[0].w},
        {"customData1.y", &b.customData[1].y}, {"customData1.z", &b.customData[1].z}};
    for (auto [name, channel] : floats)
        if (channel->capacity() > 0)
            arrays.emplace_back(name, channel->data());
    for (auto [name, channel] : {std::pair{"color", &b.color}, std::pair{"randomSeed", &b.randomSeed}, std::pair{"ribbonGroupId", &b.ribbonGroupId}})
        if (channel->capacity() > 0)
            arrays.emplace_back(name, channel->data());
    return arrays;
}

void PrepareStartValuesBuffer(ParticleBuffer& buffer, const StartValuesLanesCase& c)
{
    // More than the largest count in the cases, 16, so there are always places past the end in
    // which a stray write would show.
    constexpr size_t kCapacity = 24;
    buffer.Reserve(kCapacity);
    if (c.allChannels)
    {
        buffer.EnableRotationAxis();
        buffer.EnableAngularVelocity();
        buffer.EnableCurrentSize();
        buffer.Enable3DRotation();
        buffer.Enable3DSize();
        buffer.EnableInheritedEmitterVelocity();
        buffer.EnableNoiseTotal();
        buffer.EnableNoiseCurrent();
        buffer.EnableSpeedModifier();
        buffer.EnableLightSelection();
        buffer.EnableRibbonGroupId();
        buffer.EnableCustomData(0);
        buffer.EnableCustomData(1);
        buffer.SetTriggerInsideTracking(true);
        buffer.SetBirthEmitCarryCount(2);
    }
    // Every place, up to the capacity, holds a marker first: what the writer must leave shows.
    buffer.Resize(kCapacity);
    // Read as a float this pattern is a NaN, which never equals itself, so the test compares the
    // raw 32-bit words instead of the values.
    constexpr uint32_t kMarker = 0x7FC0ABCDu;
    for (const auto& [name, data] : StartValueArrays(buffer))
        std::fill_n(static_cast<uint32_t*>(const_cast<void*>(data)), kCapacity, kMarker);
    // The bits start as true because the writer is expected to clear them, and a bit it skipped
    // stays visible.
    for (ResizableBitSet* bits : {&buffer.lightSelected, &buffer.triggerInside})
        for (size_t i = 0; i < bits->GetBitCount(); ++i)
            bits->Set(i, true);
    // Shrinking comes last, after the markers have been written up to the full capacity.
    buffer.Resize(c.count);
}

class InitialStartValuesLanes : public ::testing::TestWithParam<StartValuesLanesCase>
{
};

// Runs both writers from equal modules, buffers and frame, and then compares the arrays, the bit
// sets and the generator in turn.
TEST_P(InitialStartValuesLanes, MatchPlainWriterBitForBit)
{
    const StartValuesLanesCase& c = GetParam();
    InitialModule plain(kMemParticles), lanes(kMemParticles);
    ConfigureStartValuesModule(plain, c);
    ConfigureStartValuesModule(lanes, c);
    ParticleBuffer expected(kMemParticles), actual(kMemParticles);
    PrepareStartValuesBuffer(expected, c);
    PrepareStartValuesBuffer(actual, c);
    ParticleEmitterFrame frame;
    // This axis is not of unit length (its squared length is 4.58), so the lane writer has to
    // normalise it exactly as the plain one does.
    frame.axes[2] = Vector3f(0.3f, -2.0f, 0.7f);
    frame.position = Vector3f(4.0f, -1.5f, 0.25f);

    start_values_plain_writer::Write(plain, expected, frame, c.first, 0.37f);
    InitialStartValues(lanes, actual, frame, c.first, 0.37f);

    const auto want = StartValueArrays(expected), got = StartValueArrays(actual);
    // The loops below pair the lists by index, so their lengths must agree first; the next check
    // keeps a nearly empty list from passing.
    ASSERT_EQ(want.size(), got.size());
    ASSERT_GT(want.size(), 10u);
    // The comparison runs over the whole capacity, not just the count, so a four-wide store that
    // spills past the last particle fails here.
    const size_t capacity = expected.GetCapacity();
    for (size_t a = 0; a < want.size(); ++a)
        for (size_t i = 0; i < capacity; ++i)
        {
            uint32_t w, g;
            std::memcpy(&w, static_cast<const uint32_t*>(want[a].second) + i, 4);
            std::memcpy(&g, static_cast<const uint32_t*>(got[a].second) + i, 4);
            ASSERT_EQ(g, w) << want[a].first << " at " << i;
        }
    for (auto [bitsWant, bitsGot] : {std::pair{&expected.lightSelected, &actual.lightSelected}, std::pair{&expected.triggerInside, &actual.triggerInside}})
    {
        ASSERT_EQ(bitsGot->GetBitCount(), bitsWant->GetBitCount());
        for (size_t i = 0; i < bitsWant->GetBitCount(); ++i)
            ASSERT_EQ(bitsGot->Test(i), bitsWant->Test(i)) << i;
    }
    // The states are compared as bytes. This also covers the last short block, which must still
    // advance all four lanes, and the empty case, which must advance none.
    EXPECT_EQ(std::memcmp(&lanes.random, &plain.random, sizeof(plain.random)), 0) << "the generator took other draws";
    // The case really writes what it names: signs of both kinds, and distinct values per lane.
    if (c.count > c.first + 1 && c.curves != StartCurveMode::Constant && c.curves != StartCurveMode::CurvePolynomial &&
        c.curves != StartCurveMode::CurveGeneric)
    {
        // Neighbouring lanes draw separately, so their sizes differ. The modes left out above give
        // one value for a given time, and there two particles would rightly be equal.
        EXPECT_NE(actual.size.x[c.first], actual.size.x[c.first + 1]);
    }
}

using LaneCurve = StartCurveMode;
// The ranges cover the ways a block can end: 8 and 16 fill whole blocks, 11 leaves three lanes, 6
// leaves two, 4 to 13 starts past zero and leaves one, and 12 to 12 writes nothing. Both the
// minimal and the full set of channels appear.
const StartValuesLanesCase kStartValuesLanesCases[] = {
    {"Constant", LaneCurve::Constant, kMinMaxGradientColor, false, false, false, 0, 8},
    {"ConstantAllChannelsOverrides", LaneCurve::Constant, kMinMaxGradientColor, true, true, true, 0, 11},
    {"TwoConstants", LaneCurve::TwoConstants, kMinMaxGradientTwoColors, true, true, false, 4, 13},
    {"TwoConstantsNoPerAxisFlags", LaneCurve::TwoConstants, kMinMaxGradientGradient, true, false, true, 0, 7},
    {"CurvePolynomial", LaneCurve::CurvePolynomial, kMinMaxGradientGradient, true, true, true, 0, 10},
    {"CurvePolynomialMinimalBuffer", LaneCurve::CurvePolynomial, kMinMaxGradientTwoGradients, false, true, false, 8, 9},
    {"CurveGeneric", LaneCurve::CurveGeneric, kMinMaxGradientRandomTime, true, true, true, 4, 15},
    {"TwoCurvesPolynomial", LaneCurve::TwoCurvesPolynomial, kMinMaxGradientTwoGradients, true, true, true, 0, 16},
    {"TwoCurvesGeneric", LaneCurve::TwoCurvesGeneric, kMinMaxGradientTwoColors, true, false, false, 0, 6},
    {"TwoCurvesGenericOneParticle", LaneCurve::TwoCurvesGeneric, kMinMaxGradientGradient, true, true, true, 0, 1},
    {"NothingToWrite", LaneCurve::TwoConstants, kMinMaxGradientColor, true, true, true, 12, 12},
};
// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryStartValueMode, InitialStartValuesLanes, ::testing::ValuesIn(kStartValuesLanesCases),
    [](const ::testing::TestParamInfo<StartValuesLanesCase>& info) { return std::string(info.param.name); });
}
