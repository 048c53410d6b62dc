/*
 * Applies the velocity curves to particles in two ways. The block update picks a kernel per group
 * of curves, running the speed factor first, then the linear velocity, then the orbit, and leaves
 * out passes whose curves contribute nothing. The procedural path has no stepping to rely on, so
 * it integrates the linear curves from birth to the current age and moves the positions by the
 * result. Both take the linear curves into simulation space through the same transform. The bounds
 * come from the ranges of the same integrals.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"

#include <algorithm>

#include "Runtime/Geometry/BoxUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ParticleSystem/Kernels/VelocityKernels.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleCurvePolynomials.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
constexpr int kVelocityModeMessageLine = 214;

// In these states a zero scalar does not mean zero velocity: two constants with scalar 0 and
// minScalar -5 still move particles.
bool IsRandomState(const MinMaxCurve& curve)
{
    return curve.minMaxState == kMinMaxStateTwoCurves || curve.minMaxState == kMinMaxStateTwoConstants;
}

void PostVelocityModeError()
{
    LogEntry entry;
    entry.message = kVelocityCurvesModeMessage;
    entry.line = kVelocityModeMessageLine;
    entry.mode = kError;
    PostLogEntry(&entry);
}

// Four cases: local curves in a world simulation take localToWorld, world curves in a local
// simulation take worldToLocal with emitter scale, world curves in a world simulation take the
// scale alone, and local curves in a local simulation stay unchanged.
CurveSpaceTransform LinearCurveSpace(const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, bool inWorldSpace)
{
    const bool worldSimulation = ro.moveWithTransform == 1;
    if (worldSimulation && !inWorldSpace)
        return CurveSpaceFromMatrix(state.localToWorld);
    const float scale[3] = {state.emitterScale.x, state.emitterScale.y, state.emitterScale.z};
    if (!worldSimulation && inWorldSpace)
    {
        CurveSpaceTransform T = CurveSpaceFromMatrix(state.worldToLocal);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                T.m[c][r] *= scale[c];
        return T;
    }
    CurveSpaceTransform T = CurveSpaceIdentity();
    if (worldSimulation)
        for (int c = 0; c < 3; ++c)
            T.m[c][c] = scale[c];
    return T;
}

// ∫₀ᵗ of one axis for one particle, by that axis's own state.
struct AxisIntegral
{
    CurveEvalKind kind;
    bool polynomial;
    // At most one of the two pairs is filled, chosen by the polynomial flag; constant kinds fill
    // neither, so kind must be tested before either is read.
    MinMaxPolynomialPair polynomials;
    MinMaxPiecewisePair pieces;
};

// Integrates the curve once, ahead of the particle loop, so that each group of four only has to
// evaluate the result.
void PrepareAxisIntegral(const MinMaxCurve& curve, AxisIntegral& axis)
{
    axis.kind = SelectCurveKind(CurveStateWord(curve));
    axis.polynomial = curve.IsPolynomial();
    if (axis.kind == CurveEvalKind::Constant || axis.kind == CurveEvalKind::TwoConstants)
        return;
    if (axis.polynomial)
    {
        CopyPolynomialPair(axis.polynomials, curve);
        IntegratePolynomialPair(axis.polynomials);
    }
    else
    {
        BuildPiecewisePair(axis.pieces, curve);
        IntegratePiecewisePair(axis.pieces);
    }
}

// Gives the integral over normalized age, not over seconds; the caller brings in the lifetime. A
// constant 3 at t = 0.5 gives 1.5.
void AxisIntegral4(const MinMaxCurve& curve, const AxisIntegral& axis, const Lane4& t, const Lane4& r, Lane4& out)
{
    if (axis.kind == CurveEvalKind::Constant)
    {
        out = Lane4::Broadcast(curve.scalar) * t;
        return;
    }
    if (axis.kind == CurveEvalKind::TwoConstants)
    {
        out = Blend4(Lane4::Broadcast(curve.minScalar), Lane4::Broadcast(curve.scalar), r) * t;
        return;
    }
    Lane4 high, low;
    if (axis.polynomial)
    {
        for (int k = 0; k < 4; ++k)
        {
            high[k] = EvaluateTwoSegmentIntegral(axis.polynomials.max, t[k]);
            low[k] = EvaluateTwoSegmentIntegral(axis.polynomials.min, t[k]);
        }
    }
    else
    {
        EvaluatePiecewiseIntegral(axis.pieces.max, t.Data(), high.Data());
        EvaluatePiecewiseIntegral(axis.pieces.min, t.Data(), low.Data());
    }
    // Blending the two integrals equals integrating the blended curve, because a particle's r does
    // not change with age.
    out = curve.minMaxState == kMinMaxStateTwoCurves ? Blend4(low, high, r) : high;
}
}

VelocityModule::VelocityModule(MemLabelId label)
    : x(label)
    , y(label)
    , z(label)
    , orbitalX(kMemParticles)
    , orbitalY(kMemParticles)
    , orbitalZ(kMemParticles)
    , orbitalOffsetX(kMemParticles)
    , orbitalOffsetY(kMemParticles)
    , orbitalOffsetZ(kMemParticles)
    , radial(kMemParticles)
    , speedModifier(label)
{
    ResetModuleCurves({&x, &y, &z, &orbitalX, &orbitalY, &orbitalZ, &orbitalOffsetX, &orbitalOffsetY, &orbitalOffsetZ, &radial, &speedModifier});
    Reset();
}

void VelocityModule::Reset()
{
    enabled = false;
    inWorldSpace = false;
    ResetModuleCurves({&x, &y, &z, &orbitalX, &orbitalY, &orbitalZ, &orbitalOffsetX, &orbitalOffsetY, &orbitalOffsetZ, &radial}, 0.0f);
    ResetModuleCurves({&speedModifier}, 1.0f);
}

bool VelocityModule::NeedsSpeedModifierChannel() const
{
    // The comparison is exact, and two constants that are both 1 still ask for the channel because
    // their state is not Constant.
    return !(speedModifier.minMaxState == kMinMaxStateConstant && speedModifier.scalar == 1.0f);
}

void VelocityModule::Update(const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer, size_t first,
    size_t end, const float dt[4]) const
{
    if (first >= end)
        return;
    // One kernel kind is chosen for all three axes, so their states must agree. On a mismatch the
    // whole block is left alone, speed factor and orbit included.
    if (x.minMaxState != y.minMaxState || x.minMaxState != z.minMaxState)
    {
        PostVelocityModeError();
        return;
    }
    if (buffer.usesSpeedModifier)
        SpeedModifierKernel(SelectGroupKind({&speedModifier}), speedModifier, buffer, first, end);

    // Testing x for a random state is enough, since y and z were shown above to share it.
    if (x.scalar != 0.0f || y.scalar != 0.0f || z.scalar != 0.0f || IsRandomState(x))
    {
        const CurveSpaceTransform T = LinearCurveSpace(ro, state, inWorldSpace);
        const LinearVelocityCurves curves = {{&x, &y, &z}};
        LinearVelocityKernel(SelectGroupKind({&x, &y, &z}), curves, T, buffer, first, end);
    }

    if (orbitalX.scalar != 0.0f || orbitalY.scalar != 0.0f || orbitalZ.scalar != 0.0f || radial.scalar != 0.0f || IsRandomState(orbitalX))
    {
        const bool world = ro.moveWithTransform == 1;
        // In a local simulation both transforms are the identity, so one dispatch serves both
        // spaces.
        const OrbitalSpaceTransform L = OrbitalSpaceFromMatrix(world ? state.localToWorld : kParticleIdentityMatrix);
        const OrbitalSpaceTransform W = OrbitalSpaceFromMatrix(world ? state.worldToLocal : kParticleIdentityMatrix);
        const OrbitalVelocityCurves curves = {{&orbitalX, &orbitalY, &orbitalZ}, {&orbitalOffsetX, &orbitalOffsetY, &orbitalOffsetZ}, &radial};
        OrbitalVelocityDispatch(curves, buffer, first, end, L, W, dt);
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& ro, const ParticleSystemState& state, ParticleBuffer& buffer) const
{
    const size_t count = buffer.GetParticleCount();
    if (count == 0)
        return;
    const CurveSpaceTransform T = LinearCurveSpace(ro, state, inWorldSpace);
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    // Each axis by its own state: an axis whose state differs from x's is integrated as what it is.
    AxisIntegral integrals[3];
    CurveGenericCaches caches[3];
    for (int a = 0; a < 3; ++a)
        PrepareAxisIntegral(*curves[a], integrals[a]);
    float* position[3] = {buffer.position.x.data(), buffer.position.y.data(), buffer.position.z.data()};
    float* animated[3] = {buffer.moduleVelocity.x.data(), buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data()};
    // Full groups of four are loaded and stored: a count of 5 touches indices 0 to 7, so the
    // arrays need room for the count rounded up to four.
    for (size_t i = 0; i < count; i += 4)
    {
        const Lane4 t = LoadParticleTime4(buffer.lifePercent.data(), i);
        const Lane4 inverseLifetime = Lane4::Load(buffer.startLifetimeReciprocal.data() + i);
        ParticleRandom4 sequence(UInt4::Load(buffer.randomSeed.data() + i), kLinearVelocityRandomOffset);
        Lane4 distance[3], v[3];
        for (int a = 0; a < 3; ++a)
        {
            // One draw per axis, in x, y, z order and even for constants, keeps each axis on its
            // own number. Distance and velocity share r, so both follow the same blended curve.
            const Lane4 r = sequence.Next();
            Lane4 integral;
            AxisIntegral4(*curves[a], integrals[a], t, r, integral);
            // Dividing by the reciprocal multiplies by the lifetime. A constant 3 at half of a 4
            // second life gives 1.5 / 0.25 = 6 units, which is 3 per second for 2 seconds.
            distance[a] = integral / inverseLifetime;
            v[a] = EvaluateCurveKind4(integrals[a].kind, *curves[a], t, r, caches[a]);
        }
        // Starts only once all three axes are known, because each output row can mix all of them.
        for (int row = 0; row < 3; ++row)
        {
            Lane4 moved, added;
            for (int k = 0; k < 4; ++k)
            {
                moved[k] = ApplyCurveSpaceRow(T, row, distance[0][k], distance[1][k], distance[2][k]);
                added[k] = ApplyCurveSpaceRow(T, row, v[0][k], v[1][k], v[2][k]);
            }
            (Lane4::Load(position[row] + i) + moved).Store(position[row] + i);
            (Lane4::Load(animated[row] + i) + added).Store(animated[row] + i);
        }
    }
}

// Scales the integral ranges by the lifetime, which must not be negative or the minimum and
// maximum would swap: a range of -1 to 2 over 5 seconds gives -5 to 10.
MinMaxBox VelocityModule::GetVelocityBounds(const Matrix4x4f& worldToLocal, float lifetime) const
{
    const FloatRange ranges[3] = {MinMaxCurveIntegralRange(x), MinMaxCurveIntegralRange(y), MinMaxCurveIntegralRange(z)};
    MinMaxBox box(Vector3f(ranges[0].min * lifetime, ranges[1].min * lifetime, ranges[2].min * lifetime),
        Vector3f(ranges[0].max * lifetime, ranges[1].max * lifetime, ranges[2].max * lifetime));
    if (!inWorldSpace)
        return box;
    Matrix4x4f linear = worldToLocal;
    // The box holds displacements, not points, so the translation is cleared and only rotation and
    // scale act on it.
    linear.Get(0, 3) = linear.Get(1, 3) = linear.Get(2, 3) = 0.0f;
    MinMaxBox turned;
    TransformAABBCorners(box, linear, turned);
    return turned;
}
