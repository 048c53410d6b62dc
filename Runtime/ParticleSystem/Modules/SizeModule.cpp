/*
 * Scales particle sizes by curves, four particles at a time for a buffer and one at a time for a
 * ScriptParticle. The update functions supply a curve time per group, from age or from speed;
 * ScaleAxis then picks a kernel for each axis's curve, and the kernel writes the current size.
 * When both modules run, the age module goes first and the speed module is told to start from the
 * current size, or it would replace the first result. Both paths use the same random offset per
 * module.
 */
#include "Runtime/ParticleSystem/Modules/SizeModule.h"

#include <cmath>

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"

namespace size_module_detail
{
// Below this the range has no length and its min is taken as the scale.
constexpr float kDegenerateRange = 1e-9f;

// The curve read by one axis: its own with separate axes, else the x curve.
template<class TModule>
const MinMaxCurve& AxisCurve(const TModule& module, int axis)
{
    // With separateAxes off, y and z follow the x curve even when the buffer has 3D sizes.
    if (!module.separateAxes || axis == 0)
        return module.x;
    return axis == 1 ? module.y : module.z;
}

// Raw pointers into the buffer's channels, good only while those channels keep their storage. Both
// may point at the same array; a group is loaded before it is stored, so scaling in place works.
struct AxisArrays
{
    const float* base;
    float* out;
};

AxisArrays ArraysOfAxis(ParticleBuffer& buffer, int axis, bool fromCurrent)
{
    ParticleVectorChannel& from = fromCurrent ? buffer.currentSize : buffer.size;
    ParticleFloatChannel* sources[3] = {&from.x, &from.y, &from.z};
    ParticleFloatChannel* targets[3] = {&buffer.currentSize.x, &buffer.currentSize.y, &buffer.currentSize.z};
    return {sources[axis]->data(), targets[axis]->data()};
}

// size = base × max(curve(t), 0) per particle; TTime gives each group's curve time.
template<CurveEvalKind kKind, class TTime>
void ScaleAxisKernel(const MinMaxCurve& curve, const ParticleBuffer& buffer, AxisArrays arrays, uint32_t offset, size_t first, size_t end,
    TTime&& timeOf)
{
    CurveGenericCaches caches;
    const uint32_t* seeds = buffer.randomSeed.data();
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        Lane4 t = Lane4::Broadcast(0.0f);
        Lane4 r = Lane4::Broadcast(0.0f);
        // Decided at compile time, so a constant curve never runs timeOf; for the speed module
        // that saves the velocity sums and the inverse root.
        if constexpr (KindNeedsTime(kKind))
            t = timeOf(i);
        // Depends on the particle's seed and the module's offset alone, so an axis with a random
        // curve gets the same draw as the others and the draw does not change between frames.
        if constexpr (KindNeedsRandom(kKind))
            r = ParticleRandomFirst4(UInt4::Load(seeds + i), offset);
        // A negative curve value counts as 0 and cannot flip the sign of a size: base 2 with value
        // 0.5 gives 1, with value -0.3 it gives 0.
        const Lane4 value = ParticleMax4(EvaluateCurve4<kKind>(curve, t, r, caches), 0.0f);
        (Lane4::Load(arrays.base + i) * value).Store(arrays.out + i);
    });
}

template<class TTime>
void ScaleAxis(const MinMaxCurve& curve, const ParticleBuffer& buffer, AxisArrays arrays, uint32_t offset, size_t first, size_t end, TTime&& timeOf)
{
    // Turns the curve's run-time state into a template argument once per axis, outside the
    // particle loop. A kind without a case here would leave the axis unwritten.
    switch (SelectCurveKind(CurveStateWord(curve)))
    {
        case CurveEvalKind::Constant:
            return ScaleAxisKernel<CurveEvalKind::Constant>(curve, buffer, arrays, offset, first, end, timeOf);
        case CurveEvalKind::TwoConstants:
            return ScaleAxisKernel<CurveEvalKind::TwoConstants>(curve, buffer, arrays, offset, first, end, timeOf);
        case CurveEvalKind::TwoCurvesPolynomial:
            return ScaleAxisKernel<CurveEvalKind::TwoCurvesPolynomial>(curve, buffer, arrays, offset, first, end, timeOf);
        case CurveEvalKind::CurvePolynomial:
            return ScaleAxisKernel<CurveEvalKind::CurvePolynomial>(curve, buffer, arrays, offset, first, end, timeOf);
        case CurveEvalKind::CurveGeneric:
            return ScaleAxisKernel<CurveEvalKind::CurveGeneric>(curve, buffer, arrays, offset, first, end, timeOf);
    }
}

// Without 3D sizes only x is computed, and the y and z arrays are left untouched.
int AxisCount(const ParticleBuffer& buffer) { return buffer.uses3DSize ? 3 : 1; }

float LifeFraction(const ScriptParticle& p)
{
    // A start lifetime of 0 gives 0 instead of a division by zero. With a start of 4 and 1
    // remaining the result is 0.75.
    return p.startLifetime == 0.0f ? 0.0f : (p.startLifetime - p.remainingLifetime) / p.startLifetime;
}

