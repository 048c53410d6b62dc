/*
 * Changes particle velocities by the effects of one force field: a directional push, gravity,
 * rotation, a vector field and drag. ApplyForceFieldShape picks a shape's entry point; ApplyShape
 * then prepares a Setup once, loads each group of four particles, runs Body and stores the
 * velocities. Body is written once as a template: an Ops type supplies the arithmetic, and an Env
 * supplies random values, curves and texels. ForceFieldReference runs that same Body on a single
 * particle with plain floats. The effects run in a fixed order, each working on the velocity the
 * one before it left, with drag last.
 */
#include "Runtime/ParticleSystem/Kernels/ForceFieldKernels.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "Runtime/ParticleSystem/ForceFieldParams.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace force_field_kernel_detail
{
const float kForceFieldTwoPi = std::bit_cast<float>(0x40C90FDBu);
const float kRotationThreshold = std::bit_cast<float>(0x358637BDu); // 1e-6
// Compared with a squared length, so vectors shorter than about 1e-15 count as having no
// direction.
const float kNormalThreshold = std::bit_cast<float>(0x0DA24260u); // 1e-30
// At or below this speed drag treats the particle as standing still instead of dividing by the
// speed.
const float kSpeedThreshold = std::bit_cast<float>(0x26901D7Du); // 1e-15
constexpr float kForceFieldPi = 3.1415927f;
// The turn keeps a particle's distance from the field's centre, so a group can be found outside
// before it is turned. The test leaves this much room on the squared distance for the rounding of
// the turn's polynomial sine and cosine (at most a few parts in a million while the turn stays
// within a few whole turns, hence the cap on the angle) and of the products after it.
constexpr float kCoarseFarMargin = 1.0f + 1.0f / 256.0f;
// Shrinks the inner limit, so a group close to the start range goes on to the exact test.
constexpr float kCoarseNearMargin = 1.0f - 1.0f / 256.0f;
const float kCoarseTurnLimit = 8.0f * kForceFieldPi; // radians: within two turns either way
// Past this the products of the turn could overflow; such groups take the exact test.
constexpr float kCoarseDistanceLimit = 1e30f;

// What the set-up of one call fixes.
struct Setup
{
    // Both matrices and the params are borrowed, so they must outlive the Setup.
    const float* S; // simulation to field, columns
    const float* F; // field to simulation, columns
    float end, start, inv, a, b, focus, halfLength, texelScale, A1, A2;
    bool rotate, flatTime;
    // Whether a turned group may be tested against the squared distances below before turning.
    bool coarseReject;
    // The hemisphere shares the sphere's limit, being part of it. One inner limit is enough for
    // all shapes, because neither the cylinder's radial distance nor the box's largest coordinate
    // exceeds the straight distance to the centre.
    float farSphere, farCylinder, farBox, nearSquared;
    bool direction, gravity, rotation, vectorField, drag;
    const ForceFieldParams* params;
};

bool PrepareSetup(const ForceFieldParams& p, const Matrix4x4f& S, const Matrix4x4f& F, float multiplier0, Setup& s)
{
    // Returns before s is filled in, so a caller must not use it after false. The lane kernel
    // passes the multiplier of lane 0, which therefore decides for the whole call.
    if (p.endRange == 0.0f || multiplier0 == 0.0f)
        return false;
    s.S = S.GetPtr();
    s.F = F.GetPtr();
    s.params = &p;
    s.end = p.endRange;
    s.start = p.startRange;
    s.inv = RcpRefined(p.endRange);
    s.a = p.startRange / p.endRange;
    // A start range at (or past) the end range has no span to measure along: the curves are read at
    // time 0 instead of at the division by zero.
    s.flatTime = !(p.endRange - p.startRange > 0.0f);
    s.b = s.flatTime ? 0.0f : p.endRange / (p.endRange - p.startRange);
    // The distance at which gravity changes sign: with start 2, end 10 and gravityFocus 0.25 it is
    // 4.
    s.focus = p.startRange + (p.endRange - p.startRange) * p.gravityFocus;
    s.halfLength = p.length * 0.5f;
    s.texelScale = 0.5f * s.inv;
    s.A1 = p.rotationRandomness[0] * kForceFieldTwoPi;
    s.A2 = p.rotationRandomness[1] * kForceFieldTwoPi;
    s.rotate = s.A1 > kRotationThreshold || s.A2 > kRotationThreshold;
    // Without a turn there are no draws or sines to save, and the exact test is used directly.
    s.coarseReject = s.rotate && std::fabs(s.A1) <= kCoarseTurnLimit && std::fabs(s.A2) <= kCoarseTurnLimit;
    // The squared distance past which each shape holds nothing: the end range, the rim of the
    // cylinder's ends, the box's corners.
    const float endSquared = p.endRange * p.endRange;
    // With an end range of 10 and a length of 6, the three limits are 100, 109 and 300 before the
    // margin.
    s.farSphere = endSquared * kCoarseFarMargin;
    s.farCylinder = (endSquared + s.halfLength * s.halfLength) * kCoarseFarMargin;
    s.farBox = (3.0f * endSquared) * kCoarseFarMargin;
    // A start range of 0 or less keeps nobody out.
    s.nearSquared = p.startRange > 0.0f ? (p.startRange * p.startRange) * kCoarseNearMargin : 0.0f;
    // An effect whose scalar is zero is left out for the whole call, along with its random draws
    // and curve reads.
    s.direction = p.directionX.scalar != 0.0f || p.directionY.scalar != 0.0f || p.directionZ.scalar != 0.0f;
    s.gravity = p.gravity.scalar != 0.0f;
    s.rotation = p.rotationSpeed.scalar != 0.0f && p.rotationAttraction.scalar != 0.0f;
    // Texel clamps indices to size - 1, so every dimension must be at least 1, and the texel array
    // must hold width × height × depth entries. The field's speed is not tested: at speed 0 the
    // attraction still draws velocities towards zero.
    s.vectorField = !p.cachedTexels.empty() && p.vectorFieldAttraction.scalar > 0.0f && p.cachedWidth > 0 && p.cachedHeight > 0 &&
        p.cachedDepth > 0;
    s.drag = p.drag.scalar != 0.0f;
    return true;
}

// The arithmetic the shared body needs, for one particle (float) and for four (Lane4).
struct ScalarOps
{
    using F = float;
    using M = bool;
    static F B(float x) { return x; }
    static M Gt(F a, F b) { return a > b; }
    static M Ge(F a, F b) { return a >= b; }
    static M Or(M a, M b) { return a || b; }
    static M And(M a, M b) { return a && b; }
    static M Not(M a) { return !a; }
    static bool None(M a) { return !a; }
    static F Sel(M m, F a, F b) { return m ? a : b; }
    static F Abs(F a) { return std::fabs(a); }
    // On a tie or a NaN the second operand is returned. LaneOps builds Max and Min from the same
    // comparisons so that both versions choose alike.
    static F Max(F a, F b) { return a > b ? a : b; }
    static F Min(F a, F b) { return a < b ? a : b; }
    static F Rsqrt(F a) { return RsqrtRefined(a); }
    static F CosTurn(F a) { return CosTurns(a); }
    static F SinTurn(F a) { return SinTurns(a); }
};

// The four-lane counterpart of ScalarOps. Both must offer the same names with the same meaning,
// since Body is compiled against each. Masks are all ones or all zeros per lane, and Sel evaluates
// both of its operands.
struct LaneOps
{
    using F = Lane4;
    using M = Mask4;
    static F B(float x) { return Lane4::Broadcast(x); }
    static M Gt(F a, F b) { return Mask4{a.v > b.v}; }
    static M Ge(F a, F b) { return Mask4{a.v >= b.v}; }
    static M Or(M a, M b) { return Mask4{a.v | b.v}; }
    static M And(M a, M b) { return Mask4{a.v & b.v}; }
    static M Not(M a) { return Mask4{~a.v}; }
    static bool None(M a) { return (a.v[0] | a.v[1] | a.v[2] | a.v[3]) == 0; }
    static F Sel(M m, F a, F b) { return Select(m, a, b); }
    static F Abs(F a) { return Abs4(a); }
    static F Max(F a, F b) { return Select(Gt(a, b), a, b); }
    static F Min(F a, F b) { return Select(Gt(b, a), a, b); }
    static F Rsqrt(F a) { return RsqrtRefined4(a); }
    static F CosTurn(F a) { return CosTurns4(a); }
    static F SinTurn(F a) { return SinTurns4(a); }
};

// √s as s × rsqrt(s), 0 at s = 0.
template<class O>
typename O::F GuardedSqrt(typename O::F s)
{
    // At zero the product would be 0 times infinity, a NaN; the select discards it.
    return O::Sel(O::Gt(s, O::B(0.0f)), s * O::Rsqrt(s), O::B(0.0f));
}

// The 3 × 3 part of a column-major matrix applied to (x, y, z).
template<class O>
void Rotate3(const float* m, typename O::F x, typename O::F y, typename O::F z, typename O::F out[3])
{
    // The translation in elements 12 to 14 is left out because this is used for directions, which
    // must not shift with the field's position.
    for (int r = 0; r < 3; ++r)
        out[r] = x * O::B(m[r]) + y * O::B(m[4 + r]) + z * O::B(m[8 + r]);
}

// n / |n| where |n|² > 1e-30, else 0.
template<class O>
void Normalise3(typename O::F n[3])
{
    using F = typename O::F;
    const F s = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    // A vector with no usable length becomes zero, so a particle at the very centre gets no
    // gravity push.
    const F k = O::Sel(O::Gt(s, O::B(kNormalThreshold)), O::Rsqrt(s), O::B(0.0f));
    for (int c = 0; c < 3; ++c)
        n[c] = n[c] * k;
}

// The shared body for one particle or one group. Env supplies the random values, the curve values
// and the texel lookup; v is the velocity, changed in place. False when every lane is outside.
template<class O, int kShape, class Env>
bool Body(const Setup& s, Env& env, const typename O::F pos[3], typename O::F v[3], const typename O::F anim[3], const typename O::F& size,
    const typename O::F& dt, const typename O::F& mult)
{
    using F = typename O::F;
    const float* S = s.S;
    F p[3];
    for (int r = 0; r < 3; ++r)
        p[r] = pos[0] * O::B(S[r]) + pos[1] * O::B(S[4 + r]) + pos[2] * O::B(S[8 + r]) + O::B(S[12 + r]);
    // Groups wholly outside skip the random draws, the sine and cosine and the turn. Only the
    // four-lane kernel takes this path; the reference always turns, so the two agreeing bit for bit
    // shows the shortcut never drops a lane that the exact test keeps.
    if constexpr (Env::kSkipsDistantGroups)
    {
        if (s.coarseReject)
        {
            float far = s.farSphere;
            if constexpr (kShape == kForceFieldShapeCylinder)
                far = s.farCylinder;
            else if constexpr (kShape == kForceFieldShapeBox)
                far = s.farBox;
            const F pp = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
            // The upper bound keeps an overflowed or infinite square from counting as beyond. A
            // NaN fails these comparisons too, so such a lane sends its group to the exact test.
            const auto beyond = O::And(O::Gt(pp, O::B(far)), O::Gt(O::B(kCoarseDistanceLimit), pp));
            const auto within = O::Gt(O::B(s.nearSquared), pp);
            // The group is dropped when each lane is beyond or within; a single undecided lane
            // keeps all four.
            if (O::None(O::Not(O::Or(beyond, within))))
                return false;
        }
    }
    // R = Rx(a1)·Rz(a2) by rows; identity when the turn is off.
    F R[3][3] = {{O::B(1.0f), O::B(0.0f), O::B(0.0f)}, {O::B(0.0f), O::B(1.0f), O::B(0.0f)}, {O::B(0.0f), O::B(0.0f), O::B(1.0f)}};
    F q[3] = {p[0], p[1], p[2]};
    if (s.rotate)
    {
        // Centring the draw on 0.5 turns a spread into a swing either way: rotationRandomness 0.5
        // gives A1 = π, and a draw of 0.75 turns the particle by π / 4.
        const F a1 = (env.Random(kForceFieldRotationXRandomOffset, 0) - O::B(0.5f)) * O::B(s.A1);
        const F a2 = (env.Random(kForceFieldRotationZRandomOffset, 0) - O::B(0.5f)) * O::B(s.A2);
        // CosTurn and SinTurn take their angle in whole turns, not radians.
        const F u1 = a1 * O::B(kRadiansToTurns);
        const F u2 = a2 * O::B(kRadiansToTurns);
        const F c1 = O::CosTurn(u1), s1 = O::SinTurn(u1), c2 = O::CosTurn(u2), s2 = O::SinTurn(u2);
        const F zero = O::B(0.0f);
        const F rows[3][3] = {{c2, zero - s2, zero}, {c1 * s2, c1 * c2, zero - s1}, {s1 * s2, s1 * c2, c1}};
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                R[r][c] = rows[r][c];
            q[r] = R[r][0] * p[0] + R[r][1] * p[1] + R[r][2] * p[2];
        }
    }
    // q is p′ from here on.
    F d;
    // The cylinder's axis is y, and the box is a cube measured by its largest coordinate. For q =
    // (3, -5, 4) the distance is about 7.07 for the sphere and 5 for both the cylinder and the
    // box.
    if constexpr (kShape == kForceFieldShapeSphere || kShape == kForceFieldShapeHemisphere)
        d = GuardedSqrt<O>(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    else if constexpr (kShape == kForceFieldShapeCylinder)
        d = GuardedSqrt<O>(q[0] * q[0] + q[2] * q[2]);
    else
        d = O::Max(O::Max(O::Abs(q[0]), O::Abs(q[1])), O::Abs(q[2]));
    // A particle exactly on the start or end range counts as inside.
    auto outside = O::Or(O::Gt(d, O::B(s.end)), O::Gt(O::B(s.start), d));
    // Tested on the turned position, so the flat side of the hemisphere follows the particle's
    // random turn.
    if constexpr (kShape == kForceFieldShapeHemisphere)
        outside = O::Or(outside, O::Gt(O::B(0.0f), q[1]));
    // Unlike the ranges, the end caps themselves are outside, so a cylinder of length 0 holds
    // nothing.
    if constexpr (kShape == kForceFieldShapeCylinder)
        outside = O::Or(outside, O::Ge(O::Abs(q[1]), O::B(s.halfLength)));
    const auto inside = O::Not(outside);
    // Past this point a group may still contain outside lanes. They are computed along with the
    // rest, and each effect has to mask them with inside.
    if (O::None(inside))
        return false;
    F t = O::B(0.0f);
    // Equals (d - start) / (end - start). With start 2 and end 10, a is 0.2 and b is 1.25, so d =
    // 6 gives (0.6 - 0.2) × 1.25 = 0.5. The Min holds lanes past the end range at the end of the
    // curve, and the Max lifts lanes before the start range to 0.
    if (!s.flatTime)
        t = O::Max((O::Min(d, O::B(s.end)) * O::B(s.inv) - O::B(s.a)) * O::B(s.b), O::B(0.0f));
    const F zero = O::B(0.0f);
    const ForceFieldParams& prm = *s.params;
    // Rᵀ·x, back from the turned frame.
    auto unturn = [&R](const F x[3], F out[3]) {
        // Reads R by columns. The transpose undoes the turn because R is a pure rotation or the
        // identity.
        for (int c = 0; c < 3; ++c)
            out[c] = R[0][c] * x[0] + R[1][c] * x[1] + R[2][c] * x[2];
    };

    if (s.direction)
    {
        F r[3];
        // The three axes use successive values of one random stage, so they vary independently of
        // each other.
        env.Random3(kForceFieldDirectionRandomOffset, r);
        const F dx = env.Curve(prm.directionX, t, r[0]);
        const F dy = env.Curve(prm.directionY, t, r[1]);
        const F dz = env.Curve(prm.directionZ, t, r[2]);
        // The time step enters here and in the drag; gravity, rotation and the vector field are
        // scaled by mult alone.
        const F w = O::Sel(inside, dt * mult, zero);
        F push[3];
        // The vector goes straight from field to simulation space: the particle's random turn
        // affects whether and where it is in the field, not the direction of this push.
        Rotate3<O>(s.F, dx, dy, dz, push);
        for (int c = 0; c < 3; ++c)
            v[c] = v[c] + push[c] * w;
    }
    if (s.gravity)
    {
        const F G = O::Sel(inside, env.Curve(prm.gravity, t, env.Random(kForceFieldGravityRandomOffset, 0)) * mult, zero);
        // In a cylinder the pull is towards the axis, so the part along y is removed before the
        // vector is turned back.
        F local[3] = {q[0], q[1], q[2]};
        if constexpr (kShape == kForceFieldShapeCylinder)
            local[1] = zero;
        F back[3];
        unturn(local, back);
        F n[3];
        Rotate3<O>(s.F, back[0], back[1], back[2], n);
        // Normalised after the matrix, because any scale in it would otherwise change the strength
        // of the pull.
        Normalise3<O>(n);
        // n points away from the centre. With a focus of 4 and positive G, a particle at distance
        // 2 is pushed outwards and one at 6 is pulled inwards, so both move towards the focus.
        const auto inward = O::Gt(O::B(s.focus), d);
        for (int c = 0; c < 3; ++c)
            v[c] = v[c] + O::Sel(inward, n[c], zero - n[c]) * G;
    }
    if (s.rotation)
    {
        // This S hides the matrix pointer declared at the top of Body for the rest of the block.
        const F S = env.Curve(prm.rotationSpeed, t, env.Random(kForceFieldRotationSpeedRandomOffset, 0)) * mult;
        const F K = O::Sel(inside, env.Curve(prm.rotationAttraction, t, env.Random(kForceFieldRotationAttractionRandomOffset, 0)) * mult, zero);
        // A quarter turn of (x, z) about the y axis, hence perpendicular to the radius: q = (1, 0,
        // 0) gives (0, 0, -1).
        const F around[3] = {q[2], zero, zero - q[0]};
        F back[3];
        unturn(around, back);
        F u[3];
        Rotate3<O>(s.F, back[0], back[1], back[2], u);
        Normalise3<O>(u);
        for (int c = 0; c < 3; ++c)
            v[c] = v[c] + K * (S * u[c] - v[c]);
    }
    if (s.vectorField)
    {
        const float dims[3] = {float(prm.cachedWidth), float(prm.cachedHeight), float(prm.cachedDepth)};
        F cell[3];
        for (int k = 0; k < 3; ++k)
            cell[k] = (q[k] * O::B(s.texelScale) + O::B(0.5f)) * O::B(dims[k]);
        F vec[3];
        // Outside lanes are looked up as well, with coordinates that can lie far off the grid, so
        // Texel has to clamp.
        env.Texel(prm, cell, vec);
        const F V = env.Curve(prm.vectorFieldSpeed, t, env.Random(kForceFieldVectorSpeedRandomOffset, 0));
        const F K = O::Sel(inside, env.Curve(prm.vectorFieldAttraction, t, env.Random(kForceFieldVectorAttractionRandomOffset, 0)) * mult, zero);
        F target[3];
        // As with the directional push, the random turn is not undone for the sampled vector.
        Rotate3<O>(s.F, vec[0], vec[1], vec[2], target);
        for (int c = 0; c < 3; ++c)
            v[c] = v[c] + K * (V * target[c] - v[c]);
    }
    if (s.drag)
    {
        F D = env.Curve(prm.drag, t, env.Random(kForceFieldDragRandomOffset, 0));
        F total[3];
        for (int c = 0; c < 3; ++c)
            total[c] = v[c] + anim[c];
        const F speed = GuardedSqrt<O>(total[0] * total[0] + total[1] * total[1] + total[2] * total[2]);
        if (prm.dragBySize)
        {
            const F half = size * O::B(0.5f);
            // Takes size as a diameter and scales by the area of the disc, so size 2 multiplies
            // the drag by π.
            D = (D * O::B(kForceFieldPi)) * (half * half);
        }
        if (prm.dragByVelocity)
            D = D * (speed * speed);
        D = O::Sel(inside, D, zero);
        // Stops at zero so that strong drag cannot reverse the motion. At speed 10 with dt 0.1 and
        // mult 1, a D of 2 leaves 9.8 and a D of 200 leaves 0.
        const F slowed = O::Max(speed - mult * (dt * D), zero);
        const auto moving = O::Gt(speed, O::B(kSpeedThreshold));
        // Outside lanes keep their velocity exactly (rescaling by an unchanged speed would round).
        for (int c = 0; c < 3; ++c)
            v[c] = O::Sel(inside, O::Sel(moving, (total[c] / speed) * slowed, zero) - anim[c], v[c]);
    }
    // Tells the caller to store the group, including any outside lanes in it.
    return true;
}

// The curve kind of each curve is read from its state word at every group.
struct LaneEnv
{
    static constexpr bool kSkipsDistantGroups = true;
    UInt4 seeds;
    // Must point to kCurveCount entries, because Curve indexes it by the curve's place in the
    // record.
    CurveGenericCaches* caches; // one per curve of the record, in ForceFieldParams::Curves order
    const ForceFieldParams* params;

    // The second parameter is ignored and exists to match ScalarEnv; Body passes 0 for it.
    Lane4 Random(uint32_t offset, int) { return ParticleRandomFirst4(seeds, offset); }
    // The first three values of the stage.
    void Random3(uint32_t offset, Lane4 out[3])
    {
        ParticleRandom4 random(seeds, offset);
        for (int k = 0; k < 3; ++k)
            out[k] = random.Next();
    }
    Lane4 Curve(const MinMaxCurve& curve, const Lane4& t, const Lane4& r)
    {
        // The cache is found by the curve's address, so Curve must be given a reference into
        // params itself; a copy would not match.
        CurveGenericCaches& cache = caches[CacheIndex(curve)];
        return EvaluateCurveKind4(SelectCurveKind(CurveStateWord(curve)), curve, t, r, cache);
    }
    size_t CacheIndex(const MinMaxCurve& curve) const
    {
        // Two curves sharing an index would share one cache, so a curve added to the record needs
        // its own entry here.
        const MinMaxCurve* const all[ForceFieldParams::kCurveCount] = {&params->directionX, &params->directionY, &params->directionZ,
            &params->gravity, &params->rotationSpeed, &params->rotationAttraction, &params->drag, &params->vectorFieldSpeed,
            &params->vectorFieldAttraction};
        for (size_t i = 0; i < ForceFieldParams::kCurveCount; ++i)
            if (all[i] == &curve)
                return i;
        return 0;
    }
    void Texel(const ForceFieldParams& p, const Lane4 cell[3], Lane4 out[3])
    {
        const int32_t dims[3] = {p.cachedWidth, p.cachedHeight, p.cachedDepth};
        for (int lane = 0; lane < 4; ++lane)
        {
            int64_t index[3];
            // The conversion saturates before the clamp, so even a huge coordinate ends up at an
            // edge cell.
            for (int k = 0; k < 3; ++k)
                index[k] = std::clamp<int32_t>(SaturatingFloatToInt(cell[k][lane]), 0, dims[k] - 1);
            // x varies fastest, then y, then z: in a 4 × 3 × 2 grid, cell (1, 2, 1) is entry 1 + 8
            // + 12 = 21. The 64-bit terms keep large grids from overflowing the index.
            const Vector4f& texel = p.cachedTexels[size_t(index[0] + int64_t(dims[0]) * index[1] + int64_t(dims[0]) * dims[1] * index[2])];
            out[0][lane] = texel.x;
            out[1][lane] = texel.y;
            out[2][lane] = texel.z;
        }
    }
};

struct ScalarEnv
{
    static constexpr bool kSkipsDistantGroups = false;
    uint32_t seed;

    float Random(uint32_t offset, int n) { return ParticleRandomReference(seed, offset, n); }
    void Random3(uint32_t offset, float out[3])
    {
        for (int k = 0; k < 3; ++k)
            out[k] = ParticleRandomReference(seed, offset, k);
    }
    float Curve(const MinMaxCurve& curve, float t, float r) { return EvaluateCurveReference(SelectCurveKind(CurveStateWord(curve)), curve, t, r); }
    void Texel(const ForceFieldParams& p, const float cell[3], float out[3])
    {
        const int32_t dims[3] = {p.cachedWidth, p.cachedHeight, p.cachedDepth};
        int64_t index[3];
        for (int k = 0; k < 3; ++k)
            index[k] = std::clamp<int32_t>(SaturatingFloatToInt(cell[k]), 0, dims[k] - 1);
        const Vector4f& texel = p.cachedTexels[size_t(index[0] + int64_t(dims[0]) * index[1] + int64_t(dims[0]) * dims[1] * index[2])];
        out[0] = texel.x;
        out[1] = texel.y;
        out[2] = texel.z;
    }
};

// Entry k of dt and multiplier applies to lane k of each group, so the values follow a particle's
// place within its group.
template<int kShape>
void ApplyShape(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& S, const Matrix4x4f& F, const ForceFieldParams& params,
    const float dt[4], const float multiplier[4])
{
    Setup s;
    if (!PrepareSetup(params, S, F, multiplier[0], s))
        return;
    // The call's own caches: several systems' jobs may read this record at once.
    CurveGenericCaches caches[ForceFieldParams::kCurveCount];
    // The zero seeds are a placeholder, replaced for each group before Body draws from them.
    LaneEnv env{UInt4::Broadcast(0u), caches, &params};
    const Lane4 dtLanes = Lane4::Load(dt);
    const Lane4 multLanes = Lane4::Load(multiplier);
    // The pointers are taken once, so the buffer must not be resized while the groups run.
    float* vx = buffer.velocity.x.data();
    float* vy = buffer.velocity.y.data();
    float* vz = buffer.velocity.z.data();
    const ParticleVectorChannel& size = buffer.usesCurrentSize ? buffer.currentSize : buffer.size;
    const bool threeD = buffer.uses3DSize;
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        env.seeds = UInt4::Load(buffer.randomSeed.data() + i);
        const Lane4 pos[3] = {Lane4::Load(buffer.position.x.data() + i), Lane4::Load(buffer.position.y.data() + i),
            Lane4::Load(buffer.position.z.data() + i)};
        Lane4 v[3] = {Lane4::Load(vx + i), Lane4::Load(vy + i), Lane4::Load(vz + i)};
        Lane4 anim[3] = {Lane4::Broadcast(0.0f), Lane4::Broadcast(0.0f), Lane4::Broadcast(0.0f)};
        Lane4 sz = Lane4::Broadcast(0.0f);
        // Drag is the one effect that reads the module velocity and the size, so these are left at
        // zero without it.
        if (s.drag)
        {
            anim[0] = Lane4::Load(buffer.moduleVelocity.x.data() + i);
            anim[1] = Lane4::Load(buffer.moduleVelocity.y.data() + i);
            anim[2] = Lane4::Load(buffer.moduleVelocity.z.data() + i);
            sz = Lane4::Load(size.x.data() + i);
            if (threeD)
                sz = LaneOps::Max(LaneOps::Max(sz, Lane4::Load(size.y.data() + i)), Lane4::Load(size.z.data() + i));
        }
        if (!Body<LaneOps, kShape>(s, env, pos, v, anim, sz, dtLanes, multLanes))
            return;
        v[0].Store(vx + i);
        v[1].Store(vy + i);
        v[2].Store(vz + i);
    });
}
}

