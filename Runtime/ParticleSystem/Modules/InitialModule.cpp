#include "Runtime/ParticleSystem/Modules/InitialModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/EmitParams.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"

namespace
{
constexpr uint32_t kRotationDirectionOffset = 0xFF2BB1A4u;
constexpr float kUnitScale = 1.19209304e-7f; // the float with bits 0x34000001

// One draw: every lane steps once.
void Draw(RandomGenerator4& random, uint32_t out[4])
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

float UnitFloat(uint32_t value)
{
    return (float)(value & 0x7FFFFFu) * kUnitScale;
}

// The channels every new particle starts the same way: no spin, no noise, full speed, the given
// rotation axis, no birth carry, no light, no custom data.
void ClearNewParticleExtras(ParticleBuffer& buffer, size_t p, const Vector3f& axis)
{
    if (buffer.usesAngularVelocity)
    {
        buffer.angularVelocity.z[p] = 0.0f;
        if (buffer.uses3DRotation)
            buffer.angularVelocity.x[p] = buffer.angularVelocity.y[p] = 0.0f;
    }
    for (auto [used, channel] : {std::pair{buffer.usesNoiseTotal, &buffer.noiseTotal}, std::pair{buffer.usesNoiseCurrent, &buffer.noiseCurrent}})
        if (used)
            channel->x[p] = channel->y[p] = channel->z[p] = 0.0f;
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
    if (buffer.usesLightSelection && p < buffer.lightSelected.GetBitCount())
        buffer.lightSelected.Set(p, false);
    for (int stream = 0; stream < ParticleBuffer::kCustomDataStreams; ++stream)
        if (buffer.usesCustomData[stream])
            buffer.customData[stream].x[p] = buffer.customData[stream].y[p] = buffer.customData[stream].z[p] = buffer.customData[stream].w[p] = 0.0f;
}

// One block's draws for sizes and rotations, lane by lane.
struct ShapeDraws
{
    uint32_t size[4], sizeY[4], sizeZ[4], rotation[4], rotationX[4], rotationY[4];
};

// Start sizes and rotations of lane j into particle p, scaled and offset as given.
void WriteStartSizeAndRotation(const InitialModule& module, ParticleBuffer& buffer, size_t p, size_t j, float T, const ShapeDraws& d,
                               const Vector3f& sizeMultipliers, const Vector3f& rotationOffsets, float sign)
{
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
    if (buffer.usesCurrentSize)
    {
        buffer.currentSize.x[p] = sx;
        if (buffer.uses3DSize)
        {
            buffer.currentSize.y[p] = buffer.size.y[p];
            buffer.currentSize.z[p] = buffer.size.z[p];
        }
    }
    buffer.rotation.z[p] = sign * (rotationOffsets.z + MinMaxCurveEvaluate(module.startRotation, T, UnitFloat(d.rotation[j])));
    if (buffer.uses3DRotation)
    {
        buffer.rotation.x[p] = perAxisRotation ? sign * (rotationOffsets.x + MinMaxCurveEvaluate(module.startRotationX, T, UnitFloat(d.rotationX[j]))) : 0.0f;
        buffer.rotation.y[p] = perAxisRotation ? sign * (rotationOffsets.y + MinMaxCurveEvaluate(module.startRotationY, T, UnitFloat(d.rotationY[j]))) : 0.0f;
    }
}

// The size and rotation draws of one block, in that order; per-axis ones only with their channels.
void DrawSizeAndRotation(InitialModule& module, const ParticleBuffer& buffer, ShapeDraws& d)
{
    Draw(module.random, d.size);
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
        const uint32_t p = ((color.rgba >> shift) & 0xFFu) * ((multiplier.rgba >> shift) & 0xFFu) + 128u;
        result |= (((p + (p >> 8)) >> 8) & 0xFFu) << shift;
    }
    return result;
}

Vector3f Normalized(const Vector3f& v)
{
    const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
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
    SeedModuleLanesWithZero(random);
    Reset();
}

