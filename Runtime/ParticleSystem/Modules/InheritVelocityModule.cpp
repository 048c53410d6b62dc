/*
 * Passes a share of the emitter's velocity on to particles, at birth or on every step. In Initial
 * mode a constant multiplier is applied once to velocity by the birth function, while a curve
 * makes that function store the emitter's velocity for the update to scale by age. Current mode
 * works in the update alone, with the emitter's present velocity. Birth, update and
 * NeedsBirthVelocityChannel share the test IsConstantState, and they must agree on it, or a
 * contribution is lost or counted twice.
 */
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace inherit_velocity_detail
{
// Two constants count as constant too: the blend is fixed by the particle's seed, so the
// multiplier does not change with age.
bool IsConstantState(const MinMaxCurve& curve)
{
    return curve.minMaxState == kMinMaxStateConstant || curve.minMaxState == kMinMaxStateTwoConstants;
}

// The source velocity of a group: the emitter's this step, or each particle's birth velocity.
struct InheritSource
{
    // When set, the kernel reads the birth channels and ignores the emitter member.
    bool perParticle;
    Vector3f emitter;
};

// Accumulates into moduleVelocity and leaves velocity alone. The curve kind is a template
// argument, so loads of time and random values that a kind does not need are compiled out.
template<CurveEvalKind kKind>
void InheritKernel(const MinMaxCurve& curve, const InheritSource& source, ParticleBuffer& buffer, size_t first, size_t end)
{
    float* animated[3] = {buffer.moduleVelocity.x.data(), buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data()};
    // These pointers are read only when perParticle is set, since the birth channels may not be in
    // use otherwise.
    const float* birth[3] = {buffer.inheritedEmitterVelocity.x.data(), buffer.inheritedEmitterVelocity.y.data(),
        buffer.inheritedEmitterVelocity.z.data()};
    const Lane4 emitter[3] = {Lane4::Broadcast(source.emitter.x), Lane4::Broadcast(source.emitter.y), Lane4::Broadcast(source.emitter.z)};
    CurveGenericCaches caches;
    if (!source.perParticle && kKind == CurveEvalKind::Constant)
    {
        // One value and one velocity for the whole range.
        const Lane4 k = Lane4::Broadcast(curve.scalar);
        // A multiplier of 0.5 and an emitter velocity of 4 along x add 2 to every particle, so the
        // product is formed once outside the loop.
        const Lane4 added[3] = {emitter[0] * k, emitter[1] * k, emitter[2] * k};
        ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
            for (int c = 0; c < 3; ++c)
                (Lane4::Load(animated[c] + i) + added[c]).Store(animated[c] + i);
        });
        return;
    }
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        Lane4 t = Lane4::Broadcast(0.0f), r = Lane4::Broadcast(0.0f);
        if constexpr (KindNeedsTime(kKind))
            t = LoadParticleTime4(buffer.lifePercent.data(), i);
        // The draw depends on the particle's seed and a fixed offset, so a particle keeps the same
        // blend from step to step.
        if constexpr (KindNeedsRandom(kKind))
            r = ParticleRandomFirst4(UInt4::Load(buffer.randomSeed.data() + i), kInheritVelocityRandomOffset);
        const Lane4 k = EvaluateCurve4<kKind>(curve, t, r, caches);
        for (int c = 0; c < 3; ++c)
        {
            const Lane4 from = source.perParticle ? Lane4::Load(birth[c] + i) : emitter[c];
            (Lane4::Load(animated[c] + i) + from * k).Store(animated[c] + i);
        }
    });
}
}

InheritVelocityModule::InheritVelocityModule(MemLabelId label) : m_Curve(label)
{
    ResetModuleCurves({&m_Curve});
    Reset();
}

void InheritVelocityModule::Reset()
{
    enabled = false;
    mode = kInheritVelocityInitial;
    MinMaxCurveReset(m_Curve, kMinMaxStateConstant, 0.0f);
}

bool InheritVelocityModule::NeedsBirthVelocityChannel() const
{
    return mode == kInheritVelocityInitial && !inherit_velocity_detail::IsConstantState(m_Curve);
}

void InheritVelocityModuleUpdate(const InheritVelocityModule& module, const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state,
    ParticleBuffer& buffer, size_t first, size_t end)
{
    using namespace inherit_velocity_detail;
    // Anything but world simulation is skipped here, whatever the mode.
    if (first >= end || ro.moveWithTransform != 1)
        return;
    const MinMaxCurve& curve = module.m_Curve;
    // Any mode other than Current counts as Initial, as in the birth function.
    const bool initial = module.mode != kInheritVelocityCurrent;
    // The birth function has already put this share into velocity; adding it here would count it
    // twice.
    if (initial && IsConstantState(curve))
        return;
    // Without the birth channels (the curve was switched while no particle kept one) there is no
    // birth velocity to follow.
    if (initial && !buffer.usesInheritedEmitterVelocity)
        return;
    const InheritSource source = {initial, state.emitterVelocity};
    // The kind is resolved once per call, which keeps the choice out of the particle loop.
    switch (SelectCurveKind(CurveStateWord(curve)))
    {
        case CurveEvalKind::Constant: return InheritKernel<CurveEvalKind::Constant>(curve, source, buffer, first, end);
        case CurveEvalKind::TwoConstants: return InheritKernel<CurveEvalKind::TwoConstants>(curve, source, buffer, first, end);
        case CurveEvalKind::TwoCurvesPolynomial: return InheritKernel<CurveEvalKind::TwoCurvesPolynomial>(curve, source, buffer, first, end);
        case CurveEvalKind::CurvePolynomial: return InheritKernel<CurveEvalKind::CurvePolynomial>(curve, source, buffer, first, end);
        case CurveEvalKind::CurveGeneric: return InheritKernel<CurveEvalKind::CurveGeneric>(curve, source, buffer, first, end);
    }
}

// Has to run after InitialStartValues has filled particle p, because that function overwrites
// velocity and zeroes the birth channels.
void InheritVelocityModuleInitializeParticle(const InheritVelocityModule& module, ParticleBuffer& buffer, size_t p, const Vector3f& emitterVelocity)
{
    if (module.mode == kInheritVelocityCurrent)
        return;
    const MinMaxCurve& curve = module.m_Curve;
    if (inherit_velocity_detail::IsConstantState(curve))
    {
        float k = curve.scalar;
        // The blend comes from the particle's own seed, so no shared generator is advanced.
        if (curve.minMaxState == kMinMaxStateTwoConstants)
            k = BlendReference(curve.minScalar, curve.scalar, ParticleRandomReference(buffer.randomSeed[p], kInheritVelocityRandomOffset, 0));
        buffer.velocity.x[p] += emitterVelocity.x * k;
        buffer.velocity.y[p] += emitterVelocity.y * k;
        buffer.velocity.z[p] += emitterVelocity.z * k;
        return;
    }
    // With the channels not in use there is nowhere to keep the velocity, and the update skips
    // such a buffer as well.
    if (!buffer.usesInheritedEmitterVelocity)
        return;
    buffer.inheritedEmitterVelocity.x[p] = emitterVelocity.x;
    buffer.inheritedEmitterVelocity.y[p] = emitterVelocity.y;
    buffer.inheritedEmitterVelocity.z[p] = emitterVelocity.z;
}
