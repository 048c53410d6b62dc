/*
 * Evaluates the velocity curves four particles at a time and writes the speed factor channel or
 * adds to the animated velocity held in moduleVelocity. Each curve kind is a template argument, so
 * the choice of kind is made once per call by a switch or a table index, and unneeded time and
 * random loads drop out of the loop. The orbit path runs from OrbitalVelocityDispatch through the
 * kernel table to OrbitalVelocityIntegrate4, which turns and pushes positions and converts the
 * displacement to a velocity. When the buffer uses the speed modifier, SpeedModifierKernel has to
 * fill that channel for the range before the orbit reads it. The linear and orbital kernels
 * accumulate, so running one twice adds its velocity twice.
 */
#include "Runtime/ParticleSystem/Kernels/VelocityKernels.h"

#include <array>
#include <utility>

#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
// Steps at or below this get an inverse of 0, so the orbit adds no velocity in place of a huge or
// infinite one.
constexpr float kMinimumOrbitalStep = 1e-6f;
// Compared with a squared length, so the radial push stops at a distance of about 1e-15 from the
// centre, where a direction can no longer be derived.
constexpr float kMinimumRadialDistanceSquared = 1e-30f;
// Compared with the modifier's absolute value, so negative modifiers still divide normally.
constexpr float kMinimumSpeedModifier = 1e-9f;

template<CurveEvalKind kKind>
void SpeedModifierKernelOf(const MinMaxCurve& curve, ParticleBuffer& buffer, size_t first, size_t end)
{
    CurveGenericCaches caches;
    float* out = buffer.speedModifier.data();
    const float* age = buffer.lifePercent.data();
    const uint32_t* seeds = buffer.randomSeed.data();
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        // Both inputs start at zero because EvaluateCurve4 takes them for every kind; a kind that
        // needs neither passes the zeros through.
        Lane4 t = Lane4::Broadcast(0.0f);
        Lane4 r = Lane4::Broadcast(0.0f);
        if constexpr (KindNeedsTime(kKind))
            t = LoadParticleTime4(age, i);
        // One curve needs one random number, so only the first draw of the stage is taken rather
        // than a sequence.
        if constexpr (KindNeedsRandom(kKind))
            r = ParticleRandomFirst4(UInt4::Load(seeds + i), kSpeedModifierRandomOffset);
        EvaluateCurve4<kKind>(curve, t, r, caches).Store(out + i);
    });
}

template<CurveEvalKind kKind>
void LinearVelocityKernelOf(const LinearVelocityCurves& curves, const CurveSpaceTransform& T, ParticleBuffer& buffer, size_t first, size_t end)
{
    // One cache per axis, kept across groups, so that the three different curves do not share
    // cached state.
    CurveGenericCaches caches[3];
    const float* age = buffer.lifePercent.data();
    const uint32_t* seeds = buffer.randomSeed.data();
    float* animated[3] = {buffer.moduleVelocity.x.data(), buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data()};
    Lane4 columns[3][3];
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            columns[c][r] = Lane4::Broadcast(T.m[c][r]);
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        Lane4 t = Lane4::Broadcast(0.0f);
        Lane4 random[3] = {t, t, t};
        if constexpr (KindNeedsTime(kKind))
            t = LoadParticleTime4(age, i);
        if constexpr (KindNeedsRandom(kKind))
        {
            // The draws are taken in x, y, z order from one sequence per particle. Changing the
            // order, or skipping a draw, would change which number each axis gets and so the
            // motion of existing seeds.
            ParticleRandom4 sequence(UInt4::Load(seeds + i), kLinearVelocityRandomOffset);
            for (Lane4& r : random)
                r = sequence.Next();
        }
        // All three values are needed before any row is stored, since each output component mixes
        // x, y and z.
        Lane4 v[3];
        for (int a = 0; a < 3; ++a)
            v[a] = EvaluateCurve4<kKind>(*curves.axis[a], t, random[a], caches[a]);
        for (int r = 0; r < 3; ++r)
        {
            // Columns are scaled by the components and summed. With v = (1, 2, 3), row 0 adds
            // 1·m[0][0] + 2·m[1][0] + 3·m[2][0].
            const Lane4 added = (v[0] * columns[0][r] + v[1] * columns[1][r]) + v[2] * columns[2][r];
            (Lane4::Load(animated[r] + i) + added).Store(animated[r] + i);
        }
    });
}