void InitialModule::Reset()
{
    enabled = true;
    MinMaxCurveReset(startLifetime, kMinMaxStateConstant, 5.0f);
    MinMaxCurveReset(startSpeed, kMinMaxStateConstant, 5.0f);
    MinMaxGradientReset(startColor, kMinMaxGradientColor);
    ResetModuleCurves({&startSize, &startSizeY, &startSizeZ});
    ResetModuleCurves({&startRotationX, &startRotationY, &startRotation, &gravityModifier}, 0.0f);
    randomizeRotationDirection = 0.0f;
    maxNumParticles = 1000;
    size3D = false;
    rotation3D = false;
    overrides = StartOverrides();
}

void InitialSeedRandom(InitialModule& module, uint32_t randomSeed)
{
    SeedRandomGenerator4(module.random, randomSeed);
}

float ParticleSeedRandom(uint32_t seed, uint32_t offset)
{
    RandomGenerator generator;
    generator.Seed(seed + offset);
    return UnitFloat(generator.Next());
}

void InitialStartValues(InitialModule& module, ParticleBuffer& buffer, const ParticleEmitterFrame& frame, size_t first, float t)
{
    const StartOverrides& o = module.overrides;
    const float T = std::isinf(o.evaluationTime) && o.evaluationTime > 0.0f ? t : o.evaluationTime;
    const Vector3f direction = Normalized(frame.axes[2]);
    const size_t count = buffer.GetParticleCount();
    for (size_t block = first; block < count; block += 4)
    {
        const size_t lanes = std::min<size_t>(4, count - block);
        uint32_t seeds[4], lifetimeDraw[4], colorDraw[4];
        ShapeDraws shape;
        Draw(module.random, seeds);
        Draw(module.random, lifetimeDraw);
        DrawSizeAndRotation(module, buffer, shape);
        Draw(module.random, colorDraw);
        ColorRGBA32 startColors[4];
        StartColors(module.startColor, T, colorDraw, startColors);
        for (size_t j = 0; j < lanes; ++j)
        {
            const size_t p = block + j;
            buffer.randomSeed[p] = seeds[j];
            const float sign = ParticleSeedRandom(seeds[j], kRotationDirectionOffset) > module.randomizeRotationDirection ? 1.0f : -1.0f;
            buffer.position.x[p] = frame.position.x;
            buffer.position.y[p] = frame.position.y;
            buffer.position.z[p] = frame.position.z;
            buffer.velocity.x[p] = direction.x;
            buffer.velocity.y[p] = direction.y;
            buffer.velocity.z[p] = direction.z;
            buffer.moduleVelocity.x[p] = buffer.moduleVelocity.y[p] = buffer.moduleVelocity.z[p] = 0.0f;
            buffer.lifePercent[p] = 0.0f;
            const float lifetime = std::max(o.lifetimeMultiplier * MinMaxCurveEvaluate(module.startLifetime, T, UnitFloat(lifetimeDraw[j])), 0.00001f);
            buffer.startLifetimeReciprocal[p] = 1.0f / lifetime;

            WriteStartSizeAndRotation(module, buffer, p, j, T, shape, o.sizeMultipliers, o.rotationOffsets, sign);
            if (buffer.usesInheritedEmitterVelocity)
                buffer.inheritedEmitterVelocity.x[p] = buffer.inheritedEmitterVelocity.y[p] = buffer.inheritedEmitterVelocity.z[p] = 0.0f;
            ClearNewParticleExtras(buffer, p, o.axisOfRotation);
            buffer.color[p] = MultiplyColor(startColors[j], o.colorMultiplier);
            if (buffer.tracksTriggerInside && p < buffer.triggerInside.GetBitCount())
                buffer.triggerInside.Set(p, false);
            if (buffer.usesRibbonGroupId)
                buffer.ribbonGroupId[p] = static_cast<uint32_t>(o.trailInteger);
        }
    }
}

