/*
 * Gives new particles their start values in three ways: InitialStartValues fills particles already
 * added to the buffer, InitialFillEmitParams completes script records where the caller set
 * nothing, and InitialStartValuesAged appends particles that are already part-way through their
 * life. They share the module's generator and work in blocks of four, where a draw steps all four
 * lanes even if the block has fewer particles. The order and number of draws therefore decide
 * every later random value, and changing either alters the look of a seeded system.
 */
#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/EmitParams.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/Kernels/ParticleLane4.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace
{
// Added to a particle's seed to get the draw for its turning direction, so that the sign needs no
// draw from the module's generator.
constexpr uint32_t kRotationDirectionOffset = 0xFF2BB1A4u;
constexpr float kUnitScale = 1.19209304e-7f; // the float with bits 0x34000001

// One draw: every lane steps once.
void Draw(RandomGenerator4& random, uint32_t out[4])
{
    for (int i = 0; i < 4; ++i)
    {
        // The state is stored by word, not by lane, so lane i is gathered into one generator,
        // stepped and scattered back.
        RandomGenerator lane = {random.x[i], random.y[i], random.z[i], random.w[i]};
        out[i] = lane.Next();
        random.x[i] = lane.x;
        random.y[i] = lane.y;
        random.z[i] = lane.z;
        random.w[i] = lane.w;
    }
}

float UnitFloat(uint32_t value)
{
    // Keeps the low 23 bits, so the result runs from 0 to 1 with both ends included. The top value
    // 8388607 times the scale rounds to exactly 1, which a scale of plain 2^-23 would not reach.
    return (float)(value & 0x7FFFFFu) * kUnitScale;
}

// The channels every new particle starts the same way: no spin, no noise, full speed, the given
// rotation axis, no birth carry, no light, no custom data.
void ClearNewParticleExtras(ParticleBuffer& buffer, size_t p, const Vector3f& axis)
{
    if (buffer.usesAngularVelocity)
    {
        buffer.angularVelocity.z[p] = 0.0f;
        // The x and y channels are written only with 3D rotation.
        if (buffer.uses3DRotation)
            buffer.angularVelocity.x[p] = buffer.angularVelocity.y[p] = 0.0f;
    }
    for (auto [used, channel] : {std::pair{buffer.usesNoiseTotal, &buffer.noiseTotal}, std::pair{buffer.usesNoiseCurrent, &buffer.noiseCurrent}})
        if (used)
            channel->x[p] = channel->y[p] = channel->z[p] = 0.0f;
    // The modifier is a factor, so 1 is its neutral value where the other channels take 0.
    if (buffer.usesSpeedModifier)
        buffer.speedModifier[p] = 1.0f;
    if (buffer.usesRotationAxis)
    {
        buffer.rotationAxis.x[p] = axis.x;
        buffer.rotationAxis.y[p] = axis.y;
        buffer.rotationAxis.z[p] = axis.z;
    }
    for (int c = 0; c < buffer.birthEmitCarryCount; ++c)
        buffer.birthEmitCarry[c][p] = 0.0f;
    // The bit set has its own length, so a particle beyond it is skipped and not written out of
    // range.
    if (buffer.usesLightSelection && p < buffer.lightSelected.GetBitCount())
        buffer.lightSelected.Set(p, false);
    for (int stream = 0; stream < ParticleBuffer::kCustomDataStreams; ++stream)
        if (buffer.usesCustomData[stream])
            buffer.customData[stream].x[p] = buffer.customData[stream].y[p] = buffer.customData[stream].z[p] = buffer.customData[stream].w[p] = 0.0f;
}

// One block's draws for sizes and rotations, lane by lane.
struct ShapeDraws
{
    // The Y, Z and per-axis rotation arrays stay unset unless DrawSizeAndRotation fills them.
    // WriteStartSizeAndRotation reads them under the same two conditions, which must stay equal.
    uint32_t size[4], sizeY[4], sizeZ[4], rotation[4], rotationX[4], rotationY[4];
};

// Start sizes and rotations of lane j into particle p, scaled and offset as given.
void WriteStartSizeAndRotation(const InitialModule& module, ParticleBuffer& buffer, size_t p, size_t j, float T, const ShapeDraws& d,
                               const Vector3f& sizeMultipliers, const Vector3f& rotationOffsets, float sign)
{
    // Per-axis values need both the buffer's channels and the module's switch; with the channels
    // alone, y and z follow x.
    const bool perAxisSize = buffer.uses3DSize && module.size3D;
    const bool perAxisRotation = buffer.uses3DRotation && module.rotation3D;
    const float sx = sizeMultipliers.x * std::max(MinMaxCurveEvaluate(module.startSize, T, UnitFloat(d.size[j])), 0.0f);
    buffer.size.x[p] = sx;
    if (buffer.uses3DSize)
    {
        const float sy = perAxisSize ? std::max(MinMaxCurveEvaluate(module.startSizeY, T, UnitFloat(d.sizeY[j])), 0.0f) : std::max(sx, 0.0f);
        const float sz = perAxisSize ? std::max(MinMaxCurveEvaluate(module.startSizeZ, T, UnitFloat(d.sizeZ[j])), 0.0f) : std::max(sx, 0.0f);
        buffer.size.y[p] = sizeMultipliers.y * sy;
        buffer.size.z[p] = sizeMultipliers.z * sz;
    }
    // The current size starts equal to the start size, so it holds a usable value from birth.
    if (buffer.usesCurrentSize)
    {
        buffer.currentSize.x[p] = sx;
        if (buffer.uses3DSize)
        {
            buffer.currentSize.y[p] = buffer.size.y[p];
            buffer.currentSize.z[p] = buffer.size.z[p];
        }
    }
    // The sign turns the sum of offset and curve: an offset of 10, a curve value of 30 and a sign
    // of -1 give -40.
    buffer.rotation.z[p] = sign * (rotationOffsets.z + MinMaxCurveEvaluate(module.startRotation, T, UnitFloat(d.rotation[j])));
    if (buffer.uses3DRotation)
    {
        // Without per-axis rotation x and y are 0, and their offsets are not applied either.
        buffer.rotation.x[p] = perAxisRotation ? sign * (rotationOffsets.x + MinMaxCurveEvaluate(module.startRotationX, T, UnitFloat(d.rotationX[j]))) : 0.0f;
        buffer.rotation.y[p] = perAxisRotation ? sign * (rotationOffsets.y + MinMaxCurveEvaluate(module.startRotationY, T, UnitFloat(d.rotationY[j]))) : 0.0f;
    }
}

// The size and rotation draws of one block, in that order; per-axis ones only with their channels.
void DrawSizeAndRotation(InitialModule& module, const ParticleBuffer& buffer, ShapeDraws& d)
{
    Draw(module.random, d.size);
    // A skipped draw does not move the generator, so switching per-axis sizes changes the rotation
    // and colour draws that follow.
    if (buffer.uses3DSize && module.size3D)
    {
        Draw(module.random, d.sizeY);
        Draw(module.random, d.sizeZ);
    }
    Draw(module.random, d.rotation);
    if (buffer.uses3DRotation && module.rotation3D)
    {
        Draw(module.random, d.rotationX);
        Draw(module.random, d.rotationY);
    }
}

// The start colours of up to four particles at one time, each with its own random value.
void StartColors(const MinMaxGradient& gradient, float t, const uint32_t draws[4], ColorRGBA32 out[4])
{
    const float times[4] = {t, t, t, t};
    const float randoms[4] = {UnitFloat(draws[0]), UnitFloat(draws[1]), UnitFloat(draws[2]), UnitFloat(draws[3])};
    MinMaxGradientEvaluate4(gradient, times, randoms, out);
}

uint32_t MultiplyColor(ColorRGBA32 color, ColorRGBA32 multiplier)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        // Multiplies two bytes and divides by 255 with rounding, using shifts. For 255 × 255, p is
        // 65153, adding p >> 8 (254) gives 65407, and the last shift gives 255, so a multiplier of
        // 255 leaves a channel unchanged. For 128 × 128 the result is 64.
        const uint32_t p = ((color.rgba >> shift) & 0xFFu) * ((multiplier.rgba >> shift) & 0xFFu) + 128u;
        result |= (((p + (p >> 8)) >> 8) & 0xFFu) << shift;
    }
    return result;
}