template<class TModule>
void ScaleParticle(const TModule& module, uint32_t seed, uint32_t offset, float t, bool threeAxes, float size[3])
{
    // Drawn once before the loop, so all axes share it, as in the kernels.
    const float r = ParticleRandomReference(seed, offset, 0);
    for (int axis = 0; axis < (threeAxes ? 3 : 1); ++axis)
    {
        const MinMaxCurve& curve = AxisCurve(module, axis);
        // Multiplies into the caller's array, so the caller must fill it with a size first and can
        // apply both modules one after the other.
        size[axis] *= ParticleMax(EvaluateCurveReference(SelectCurveKind(CurveStateWord(curve)), curve, t, r), 0.0f);
    }
}
}

SizeModule::SizeModule(MemLabelId label) : x(label), y(label), z(label)
{
    ResetModuleCurves({&x, &y, &z});
    // A virtual call inside a constructor runs this class's own Reset, not an override further
    // down.
    Reset();
}

void SizeModule::Reset()
{
    enabled = false;
    separateAxes = false;
    for (MinMaxCurve* curve : {&x, &y, &z})
        MinMaxCurveReset(*curve, kMinMaxStateCurve, 1.0f);
}

SizeBySpeedModule::SizeBySpeedModule(MemLabelId label) : x(label), y(label), z(label)
{
    ResetModuleCurves({&x, &y, &z});
    Reset();
}

void SizeBySpeedModule::Reset()
{
    enabled = false;
    separateAxes = false;
    range = Vector2f(0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z})
        MinMaxCurveReset(*curve, kMinMaxStateCurve, 1.0f);
}

SpeedRangeMap RangeToScaleOffset(const Vector2f& range)
{
    // Range (2, 6) gives scale 0.25 and offset -0.5, so speed 4 reads the curve at 0.5. A reversed
    // range works too: (6, 2) gives -0.25 and 1.5, so speed 6 reads at 0 and speed 2 at 1. The
    // length test keeps a range such as (3, 3) from dividing by zero.
    const float span = range.y - range.x;
    const float scale = std::fabs(span) > size_module_detail::kDegenerateRange ? 1.0f / span : range.x;
    return {scale, -range.x * scale};
}

void SizeModuleUpdate(const SizeModule& module, ParticleBuffer& buffer, size_t first, size_t end)
{
    using namespace size_module_detail;
    // Without usesCurrentSize there is no current size to maintain, so the module does nothing.
    if (first >= end || !buffer.usesCurrentSize)
        return;
    const float* age = buffer.lifePercent.data();
    auto timeOf = [age](size_t i) { return LoadParticleTime4(age, i); };
    for (int axis = 0; axis < AxisCount(buffer); ++axis)
        ScaleAxis(AxisCurve(module, axis), buffer, ArraysOfAxis(buffer, axis, false), kSizeRandomOffset, first, end, timeOf);
}

void SizeBySpeedModuleUpdate(const SizeBySpeedModule& module, ParticleBuffer& buffer, size_t first, size_t end, bool sizeAlreadyWritten)
{
    using namespace size_module_detail;
    if (first >= end || !buffer.usesCurrentSize)
        return;
    const SpeedRangeMap map = RangeToScaleOffset(module.range);
    const Lane4 scale = Lane4::Broadcast(map.scale), offset = Lane4::Broadcast(map.offset);
    const ParticleVectorChannel& v = buffer.velocity;
    const ParticleVectorChannel& a = buffer.moduleVelocity;
    auto timeOf = [&](size_t i) {
        // Speed is taken from the particle's own velocity plus what modules added, the same sum
        // the single-particle path uses.
        const Lane4 vx = Lane4::Load(v.x.data() + i) + Lane4::Load(a.x.data() + i);
        const Lane4 vy = Lane4::Load(v.y.data() + i) + Lane4::Load(a.y.data() + i);
        const Lane4 vz = Lane4::Load(v.z.data() + i) + Lane4::Load(a.z.data() + i);
        // The speed needs an inverse root, which has no finite value at 0, so the squared length
        // is kept for the test as well as for the product.
        const Lane4 squared = vx * vx + vy * vy + vz * vz;
        // speed² × 1/√speed², and 0 where the particle stands still.
        const Lane4 speed = Select(squared > Lane4::Broadcast(0.0f), squared * RsqrtRefined4(squared), Lane4::Broadcast(0.0f));
        // Speeds outside the range read the curve's ends instead of running past them.
        return ParticleMin4(ParticleMax4(offset + speed * scale, 0.0f), 1.0f);
    };
    // With sizeAlreadyWritten the source and target are the same array, so a second call in the
    // same frame would scale twice; without it the start size is read again and a repeat gives the
    // same result.
    for (int axis = 0; axis < AxisCount(buffer); ++axis)
        ScaleAxis(AxisCurve(module, axis), buffer, ArraysOfAxis(buffer, axis, sizeAlreadyWritten), kSizeBySpeedRandomOffset, first, end, timeOf);
}

void SizeModuleEvaluateParticle(const SizeModule& module, const ScriptParticle& particle, bool threeAxes, float size[3])
{
    using namespace size_module_detail;
    ScaleParticle(module, particle.randomSeed, kSizeRandomOffset, LifeFraction(particle), threeAxes, size);
}

void SizeBySpeedModuleEvaluateParticle(const SizeBySpeedModule& module, const ScriptParticle& particle, bool threeAxes, float size[3])
{
    using namespace size_module_detail;
    const Vector3f v = particle.velocity + particle.moduleVelocity;
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const SpeedRangeMap map = RangeToScaleOffset(module.range);
    const float t = ParticleMin(ParticleMax(map.offset + speed * map.scale, 0.0f), 1.0f);
    ScaleParticle(module, particle.randomSeed, kSizeBySpeedRandomOffset, t, threeAxes, size);
}