// The four named entry points fix the shape at compile time, so Body's shape tests cost nothing
// per group.
void ApplyForceFieldSphere(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField, const Matrix4x4f& fieldToSimulation,
    const ForceFieldParams& params, const float dt[4], const float multiplier[4])
{
    force_field_kernel_detail::ApplyShape<kForceFieldShapeSphere>(buffer, first, end, simulationToField, fieldToSimulation, params, dt, multiplier);
}

void ApplyForceFieldHemisphere(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField,
    const Matrix4x4f& fieldToSimulation, const ForceFieldParams& params, const float dt[4], const float multiplier[4])
{
    force_field_kernel_detail::ApplyShape<kForceFieldShapeHemisphere>(buffer, first, end, simulationToField, fieldToSimulation, params, dt,
        multiplier);
}

void ApplyForceFieldCylinder(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField, const Matrix4x4f& fieldToSimulation,
    const ForceFieldParams& params, const float dt[4], const float multiplier[4])
{
    force_field_kernel_detail::ApplyShape<kForceFieldShapeCylinder>(buffer, first, end, simulationToField, fieldToSimulation, params, dt, multiplier);
}

void ApplyForceFieldBox(ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField, const Matrix4x4f& fieldToSimulation,
    const ForceFieldParams& params, const float dt[4], const float multiplier[4])
{
    force_field_kernel_detail::ApplyShape<kForceFieldShapeBox>(buffer, first, end, simulationToField, fieldToSimulation, params, dt, multiplier);
}