template<CurveEvalKind kKind>
void EvaluateOrbitalGroup(const MinMaxCurve* const* curves, int count, uint32_t offset, const UInt4& seeds, const Lane4& t,
    CurveGenericCaches* caches, Lane4* out)
{
    Lane4 random[3] = {Lane4::Broadcast(0.0f), Lane4::Broadcast(0.0f), Lane4::Broadcast(0.0f)};
    if constexpr (KindNeedsRandom(kKind))
    {
        ParticleRandom4 sequence(seeds, offset);
        for (int k = 0; k < count; ++k)
            random[k] = sequence.Next();
    }
    for (int k = 0; k < count; ++k)
        out[k] = EvaluateCurve4<kKind>(*curves[k], t, random[k], caches[k]);
}

template<CurveEvalKind kOrbital, CurveEvalKind kOffset, CurveEvalKind kRadial>
void OrbitalVelocityKernelOf(const OrbitalVelocityCurves& curves, ParticleBuffer& buffer, size_t first, size_t end,
    const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W, const float dtLanes[4])
{
    // Time is loaded once for the three groups if at least one of them needs it.
    constexpr bool kNeedsTime = KindNeedsTime(kOrbital) || KindNeedsTime(kOffset) || KindNeedsTime(kRadial);
    const Lane4 dt = Lane4::Load(dtLanes);
    Lane4 invDt;
    // Inverted lane by lane, so one lane with a zero step gets 0 without affecting the others. A
    // step of 0.02 gives about 50.
    for (int k = 0; k < 4; ++k)
        invDt[k] = dt[k] > kMinimumOrbitalStep ? RcpRefined(dt[k]) : 0.0f;
    CurveGenericCaches caches[7];
    const float* age = buffer.lifePercent.data();
    const uint32_t* seedData = buffer.randomSeed.data();
    ForEachParticleGroup(first, end, buffer.GetParticleCount(), [&](size_t i) {
        Lane4 t = Lane4::Broadcast(0.0f);
        if constexpr (kNeedsTime)
            t = LoadParticleTime4(age, i);
        const UInt4 seeds = UInt4::Load(seedData + i);
        Lane4 orbital[3], offset[3], radial;
        // The groups use separate random offsets and separate cache slots: 0 to 2 for orbital, 3
        // to 5 for offset and 6 for radial.
        EvaluateOrbitalGroup<kOrbital>(curves.orbital, 3, kOrbitalRandomOffset, seeds, t, caches, orbital);
        EvaluateOrbitalGroup<kOffset>(curves.offset, 3, kOrbitalOffsetRandomOffset, seeds, t, caches + 3, offset);
        EvaluateOrbitalGroup<kRadial>(&curves.radial, 1, kRadialRandomOffset, seeds, t, caches + 6, &radial);
        OrbitalVelocityIntegrate4(buffer, i, L, W, dt, invDt, orbital, offset, radial);
    });
}

using OrbitalKernelFunction = void (*)(const OrbitalVelocityCurves&, ParticleBuffer&, size_t, size_t, const OrbitalSpaceTransform&,
    const OrbitalSpaceTransform&, const float*);

template<size_t... kIndex>
constexpr std::array<OrbitalKernelFunction, sizeof...(kIndex)> MakeOrbitalKernelTable(std::index_sequence<kIndex...>)
{
    return {{&OrbitalVelocityKernelOf<CurveEvalKind(kIndex / 25), CurveEvalKind((kIndex / 5) % 5), CurveEvalKind(kIndex % 5)>...}};
}
// 125 is 5 × 5 × 5, so adding a curve kind means changing this count, the divisors above and the
// index formula together.
constexpr auto kOrbitalKernels = MakeOrbitalKernelTable(std::make_index_sequence<125>());

