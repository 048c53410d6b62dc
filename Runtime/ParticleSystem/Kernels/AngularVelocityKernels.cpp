/*
 * Adds a signed curve value to one axis of the particles' angular velocity, working in four-lane
 * groups. The two entry points differ in the curve time they supply, age or remapped speed, and
 * pass it as a callable into one shared path. That path picks the curve kind once, then runs a
 * loop compiled for it. Results accumulate in the axis's channel, so running a kernel twice over a
 * range adds its value twice.
 */
#include "Runtime/ParticleSystem/Kernels/AngularVelocityKernels.h"

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace angular_kernel_detail
{
constexpr uint32_t kSignOffset = 0xFF2BB1A4u;

// Speed of the group at i: |velocity + animated velocity|, 0 where it stands still.
Lane4 GroupSpeed4(const ParticleBuffer& buffer, size_t i)
{
    const ParticleVectorChannel& v = buffer.velocity;
    const ParticleVectorChannel& a = buffer.moduleVelocity;
    const Lane4 vx = Lane4::Load(v.x.data() + i) + Lane4::Load(a.x.data() + i);
    const Lane4 vy = Lane4::Load(v.y.data() + i) + Lane4::Load(a.y.data() + i);
    const Lane4 vz = Lane4::Load(v.z.data() + i) + Lane4::Load(a.z.data() + i);
    const Lane4 squared = vx * vx + vy * vy + vz * vz;
    // The length is s × 1/√s: (3, 4, 0) gives 25 × 0.2 = 5. The select is needed because the
    // reciprocal root has no finite value at s = 0.
    return Select(squared > Lane4::Broadcast(0.0f), squared * RsqrtRefined4(squared), Lane4::Broadcast(0.0f));
}

template<CurveEvalKind kKind, class TTime>
void AddAxisKernel(const AngularVelocityAxis& axis, const ParticleBuffer& buffer, const Lane4& direction, size_t first, size_t end, TTime&& timeOf)
{
    CurveGenericCaches caches;
    const uint32_t* seeds = buffer.randomSeed.data();
    float* out = axis.angularVelocity;
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        const UInt4 seed = UInt4::Load(seeds + i);
        Lane4 t = Lane4::Broadcast(0.0f);
        Lane4 r = Lane4::Broadcast(0.0f);
        // Kinds that need no time never call timeOf, which spares the by-speed kernel its speed
        // computation.
        if constexpr (KindNeedsTime(kKind))
            t = timeOf(i);
        if constexpr (KindNeedsRandom(kKind))
            r = ParticleRandomFirst4(seed, axis.randomOffset);
        const Lane4 value = EvaluateCurve4<kKind>(*axis.curve, t, r, caches);
        (Lane4::Load(out + i) + RotationDirectionSign4(seed, direction) * value).Store(out + i);
    });
}

template<class TTime>
void AddAxis(const AngularVelocityAxis& axis, const ParticleBuffer& buffer, const Lane4& direction, size_t first, size_t end, TTime&& timeOf)
{
    switch (SelectCurveKind(CurveStateWord(*axis.curve)))
    {
        case CurveEvalKind::Constant: return AddAxisKernel<CurveEvalKind::Constant>(axis, buffer, direction, first, end, timeOf);
        case CurveEvalKind::TwoConstants: return AddAxisKernel<CurveEvalKind::TwoConstants>(axis, buffer, direction, first, end, timeOf);
        case CurveEvalKind::TwoCurvesPolynomial:
            return AddAxisKernel<CurveEvalKind::TwoCurvesPolynomial>(axis, buffer, direction, first, end, timeOf);
        case CurveEvalKind::CurvePolynomial: return AddAxisKernel<CurveEvalKind::CurvePolynomial>(axis, buffer, direction, first, end, timeOf);
        case CurveEvalKind::CurveGeneric: return AddAxisKernel<CurveEvalKind::CurveGeneric>(axis, buffer, direction, first, end, timeOf);
    }
}
}

Lane4 RotationDirectionSign4(const UInt4& seeds, const Lane4& direction)
{
    // The draw takes the seed and a fixed offset, not the axis, so with one direction value a
    // particle gets the same sign on each axis. A draw equal to direction gives −1.
    const Lane4 draw = ParticleRandomFirst4(seeds, angular_kernel_detail::kSignOffset);
    return Select(draw > direction, Lane4::Broadcast(1.0f), Lane4::Broadcast(-1.0f));
}

void AngularVelocityByAgeKernel(const AngularVelocityAxis& axis, const ParticleBuffer& buffer, const Lane4& direction, size_t first, size_t end)
{
    const float* age = buffer.lifePercent.data();
    angular_kernel_detail::AddAxis(axis, buffer, direction, first, end, [age](size_t i) { return LoadParticleTime4(age, i); });
}

void AngularVelocityBySpeedKernel(const AngularVelocityAxis& axis, const ParticleBuffer& buffer, const Lane4& direction,
    const AngularSpeedRemap& remap, size_t first, size_t end)
{
    // With scale 0.1 and offset −0.2, speed 5 gives 0.3, speed 1 is raised from −0.1 to 0, and
    // speed 20 is cut from 1.8 to 1.
    const Lane4 scale = Lane4::Broadcast(remap.scale), offset = Lane4::Broadcast(remap.offset);
    angular_kernel_detail::AddAxis(axis, buffer, direction, first, end, [&](size_t i) {
        return ParticleMin4(ParticleMax4(offset + angular_kernel_detail::GroupSpeed4(buffer, i) * scale, 0.0f), 1.0f);
    });
}