void ApplyForceFieldShape(int32_t shape, ParticleBuffer& buffer, size_t first, size_t end, const Matrix4x4f& simulationToField,
    const Matrix4x4f& fieldToSimulation, const ForceFieldParams& params, const float dt[4], const float multiplier[4])
{
    switch (shape)
    {
        case kForceFieldShapeSphere: ApplyForceFieldSphere(buffer, first, end, simulationToField, fieldToSimulation, params, dt, multiplier); break;
        case kForceFieldShapeHemisphere:
            ApplyForceFieldHemisphere(buffer, first, end, simulationToField, fieldToSimulation, params, dt, multiplier);
            break;
        case kForceFieldShapeCylinder:
            ApplyForceFieldCylinder(buffer, first, end, simulationToField, fieldToSimulation, params, dt, multiplier);
            break;
        case kForceFieldShapeBox: ApplyForceFieldBox(buffer, first, end, simulationToField, fieldToSimulation, params, dt, multiplier); break;
        // An unknown shape leaves the velocities as they are.
        default: break;
    }
}

void ForceFieldReference(int32_t shape, ForceFieldParticle& particle, const Matrix4x4f& simulationToField, const Matrix4x4f& fieldToSimulation,
    const ForceFieldParams& params, float dt, float multiplier)
{
    using namespace force_field_kernel_detail;
    Setup s;
    if (!PrepareSetup(params, simulationToField, fieldToSimulation, multiplier, s))
        return;
    // The particle's velocity is updated in place, and stays unchanged when the set-up fails, the
    // shape is unknown or the particle is outside.
    ScalarEnv env{particle.randomSeed};
    switch (shape)
    {
        case kForceFieldShapeSphere:
            Body<ScalarOps, kForceFieldShapeSphere>(s, env, particle.position, particle.velocity, particle.animatedVelocity, particle.size, dt, multiplier);
            break;
        case kForceFieldShapeHemisphere:
            Body<ScalarOps, kForceFieldShapeHemisphere>(s, env, particle.position, particle.velocity, particle.animatedVelocity, particle.size, dt,
                multiplier);
            break;
        case kForceFieldShapeCylinder:
            Body<ScalarOps, kForceFieldShapeCylinder>(s, env, particle.position, particle.velocity, particle.animatedVelocity, particle.size, dt,
                multiplier);
            break;
        case kForceFieldShapeBox:
            Body<ScalarOps, kForceFieldShapeBox>(s, env, particle.position, particle.velocity, particle.animatedVelocity, particle.size, dt, multiplier);
            break;
        default: break;
    }
}

void ForceFieldCosSin4(const float angles[4], float cosines[4], float sines[4])
{
    // Takes radians and follows the same conversion and polynomials as the turn in Body, which
    // lets that step be checked by itself.
    const Lane4 u = Lane4::Load(angles) * Lane4::Broadcast(kRadiansToTurns);
    CosTurns4(u).Store(cosines);
    SinTurns4(u).Store(sines);
}