Lane4 Column(const OrbitalSpaceTransform& T, int c, int r)
{
    return Lane4::Broadcast(T.m[c][r]);
}
}

CurveSpaceTransform CurveSpaceFromMatrix(const Matrix4x4f& matrix)
{
    CurveSpaceTransform T;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            T.m[c][r] = matrix.Get(r, c);
    return T;
}

CurveSpaceTransform CurveSpaceIdentity()
{
    return CurveSpaceTransform{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

OrbitalSpaceTransform OrbitalSpaceFromMatrix(const Matrix4x4f& matrix)
{
    OrbitalSpaceTransform T;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
            T.m[c][r] = matrix.Get(r, c);
        // The fourth float of each column is padding for the affine form; the matrix's bottom row
        // is dropped. The translation ends up in m[3][0] to m[3][2].
        T.m[c][3] = 0.0f;
    }
    return T;
}

void SpeedModifierKernel(CurveEvalKind kind, const MinMaxCurve& curve, ParticleBuffer& buffer, size_t first, size_t end)
{
    switch (kind)
    {
        case CurveEvalKind::Constant: return SpeedModifierKernelOf<CurveEvalKind::Constant>(curve, buffer, first, end);
        case CurveEvalKind::TwoConstants: return SpeedModifierKernelOf<CurveEvalKind::TwoConstants>(curve, buffer, first, end);
        case CurveEvalKind::TwoCurvesPolynomial: return SpeedModifierKernelOf<CurveEvalKind::TwoCurvesPolynomial>(curve, buffer, first, end);
        case CurveEvalKind::CurvePolynomial: return SpeedModifierKernelOf<CurveEvalKind::CurvePolynomial>(curve, buffer, first, end);
        case CurveEvalKind::CurveGeneric: return SpeedModifierKernelOf<CurveEvalKind::CurveGeneric>(curve, buffer, first, end);
    }
}

void LinearVelocityKernel(CurveEvalKind kind, const LinearVelocityCurves& curves, const CurveSpaceTransform& T, ParticleBuffer& buffer,
    size_t first, size_t end)
{
    switch (kind)
    {
        case CurveEvalKind::Constant: return LinearVelocityKernelOf<CurveEvalKind::Constant>(curves, T, buffer, first, end);
        case CurveEvalKind::TwoConstants: return LinearVelocityKernelOf<CurveEvalKind::TwoConstants>(curves, T, buffer, first, end);
        case CurveEvalKind::TwoCurvesPolynomial: return LinearVelocityKernelOf<CurveEvalKind::TwoCurvesPolynomial>(curves, T, buffer, first, end);
        case CurveEvalKind::CurvePolynomial: return LinearVelocityKernelOf<CurveEvalKind::CurvePolynomial>(curves, T, buffer, first, end);
        case CurveEvalKind::CurveGeneric: return LinearVelocityKernelOf<CurveEvalKind::CurveGeneric>(curves, T, buffer, first, end);
    }
}

void OrbitalVelocityKernel(CurveEvalKind orbitalKind, CurveEvalKind offsetKind, CurveEvalKind radialKind, const OrbitalVelocityCurves& curves,
    ParticleBuffer& buffer, size_t first, size_t end, const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W, const float dt[4])
{
    const size_t index = size_t(orbitalKind) * 25 + size_t(offsetKind) * 5 + size_t(radialKind);
    kOrbitalKernels[index](curves, buffer, first, end, L, W, dt);
}

void OrbitalVelocityDispatch(const OrbitalVelocityCurves& curves, ParticleBuffer& buffer, size_t first, size_t end,
    const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W, const float dt[4])
{
    // Three axes share one kind per group, which keeps the table at 125 entries instead of one per
    // combination of seven curves.
    const CurveEvalKind orbitalKind = SelectGroupKind({curves.orbital[0], curves.orbital[1], curves.orbital[2]});
    const CurveEvalKind offsetKind = SelectGroupKind({curves.offset[0], curves.offset[1], curves.offset[2]});
    const CurveEvalKind radialKind = SelectGroupKind({curves.radial});
    OrbitalVelocityKernel(orbitalKind, offsetKind, radialKind, curves, buffer, first, end, L, W, dt);
}

// Works on positions mapped by W and returns the displacement through L. It does not write the
// position, only the animated velocity. Being out of line, it exists once and is called by all the
// table's kernels.
[[gnu::noinline]] void OrbitalVelocityIntegrate4(ParticleBuffer& buffer, size_t i, const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W,
    const Lane4& dt, const Lane4& invDt, const Lane4 orbital[3], const Lane4 offset[3], const Lane4& radial)
{
    const bool scaled = buffer.usesSpeedModifier;
    Lane4 h = dt;
    Lane4 modifier = Lane4::Broadcast(1.0f);
    if (scaled)
    {
        modifier = Lane4::Load(buffer.speedModifier.data() + i);
        // The modifier stretches the time step, so both the turn angle and the radial push scale
        // with it. It is divided out again further down.
        h = dt * modifier;
    }
    const Lane4 turns = Lane4::Broadcast(kRadiansToTurns);
    // The angles go to the trigonometric functions in turns, not radians: a quarter circle is
    // 0.25.
    const Lane4 ax = (h * orbital[0]) * turns, ay = (h * orbital[1]) * turns, az = (h * orbital[2]) * turns;
    const Lane4 cx = CosTurns4(ax), sx = SinTurns4(ax);
    const Lane4 cy = CosTurns4(ay), sy = SinTurns4(ay);
    const Lane4 cz = CosTurns4(az), sz = SinTurns4(az);

    const Lane4 x = Lane4::Load(buffer.position.x.data() + i);
    const Lane4 y = Lane4::Load(buffer.position.y.data() + i);
    const Lane4 z = Lane4::Load(buffer.position.z.data() + i);
    Lane4 q[3];
    for (int j = 0; j < 3; ++j)
        q[j] = (Column(W, 3, j) + ((x * Column(W, 0, j) + y * Column(W, 1, j)) + z * Column(W, 2, j))) - offset[j];

    Lane4 n[3];
    // The three rows are the product Ry·Rx·Rz, which turns about z first, then x, then y. With
    // only a quarter turn about z, cz = 0 and sz = 1, so q = (1, 0, 0) becomes n = (0, 1, 0).
    // Reordering the factors would change orbits that use more than one axis.
    n[0] = ((cy * cz + (sx * sy) * sz) * q[0] + (sy * (sx * cz) - cy * sz) * q[1]) + (cx * sy) * q[2];
    n[1] = ((cx * sz) * q[0] + (cx * cz) * q[1]) - sx * q[2];
    n[2] = (cx * cy) * q[2] + (((cy * sx) * sz - cz * sy) * q[0] + (sx * (cy * cz) + sy * sz) * q[1]);

    const Lane4 d2 = (n[0] * n[0] + n[1] * n[1]) + n[2] * n[2];
    const Lane4 push = h * radial;
    // The reciprocal root is computed for every lane, and this mask discards it where the distance
    // is too small to give a usable direction. Those lanes keep their rotated position.
    const Mask4 away = d2 > Lane4::Broadcast(kMinimumRadialDistanceSquared);
    const Lane4 k = RsqrtRefined4(d2);
    for (int j = 0; j < 3; ++j)
        n[j] = Select(away, n[j] + push * (n[j] * k), n[j]);

    // The centre cancels in this difference, so neither the offset nor a translation has to be
    // added back, and L is applied with its three linear columns only.
    const Lane4 D[3] = {n[0] - q[0], n[1] - q[1], n[2] - q[2]};
    Lane4 E[3];
    for (int j = 0; j < 3; ++j)
        E[j] = D[2] * Column(L, 2, j) + (D[0] * Column(L, 0, j) + D[1] * Column(L, 1, j));
    // Dividing by the modifier gives a velocity that yields the displacement once multiplied by
    // modifier and step. With dt 0.5, modifier 2 and displacement 3, the result is 3 / 2 / 0.5 =
    // 3, and 3 · 2 · 0.5 = 3.
    if (scaled)
    {
        Lane4 magnitude;
        for (int lane = 0; lane < 4; ++lane)
            magnitude[lane] = std::fabs(modifier[lane]);
        const Mask4 usable = magnitude > Lane4::Broadcast(kMinimumSpeedModifier);
        // With a modifier of 0 the displacement is 0 too, and the division would give NaN; the
        // mask replaces it with 0.
        for (int j = 0; j < 3; ++j)
            E[j] = Select(usable, E[j] / modifier, Lane4::Broadcast(0.0f));
    }
    float* animated[3] = {buffer.moduleVelocity.x.data(), buffer.moduleVelocity.y.data(), buffer.moduleVelocity.z.data()};
    for (int j = 0; j < 3; ++j)
        (E[j] * invDt + Lane4::Load(animated[j] + i)).Store(animated[j] + i);
}

float OrbitalInverseDtReference(float dt)
{
    return dt > kMinimumOrbitalStep ? 1.0f / dt : 0.0f;
}

// Follows the same steps and grouping of sums as OrbitalVelocityIntegrate4, since float addition
// depends on its order. It uses plain division and square root where the kernel uses refined
// estimates, so the last bits may differ. A change to the kernel's formula has to be repeated
// here.
void OrbitalVelocityReference(const OrbitalParticleInput& in, const OrbitalSpaceTransform& L, const OrbitalSpaceTransform& W, float added[3])
{
    const float h = in.hasSpeedModifier ? in.dt * in.speedModifier : in.dt;
    const float ax = (h * in.orbital[0]) * kRadiansToTurns;
    const float ay = (h * in.orbital[1]) * kRadiansToTurns;
    const float az = (h * in.orbital[2]) * kRadiansToTurns;
    // A sine is a cosine a quarter turn earlier: for 0.25 turns, CosTurns(0) = 1 = sin 90°.
    const float cx = CosTurns(ax), sx = CosTurns(ax + (-0.25f));
    const float cy = CosTurns(ay), sy = CosTurns(ay + (-0.25f));
    const float cz = CosTurns(az), sz = CosTurns(az + (-0.25f));
    const float* p = in.position;
    float q[3];
    for (int j = 0; j < 3; ++j)
        q[j] = (W.m[3][j] + ((p[0] * W.m[0][j] + p[1] * W.m[1][j]) + p[2] * W.m[2][j])) - in.offset[j];
    float n[3] = {
        ((cy * cz + (sx * sy) * sz) * q[0] + (sy * (sx * cz) - cy * sz) * q[1]) + (cx * sy) * q[2],
        ((cx * sz) * q[0] + (cx * cz) * q[1]) - sx * q[2],
        (cx * cy) * q[2] + (((cy * sx) * sz - cz * sy) * q[0] + (sx * (cy * cz) + sy * sz) * q[1]),
    };
    const float d2 = (n[0] * n[0] + n[1] * n[1]) + n[2] * n[2];
    if (d2 > kMinimumRadialDistanceSquared)
    {
        const float k = 1.0f / std::sqrt(d2);
        for (float& c : n)
            c = c + (h * in.radial) * (c * k);
    }
    const float invDt = OrbitalInverseDtReference(in.dt);
    for (int j = 0; j < 3; ++j)
    {
        const float D0 = n[0] - q[0], D1 = n[1] - q[1], D2 = n[2] - q[2];
        float E = D2 * L.m[2][j] + (D0 * L.m[0][j] + D1 * L.m[1][j]);
        if (in.hasSpeedModifier)
            E = std::fabs(in.speedModifier) > kMinimumSpeedModifier ? E / in.speedModifier : 0.0f;
        // The result is assigned, not accumulated as in the kernel, so the caller gets this
        // particle's contribution alone.
        added[j] = E * invDt;
    }
}