// The module generator's four lanes held in vectors for one call: a draw steps every lane once.
struct StartDrawLanes
{
    // A working copy of the generator. The steps taken here reach the module only through StoreTo.
    UInt4 x, y, z, w;

    explicit StartDrawLanes(const RandomGenerator4& random)
        : x(UInt4::Load(random.x)), y(UInt4::Load(random.y)), z(UInt4::Load(random.z)), w(UInt4::Load(random.w))
    {
    }
    UInt4 Next()
    {
        // One xorshift step in every lane. The term s has to be taken from the old x before the
        // words move down one place, and the new w is also the value drawn.
        const UInt4 s = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ s ^ (s >> 8);
        return w;
    }
    void StoreTo(RandomGenerator4& random) const
    {
        // Relies on each state word being an array of four 32-bit values, the same layout as the
        // vector.
        __builtin_memcpy(random.x, &x.v, sizeof(random.x));
        __builtin_memcpy(random.y, &y.v, sizeof(random.y));
        __builtin_memcpy(random.z, &z.v, sizeof(random.z));
        __builtin_memcpy(random.w, &w.v, sizeof(random.w));
    }
};

// A start curve at one time: its value, or the two ends a lane's draw blends as
// low + r × (high − low).
struct StartCurveEnds
{
    // If blends is false, low alone is the value and span is not read.
    float low = 0.0f, span = 0.0f;
    bool blends = false;