void InitialFillEmitParams(InitialModule& module, const ParticleBuffer& buffer, const ParticleEmitterFrame& frame, const EmitParams& params,
                           ScriptParticle* records, size_t count, float t)
{
    const bool perAxisRotation = buffer.uses3DRotation;
    const bool perAxisSize = buffer.uses3DSize;
    for (size_t block = 0; block < count; block += 4)
    {
        const size_t lanes = std::min<size_t>(4, count - block);
        uint32_t rotation[3][4], size[3][4], color[4], seed[4], lifetime[4];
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
            if (!params.positionSet)
                r.position = frame.position;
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
            if (params.startLifetimeSet)
                r.remainingLifetime = r.startLifetime;
            else
                r.remainingLifetime = r.startLifetime = std::max(MinMaxCurveEvaluate(module.startLifetime, t, UnitFloat(lifetime[j])), 0.00001f);
        }
    }
}

size_t InitialStartValuesAged(InitialModule& module, const ParticleSystemReadOnlyState& ro, ParticleBuffer& buffer, const ParticleEmitterFrame& frame,
                              const Vector3f& emitterVelocity, const AgedEmissionBatch& batch)
{
    const float T = batch.time / ro.lengthInSec;
    const Vector3f direction = Normalized(frame.axes[2]);
    size_t added = 0;
    for (size_t block = 0; block < batch.count; block += 4)
    {
        const size_t lanes = std::min<size_t>(4, batch.count - block);
        uint32_t lifetimeDraw[4];
        Draw(module.random, lifetimeDraw);
        float life[4], remaining[4];
        bool anyAlive = false;
        for (size_t j = 0; j < 4; ++j)
        {
            const size_t i = block + j;
            life[j] = std::max(MinMaxCurveEvaluate(module.startLifetime, T, UnitFloat(lifetimeDraw[j])), 0.000001f);
            const float age = i < batch.staggered ? batch.baseAge + batch.interval * (batch.indexOffset + static_cast<float>(i)) : batch.baseAge;
            remaining[j] = life[j] - age;
            anyAlive = anyAlive || (j < lanes && remaining[j] > 0.0f);
        }
        if (!anyAlive)
            continue;
        uint32_t seeds[4], colorDraw[4];
        ShapeDraws shape;
        Draw(module.random, seeds);
        DrawSizeAndRotation(module, buffer, shape);
        Draw(module.random, colorDraw);
        ColorRGBA32 startColors[4];
        StartColors(module.startColor, T, colorDraw, startColors);
        const size_t first = buffer.GetParticleCount();
        // Only the batch's own lanes become particles.
        buffer.Resize(first + lanes);
        for (size_t j = 0; j < lanes; ++j)
        {
            const size_t p = first + j;
            buffer.randomSeed[p] = seeds[j];
            const float sign = ParticleSeedRandom(seeds[j], kRotationDirectionOffset) > module.randomizeRotationDirection ? 1.0f : -1.0f;
            buffer.position.x[p] = frame.position.x;
            buffer.position.y[p] = frame.position.y;
            buffer.position.z[p] = frame.position.z;
            buffer.velocity.x[p] = direction.x;
            buffer.velocity.y[p] = direction.y;
            buffer.velocity.z[p] = direction.z;
            buffer.moduleVelocity.x[p] = buffer.moduleVelocity.y[p] = buffer.moduleVelocity.z[p] = 0.0f;
            buffer.lifePercent[p] = (1.0f - remaining[j] * (1.0f / life[j])) * 100.0f;
            buffer.startLifetimeReciprocal[p] = 1.0f / life[j];
            WriteStartSizeAndRotation(module, buffer, p, j, T, shape, Vector3f(1.0f, 1.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f), sign);
            if (buffer.usesInheritedEmitterVelocity)
            {
                buffer.inheritedEmitterVelocity.x[p] = emitterVelocity.x;
                buffer.inheritedEmitterVelocity.y[p] = emitterVelocity.y;
                buffer.inheritedEmitterVelocity.z[p] = emitterVelocity.z;
            }
            ClearNewParticleExtras(buffer, p, Vector3f(0.0f, 0.0f, 1.0f));
            buffer.color[p] = startColors[j].rgba;
        }
        added += lanes;
    }
    return added;
}

ParticleEmitterFrame EmitterFrameFromMatrix(const Matrix4x4f& m)
{
    ParticleEmitterFrame frame;
    frame.axes[0] = m.GetAxisX();
    frame.axes[1] = m.GetAxisY();
    frame.axes[2] = m.GetAxisZ();
    frame.position = m.GetPosition();
    return frame;
}