    StartCurveEnds(const MinMaxCurve& curve, float t)
    {
        float high = 0.0f;
        // The curve is evaluated once here, so a lane later costs a multiply and an add instead of
        // a curve evaluation.
        blends = MinMaxCurveEvaluateEnds(curve, t, low, high);
        span = high - low;
    }
    Lane4 At(const UInt4& draw) const
    {
        if (!blends)
            return Lane4::Broadcast(low);
        // The same mapping as UnitFloat: 23 bits convert to float exactly. With ends 2 and 5 a
        // draw of 0.5 gives 2 + 0.5 × 3 = 3.5.
        const Lane4 r = ToFloat4(draw & UInt4::Broadcast(0x7FFFFFu)) * Lane4::Broadcast(kUnitScale);
        return Lane4::Broadcast(low) + r * Lane4::Broadcast(span);
    }
};

// std::max per lane: a NaN first operand stays.
Lane4 StartValueMax4(const Lane4& a, const Lane4& b)
{
    return Select(b > a, b, a);
}

// Stores one block's lanes: whole vectors for a full block, lane by lane for the last one, so
// nothing past the particle count is written.
struct StartBlockStore
{
    // The block's first particle and how many of its four lanes exist, from 1 to 4. With particles
    // 3 to 8 to fill, the blocks are p = 3 with 4 lanes and p = 7 with 2, so p need not be a
    // multiple of four.
    size_t p, lanes;

    void operator()(ParticleFloatChannel& channel, const Lane4& v) const
    {
        if (lanes == 4)
            v.Store(channel.data() + p);
        else
            for (size_t j = 0; j < lanes; ++j)
                channel.data()[p + j] = v[int(j)];
    }
    void operator()(ParticleUIntChannel& channel, const UInt4& v) const
    {
        if (lanes == 4)
            __builtin_memcpy(channel.data() + p, &v.v, sizeof(v.v));
        else
            for (size_t j = 0; j < lanes; ++j)
                channel.data()[p + j] = v[int(j)];
    }
};

Vector3f Normalized(const Vector3f& v)
{
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
    // A vector shorter than about 1e-15 gives zero instead of a division by a tiny length, so an
    // emitter axis scaled to nothing yields particles with no direction.
    if (lengthSquared <= 1e-30f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Vector3f(v.x * inverse, v.y * inverse, v.z * inverse);
}
}

InitialModule::InitialModule(MemLabelId label)
    : startLifetime(label)
    , startSpeed(label)
    , startColor(label)
    , startSize(label)
    , startSizeY(label)
    , startSizeZ(label)
    , startRotationX(label)
    , startRotationY(label)
    , startRotation(label)
    , gravityModifier(label)
{
    ResetModuleCurves({&startLifetime, &startSpeed, &startSize, &startSizeY, &startSizeZ, &startRotationX, &startRotationY,
        &startRotation, &gravityModifier});
    ResetModuleGradients({&startColor});
    // Reset does not touch the generator, so its lanes are seeded here until InitialSeedRandom
    // gives them a real seed.
    SeedModuleLanesWithZero(random);
    Reset();
}

void InitialModule::Reset()
{
    // Reset leaves this module on, unlike the force and inherit-velocity modules.
    enabled = true;
    MinMaxCurveReset(startLifetime, kMinMaxStateConstant, 5.0f);
    MinMaxCurveReset(startSpeed, kMinMaxStateConstant, 5.0f);
    MinMaxGradientReset(startColor, kMinMaxGradientColor);
    ResetModuleCurves({&startSize, &startSizeY, &startSizeZ});
    // Rotations and gravity are given 0 explicitly, while the sizes above take the default value
    // of the helper.
    ResetModuleCurves({&startRotationX, &startRotationY, &startRotation, &gravityModifier}, 0.0f);
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    // Drops any override left from an earlier emission, so the next one runs on the module's own
    // values.
    overrides = StartOverrides();
}

void InitialSeedRandom(InitialModule& module, uint32_t randomSeed)
{
    SeedRandomGenerator4(module.random, randomSeed);
}

float ParticleSeedRandom(uint32_t seed, uint32_t offset)
{
    // A fresh generator seeded from the sum, which wraps at 32 bits. The result depends on the two
    // arguments alone and can be asked for again at any time.
    RandomGenerator generator;
    generator.Seed(seed + offset);
    return UnitFloat(generator.Next());
}

// Fills the particles from first to the end of the buffer, which the caller must have added
// beforehand. The parameter t is the time at which the start curves are read unless the overrides
// give another.
void InitialStartValues(InitialModule& module, ParticleBuffer& buffer, const ParticleEmitterFrame& frame, size_t first, float t)
{
    const StartOverrides& o = module.overrides;
    // An evaluation time of plus infinity means none was given, so t is used; any other value,
    // negative infinity included, replaces it.
    const float T = std::isinf(o.evaluationTime) && o.evaluationTime > 0.0f ? t : o.evaluationTime;
    // The direction is the emitter's z axis without its length, so emitter scale does not change
    // the velocity written below.
    const Vector3f direction = Normalized(frame.axes[2]);
    const size_t count = buffer.GetParticleCount();
    // Returns before the generator is loaded, so an empty emission uses up no draws.
    if (first >= count)
        return;

    // Every start curve is read at the one time T, so each reduces to a value or a pair of ends the
    // lane's draw blends; the colour too unless its state uses the draw.
    const bool perAxisSize = buffer.uses3DSize && module.size3D;
    const bool perAxisRotation = buffer.uses3DRotation && module.rotation3D;
    const StartCurveEnds lifetimeEnds(module.startLifetime, T), sizeEnds(module.startSize, T), rotationEnds(module.startRotation, T);
    const StartCurveEnds sizeYEnds(module.startSizeY, T), sizeZEnds(module.startSizeZ, T);
    const StartCurveEnds rotationXEnds(module.startRotationX, T), rotationYEnds(module.startRotationY, T);
    const uint16_t colorState = module.startColor.minMaxState;
    // A single colour and a single gradient give the same result for every particle at one time,
    // so they are evaluated and multiplied once before the loop.
    const bool colorUsesDraw = colorState != kMinMaxGradientColor && colorState != kMinMaxGradientGradient;
    const float times[4] = {T, T, T, T};
    UInt4 sameColors = UInt4::Broadcast(0u);
    if (!colorUsesDraw)
    {
        const float unused[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        ColorRGBA32 colors[4];
        MinMaxGradientEvaluate4(module.startColor, times, unused, colors);
        for (int j = 0; j < 4; ++j)
            sameColors.v[j] = MultiplyColor(colors[j], o.colorMultiplier);
    }

    const Lane4 zero = Lane4::Broadcast(0.0f), one = Lane4::Broadcast(1.0f), minusOne = Lane4::Broadcast(-1.0f);
    const Lane4 positionX = Lane4::Broadcast(frame.position.x), positionY = Lane4::Broadcast(frame.position.y),
                positionZ = Lane4::Broadcast(frame.position.z);
    const Lane4 directionX = Lane4::Broadcast(direction.x), directionY = Lane4::Broadcast(direction.y), directionZ = Lane4::Broadcast(direction.z);
    const Lane4 signThreshold = Lane4::Broadcast(module.randomizeRotationDirection);
    // The floor keeps the reciprocal finite: a lifetime of 0 becomes 0.00001 and is stored as
    // about 100000.
    const Lane4 lifetimeMultiplier = Lane4::Broadcast(o.lifetimeMultiplier), lifetimeFloor = Lane4::Broadcast(0.00001f);
    const Lane4 sizeMultiplierX = Lane4::Broadcast(o.sizeMultipliers.x), sizeMultiplierY = Lane4::Broadcast(o.sizeMultipliers.y),
                sizeMultiplierZ = Lane4::Broadcast(o.sizeMultipliers.z);
    const Lane4 offsetX = Lane4::Broadcast(o.rotationOffsets.x), offsetY = Lane4::Broadcast(o.rotationOffsets.y),
                offsetZ = Lane4::Broadcast(o.rotationOffsets.z);
    const Lane4 axisX = Lane4::Broadcast(o.axisOfRotation.x), axisY = Lane4::Broadcast(o.axisOfRotation.y), axisZ = Lane4::Broadcast(o.axisOfRotation.z);
    const UInt4 trailInteger = UInt4::Broadcast(static_cast<uint32_t>(o.trailInteger));

    // The generator is held in vectors for the whole loop and written back after it; nothing in
    // between may use module.random.
    StartDrawLanes random(module.random);
    for (size_t block = first; block < count; block += 4)
    {
        // With 6 new particles the second block has 2 lanes. Its draws still step four lanes, and
        // put drops the surplus.
        const StartBlockStore put{block, std::min<size_t>(4, count - block)};
        // The draws come in a fixed order: seed, lifetime, sizes, rotations, colour. Moving one
        // changes every value after it for the same module seed.
        const UInt4 seeds = random.Next();
        const UInt4 lifetimeDraw = random.Next();
        const UInt4 sizeDraw = random.Next();
        UInt4 sizeYDraw{}, sizeZDraw{}, rotationXDraw{}, rotationYDraw{};
        // Per-axis draws happen only when they are used, under the same flags that guard their
        // reading below.
        if (perAxisSize)
        {
            sizeYDraw = random.Next();
            sizeZDraw = random.Next();
        }
        const UInt4 rotationDraw = random.Next();
        if (perAxisRotation)
        {
            rotationXDraw = random.Next();
            rotationYDraw = random.Next();
        }
        // Drawn even if the colour state ignores it, so changing that state does not shift the
        // draws of later blocks.
        const UInt4 colorDraw = random.Next();

        put(buffer.randomSeed, seeds);
        // The share of particles turned the other way is about the threshold: at 0.25, draws above
        // 0.25 get +1 and the rest -1. The draw comes from the new seed, so it can be repeated for
        // the particle later.
        const Lane4 sign = Select(ParticleRandomFirst4(seeds, kRotationDirectionOffset) > signThreshold, one, minusOne);
        put(buffer.position.x, positionX);
        put(buffer.position.y, positionY);
        put(buffer.position.z, positionZ);
        // This is a unit direction, not a speed; startSpeed is not read in this function.
        put(buffer.velocity.x, directionX);
        put(buffer.velocity.y, directionY);
        put(buffer.velocity.z, directionZ);
        put(buffer.moduleVelocity.x, zero);
        put(buffer.moduleVelocity.y, zero);
        put(buffer.moduleVelocity.z, zero);
        put(buffer.lifePercent, zero);
        // The multiplier acts before the floor. A curve value of 3 and a multiplier of 2 give a
        // lifetime of 6, stored as its reciprocal, about 0.167.
        const Lane4 lifetime = StartValueMax4(lifetimeMultiplier * lifetimeEnds.At(lifetimeDraw), lifetimeFloor);
        put(buffer.startLifetimeReciprocal, one / lifetime);

        // The clamp acts on the curve value before the multiplier, so a negative curve value gives
        // size 0.
        const Lane4 sx = sizeMultiplierX * StartValueMax4(sizeEnds.At(sizeDraw), zero);
        put(buffer.size.x, sx);
        if (buffer.usesCurrentSize)
            put(buffer.currentSize.x, sx);
        if (buffer.uses3DSize)
        {
            // Without per-axis sizes y and z start from sx, which already holds the x multiplier.
            // A curve value of 0.5 with multipliers (2, 3, 1) gives x = 1, y = 3 and z = 1.
            const Lane4 sy = sizeMultiplierY * StartValueMax4(perAxisSize ? sizeYEnds.At(sizeYDraw) : sx, zero);
            const Lane4 sz = sizeMultiplierZ * StartValueMax4(perAxisSize ? sizeZEnds.At(sizeZDraw) : sx, zero);
            put(buffer.size.y, sy);
            put(buffer.size.z, sz);
            if (buffer.usesCurrentSize)
            {
                put(buffer.currentSize.y, sy);
                put(buffer.currentSize.z, sz);
            }
        }
        put(buffer.rotation.z, sign * (offsetZ + rotationEnds.At(rotationDraw)));
        if (buffer.uses3DRotation)
        {
            put(buffer.rotation.x, perAxisRotation ? sign * (offsetX + rotationXEnds.At(rotationXDraw)) : zero);
            put(buffer.rotation.y, perAxisRotation ? sign * (offsetY + rotationYEnds.At(rotationYDraw)) : zero);
        }
        // The channels start at zero so that no value from an earlier particle stays.
        // InheritVelocityModuleInitializeParticle puts the real velocity in and must run after
        // this.
        if (buffer.usesInheritedEmitterVelocity)
        {
            put(buffer.inheritedEmitterVelocity.x, zero);
            put(buffer.inheritedEmitterVelocity.y, zero);
            put(buffer.inheritedEmitterVelocity.z, zero);
        }
        if (buffer.usesAngularVelocity)
        {
            put(buffer.angularVelocity.z, zero);
            if (buffer.uses3DRotation)
            {
                put(buffer.angularVelocity.x, zero);
                put(buffer.angularVelocity.y, zero);
            }
        }
        for (auto [used, channel] : {std::pair{buffer.usesNoiseTotal, &buffer.noiseTotal}, std::pair{buffer.usesNoiseCurrent, &buffer.noiseCurrent}})
            if (used)
            {
                put(channel->x, zero);
                put(channel->y, zero);
                put(channel->z, zero);
            }
        if (buffer.usesSpeedModifier)
            put(buffer.speedModifier, one);
        if (buffer.usesRotationAxis)
        {
            put(buffer.rotationAxis.x, axisX);
            put(buffer.rotationAxis.y, axisY);
            put(buffer.rotationAxis.z, axisZ);
        }
        // A new particle starts with no carried emission in any of the channels in use.
        for (int c = 0; c < buffer.birthEmitCarryCount; ++c)
            put(buffer.birthEmitCarry[c], zero);
        for (int stream = 0; stream < ParticleBuffer::kCustomDataStreams; ++stream)
            if (buffer.usesCustomData[stream])
            {
                ParticleCustomDataChannel& data = buffer.customData[stream];
                put(data.x, zero);
                put(data.y, zero);
                put(data.z, zero);
                put(data.w, zero);
            }

        if (colorUsesDraw)
        {
            // The gradient evaluator takes plain arrays, so the vector of draws is copied out
            // first.
            uint32_t draws[4];
            __builtin_memcpy(draws, &colorDraw.v, sizeof(draws));
            ColorRGBA32 startColors[4];
            StartColors(module.startColor, T, draws, startColors);
            UInt4 colors;
            // All four colours are worked out even in a short block, as put stores just the lanes
            // that exist.
            for (int j = 0; j < 4; ++j)
                colors.v[j] = MultiplyColor(startColors[j], o.colorMultiplier);
            put(buffer.color, colors);
        }
        else
            put(buffer.color, sameColors);
        if (buffer.usesRibbonGroupId)
            put(buffer.ribbonGroupId, trailInteger);
        // The bit sets are written particle by particle, within their own lengths. Clearing them
        // stops a new particle from taking over the marks of the one that held this index before.
        for (size_t p = block; p < block + put.lanes; ++p)
        {
            if (buffer.usesLightSelection && p < buffer.lightSelected.GetBitCount())
                buffer.lightSelected.Set(p, false);
            if (buffer.tracksTriggerInside && p < buffer.triggerInside.GetBitCount())
                buffer.triggerInside.Set(p, false);
        }
    }
    // Without this the next call would start from the old state and repeat the same draws.
    random.StoreTo(module.random);
}

void InitialFillEmitParams(InitialModule& module, const ParticleBuffer& buffer, const ParticleEmitterFrame& frame, const EmitParams& params,
                           ScriptParticle* records, size_t count, float t)
{
    // The buffer only tells which channels exist; the results go into the records.
    const bool perAxisRotation = buffer.uses3DRotation;
    const bool perAxisSize = buffer.uses3DSize;
    for (size_t block = 0; block < count; block += 4)
    {
        const size_t lanes = std::min<size_t>(4, count - block);
        // Each array is filled only if its field was not set by the caller, and is read further
        // down under that same test.
        uint32_t rotation[3][4], size[3][4], color[4], seed[4], lifetime[4];
        // A field the caller set costs no draw. With nothing set and no per-axis channels a block
        // takes five draws, so 5 records take ten.
        if (!params.rotationSet)
            for (int axis = 0; axis < (perAxisRotation ? 3 : 1); ++axis)
                Draw(module.random, rotation[axis]);
        if (!params.startSizeSet)
            for (int axis = 0; axis < (perAxisSize ? 3 : 1); ++axis)
                Draw(module.random, size[axis]);
        ColorRGBA32 startColors[4];
        if (!params.startColorSet)
        {
            Draw(module.random, color);
            StartColors(module.startColor, t, color, startColors);
        }
        if (!params.randomSeedSet)
            Draw(module.random, seed);
        if (!params.startLifetimeSet)
            Draw(module.random, lifetime);
        for (size_t j = 0; j < lanes; ++j)
        {
            ScriptParticle& r = records[block + j];
            // Fields the caller set are left as they stand in the record.
            if (!params.positionSet)
                r.position = frame.position;
            // The axis is taken with its length here, whereas the other two functions normalise
            // it.
            if (!params.velocitySet)
                r.velocity = frame.axes[2];
            if (!params.axisOfRotationSet && buffer.usesRotationAxis)
                r.rotationAxis = Vector3f(0.0f, 0.0f, 1.0f);
            if (!params.rotationSet)
            {
                // Per-axis draws go x, y, z; a single draw is the z rotation.
                if (perAxisRotation)
                    r.rotation = Vector3f(MinMaxCurveEvaluate(module.startRotationX, t, UnitFloat(rotation[0][j])),
                        MinMaxCurveEvaluate(module.startRotationY, t, UnitFloat(rotation[1][j])),
                        MinMaxCurveEvaluate(module.startRotation, t, UnitFloat(rotation[2][j])));
                else
                    r.rotation = Vector3f(0.0f, 0.0f, MinMaxCurveEvaluate(module.startRotation, t, UnitFloat(rotation[0][j])));
            }
            if (!params.angularVelocitySet)
                r.angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
            if (!params.startSizeSet)
            {
                const float x = std::max(MinMaxCurveEvaluate(module.startSize, t, UnitFloat(size[0][j])), 0.0f);
                r.size = perAxisSize ? Vector3f(x, std::max(MinMaxCurveEvaluate(module.startSizeY, t, UnitFloat(size[1][j])), 0.0f),
                                           std::max(MinMaxCurveEvaluate(module.startSizeZ, t, UnitFloat(size[2][j])), 0.0f))
                                     : Vector3f(x, x, x);
            }
            if (!params.startColorSet)
                r.color = startColors[j].rgba;
            if (!params.randomSeedSet)
                r.randomSeed = seed[j];
            // A given lifetime also becomes the remaining one, so the particle starts at age 0. A
            // drawn lifetime gets the same floor as in InitialStartValues.
            if (params.startLifetimeSet)
                r.remainingLifetime = r.startLifetime;
            else
                r.remainingLifetime = r.startLifetime = std::max(MinMaxCurveEvaluate(module.startLifetime, t, UnitFloat(lifetime[j])), 0.00001f);
        }
    }
}

// Appends the batch to the buffer itself, so the caller must not add the particles first. The
// module's overrides are not used on this path.
size_t InitialStartValuesAged(InitialModule& module, const ParticleSystemReadOnlyState& ro, ParticleBuffer& buffer, const ParticleEmitterFrame& frame,
                              const Vector3f& emitterVelocity, const AgedEmissionBatch& batch)
{
    // The start curves run over the system's normalised time: second 2 of a length of 8 is read at
    // 0.25. The length must not be zero.
    const float T = batch.time / ro.lengthInSec;
    const Vector3f direction = Normalized(frame.axes[2]);
    size_t added = 0;
    for (size_t block = 0; block < batch.count; block += 4)
    {
        const size_t lanes = std::min<size_t>(4, batch.count - block);
        uint32_t lifetimeDraw[4];
        // The lifetime is drawn before anything else, unlike in InitialStartValues, because it
        // decides whether the block is kept at all.
        Draw(module.random, lifetimeDraw);
        float life[4], remaining[4];
        bool anyAlive = false;
        for (size_t j = 0; j < 4; ++j)
        {
            const size_t i = block + j;
            life[j] = std::max(MinMaxCurveEvaluate(module.startLifetime, T, UnitFloat(lifetimeDraw[j])), 0.000001f);
            // Staggered particles differ in age by one interval. With a base age of 0.1, an
            // interval of 0.05 and an offset of 0, particle 3 is 0.25 old. From index staggered
            // onward they share the base age.
            const float age = i < batch.staggered ? batch.baseAge + batch.interval * (batch.indexOffset + static_cast<float>(i)) : batch.baseAge;
            remaining[j] = life[j] - age;
            // Lanes past the end of the batch are ignored, so they cannot keep a block alive.
            anyAlive = anyAlive || (j < lanes && remaining[j] > 0.0f);
        }
        // A block whose particles have all outlived their lifetime is dropped after one draw. If a
        // single lane is alive the whole block is added, its dead lanes included.
        if (!anyAlive)
            continue;
        uint32_t seeds[4], colorDraw[4];
        ShapeDraws shape;
        Draw(module.random, seeds);
        DrawSizeAndRotation(module, buffer, shape);
        Draw(module.random, colorDraw);
        ColorRGBA32 startColors[4];
        StartColors(module.startColor, T, colorDraw, startColors);
        // Read afresh for every block, since dropped blocks add nothing and the particles must
        // follow on without a gap.
        const size_t first = buffer.GetParticleCount();
        // Only the batch's own lanes become particles.
        buffer.Resize(first + lanes);
        for (size_t j = 0; j < lanes; ++j)
        {
            const size_t p = first + j;
            buffer.randomSeed[p] = seeds[j];
            // The scalar form of the sign choice: a draw above the threshold turns forward, the
            // rest backward.
            const float sign = ParticleSeedRandom(seeds[j], kRotationDirectionOffset) > module.randomizeRotationDirection ? 1.0f : -1.0f;
            buffer.position.x[p] = frame.position.x;
            buffer.position.y[p] = frame.position.y;
            buffer.position.z[p] = frame.position.z;
            buffer.velocity.x[p] = direction.x;
            buffer.velocity.y[p] = direction.y;
            buffer.velocity.z[p] = direction.z;
            buffer.moduleVelocity.x[p] = buffer.moduleVelocity.y[p] = buffer.moduleVelocity.z[p] = 0.0f;
            // Age as a percentage of life: a life of 4 with 3 remaining gives 25. A lane already
            // past its life gets 100 or more, for example 150 for a life of 2 and an age of 3.
            buffer.lifePercent[p] = (1.0f - remaining[j] * (1.0f / life[j])) * 100.0f;
            buffer.startLifetimeReciprocal[p] = 1.0f / life[j];
            // Neutral multipliers and offsets, so sizes and rotations come from the curves and the
            // sign alone.
            WriteStartSizeAndRotation(module, buffer, p, j, T, shape, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f), sign);
            // The birth velocity is stored directly here, not zeroed for a later call to fill.
            if (buffer.usesInheritedEmitterVelocity)
            {
                buffer.inheritedEmitterVelocity.x[p] = emitterVelocity.x;
                buffer.inheritedEmitterVelocity.y[p] = emitterVelocity.y;
                buffer.inheritedEmitterVelocity.z[p] = emitterVelocity.z;
            }
            // Resize made the slot, but the optional channels still need their start values; the
            // rotation axis is the z axis.
            ClearNewParticleExtras(buffer, p, Vector3f(0.0f, 0.0f, 1.0f));
            buffer.color[p] = startColors[j].rgba;
        }
        added += lanes;
    }
    // The number of particles really appended, which is below batch.count when blocks were
    // dropped.
    return added;
}

ParticleEmitterFrame EmitterFrameFromMatrix(const Matrix4x4f& m)
{
    // The axes are copied as the matrix gives them, so they may carry its scale. Code that needs a
    // pure direction has to normalise them, as the start-value functions do.
    ParticleEmitterFrame frame;
    frame.axes[0] = m.GetAxisX();
    frame.axes[1] = m.GetAxisY();
    frame.axes[2] = m.GetAxisZ();
    frame.position = m.GetPosition();
    return frame;
}
