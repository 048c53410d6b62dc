/*
 * Fills the per-particle custom data streams, either from curves or from a colour parameter.
 * CustomDataModuleUpdate chooses per stream: vector mode runs one kernel per component over the
 * given range, while colour mode runs one kernel that writes all four components for the whole
 * buffer. Curve kind and gradient modes are resolved before the particle loops and passed as
 * template arguments. Kernels load and store whole groups of four, so the channels need room up to
 * the end of the last group. Random numbers come from each particle's seed plus an offset that
 * differs per stream and component.
 */
#include "Runtime/ParticleSystem/Modules/CustomDataModule.h"

#include "Runtime/Math/GradientEvaluate4.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace
{
// Gives the start of one component's array, with component 0 to 3 standing for x, y, z and w. The
// index is not checked, so callers must stay within that range.
float* CustomDataComponent(ParticleBuffer& buffer, int stream, int component)
{
    ParticleCustomDataChannel& c = buffer.customData[stream];
    ParticleFloatChannel* channels[4] = {&c.x, &c.y, &c.z, &c.w};
    return channels[component]->data();
}

// Evaluates one curve for four particles at a time. Each store covers a full group starting at
// first, so a range of 4 to 6 writes entries 4 to 7.
template<CurveEvalKind kKind>
void CustomDataVectorKernel(const MinMaxCurve& curve, const ParticleBuffer& buffer, float* out, uint32_t offset, size_t first, size_t end)
{
    const float* age = buffer.lifePercent.data();
    const uint32_t* seeds = buffer.randomSeed.data();
    // The caches live for one call and are shared by its groups, so nothing carries over to
    // another curve or thread.
    CurveGenericCaches caches;
    for (size_t i = first; i < end; i += 4)
    {
        Lane4 t = Lane4::Broadcast(0.0f);
        Lane4 r = Lane4::Broadcast(0.0f);
        // Kinds that ignore age or randomness skip the load at compile time and pass zeros
        // instead.
        if constexpr (KindNeedsTime(kKind))
            t = LoadParticleTime4(age, i);
        if constexpr (KindNeedsRandom(kKind))
            r = ParticleRandomFirst4(UInt4::Load(seeds + i), offset);
        EvaluateCurve4<kKind>(curve, t, r, caches).Store(out + i);
    }
}

void CustomDataVectorComponent(const MinMaxCurve& curve, const ParticleBuffer& buffer, float* out, uint32_t offset, size_t first, size_t end)
{
    // The kind is chosen once for the whole range, which keeps this switch out of the particle
    // loop. A new kind needs a case here, or its component would be left unwritten.
    switch (SelectGroupKind({&curve}))
    {
        case CurveEvalKind::Constant: return CustomDataVectorKernel<CurveEvalKind::Constant>(curve, buffer, out, offset, first, end);
        case CurveEvalKind::TwoConstants: return CustomDataVectorKernel<CurveEvalKind::TwoConstants>(curve, buffer, out, offset, first, end);
        case CurveEvalKind::TwoCurvesPolynomial:
            return CustomDataVectorKernel<CurveEvalKind::TwoCurvesPolynomial>(curve, buffer, out, offset, first, end);
        case CurveEvalKind::CurvePolynomial: return CustomDataVectorKernel<CurveEvalKind::CurvePolynomial>(curve, buffer, out, offset, first, end);
        case CurveEvalKind::CurveGeneric: return CustomDataVectorKernel<CurveEvalKind::CurveGeneric>(curve, buffer, out, offset, first, end);
    }
}

// The gradient mode is a template argument, so the kernel carries no mode test for each group.
template<bool kFixed>
GradientColor4 EvaluateCustomGradient(const Gradient& gradient, const float times[4])
{
    if constexpr (kFixed)
        return GradientEvaluateFixed4(gradient, times);
    else
        return GradientEvaluateBlend4(gradient, times);
}

// One kernel per pair of gradient modes; the floats are stored as they come.
template<bool kMinFixed, bool kMaxFixed>
void CustomDataColorKernel(const MinMaxGradient& gradient, const Gradient& minGradient, const Gradient& maxGradient, ParticleBuffer& buffer,
    int stream, uint32_t offset)
{
    float* out[4] = {CustomDataComponent(buffer, stream, 0), CustomDataComponent(buffer, stream, 1), CustomDataComponent(buffer, stream, 2),
        CustomDataComponent(buffer, stream, 3)};
    const float* age = buffer.lifePercent.data();
    const uint32_t* seeds = buffer.randomSeed.data();
    const size_t count = buffer.GetParticleCount();
    // The state, unlike the modes, is tested inside the loop, once per group of four.
    const uint16_t state = gradient.minMaxState;
    const ColorRGBAf& lo = gradient.minColor;
    const ColorRGBAf& hi = gradient.maxColor;
    for (size_t i = 0; i < count; i += 4)
    {
        float times[4], randoms[4];
        LoadParticleTime4(age, i).Store(times);
        ParticleRandomFirst4(UInt4::Load(seeds + i), offset).Store(randoms);
        // Held by channel first and lane second, so each row can be copied straight into one
        // component array.
        float rgba[4][4];
        if (state == kMinMaxGradientColor)
        {
            // Indexing from the address of r relies on r, g, b and a being four consecutive floats
            // in ColorRGBAf.
            for (int lane = 0; lane < 4; ++lane)
                for (int c = 0; c < 4; ++c)
                    rgba[c][lane] = (&hi.r)[c];
        }
        else if (state == kMinMaxGradientGradient)
        {
            const GradientColor4 g = EvaluateCustomGradient<kMaxFixed>(maxGradient, times);
            for (int lane = 0; lane < 4; ++lane)
            {
                rgba[0][lane] = g.r[lane];
                rgba[1][lane] = g.g[lane];
                rgba[2][lane] = g.b[lane];
                rgba[3][lane] = g.a[lane];
            }
        }
        else if (state == kMinMaxGradientTwoColors)
        {
            // All four channels of a particle share one random number, so the result lies on the
            // line between the two colours instead of mixing channels independently.
            for (int lane = 0; lane < 4; ++lane)
                for (int c = 0; c < 4; ++c)
                    rgba[c][lane] = BlendReference((&lo.r)[c], (&hi.r)[c], randoms[lane]);
        }
        else if (state == kMinMaxGradientTwoGradients)
        {
            // Both gradients are read at the same age, each in its own mode, and then mixed by the
            // particle's single random number.
            const GradientColor4 a = EvaluateCustomGradient<kMinFixed>(minGradient, times);
            const GradientColor4 b = EvaluateCustomGradient<kMaxFixed>(maxGradient, times);
            for (int lane = 0; lane < 4; ++lane)
            {
                rgba[0][lane] = BlendReference(a.r[lane], b.r[lane], randoms[lane]);
                rgba[1][lane] = BlendReference(a.g[lane], b.g[lane], randoms[lane]);
                rgba[2][lane] = BlendReference(a.b[lane], b.b[lane], randoms[lane]);
                rgba[3][lane] = BlendReference(a.a[lane], b.a[lane], randoms[lane]);
            }
        }
        else
        {
            // A random time on the max gradient, in its own mode.
            const GradientColor4 g = EvaluateCustomGradient<kMaxFixed>(maxGradient, randoms);
            for (int lane = 0; lane < 4; ++lane)
            {
                rgba[0][lane] = g.r[lane];
                rgba[1][lane] = g.g[lane];
                rgba[2][lane] = g.b[lane];
                rgba[3][lane] = g.a[lane];
            }
        }
        for (int c = 0; c < 4; ++c)
            for (int lane = 0; lane < 4; ++lane)
                out[c][i + lane] = rgba[c][lane];
    }
}

bool IsFixedGradient(const Gradient* g)
{
    return g != nullptr && g->GetMode() != Gradient::kModeBlend;
}

// Resolves null gradients and modes, then starts the matching colour kernel. The references always
// point to a real gradient, so the kernel needs no null tests.
void CustomDataColorStream(const MinMaxGradient& gradient, ParticleBuffer& buffer, int stream)
{
    // A gradient a state needs is made with the state; a missing one counts as the default.
    static const Gradient fallback;
    const Gradient& minGradient = gradient.minGradient != nullptr ? *gradient.minGradient : fallback;
    const Gradient& maxGradient = gradient.maxGradient != nullptr ? *gradient.maxGradient : fallback;
    const uint16_t state = gradient.minMaxState;
    // A mode counts only in states that read that gradient; elsewhere the flag stays false and the
    // choice of kernel makes no difference. The max flag also covers states above two gradients,
    // because the kernel's last branch reads the max gradient at a random time.
    const bool minFixed = state == kMinMaxGradientTwoGradients && IsFixedGradient(gradient.minGradient);
    const bool maxFixed = (state == kMinMaxGradientGradient || state >= kMinMaxGradientTwoGradients) && IsFixedGradient(gradient.maxGradient);
    // Colour offsets run downwards from the base and vector offsets upwards from base + 1, so they
    // never meet. Stream 1 uses base − 1 for its colour and base + 7 for vector component 2.
    const uint32_t offset = kCustomDataRandomOffsetBase - uint32_t(stream);
    if (minFixed)
        maxFixed ? CustomDataColorKernel<true, true>(gradient, minGradient, maxGradient, buffer, stream, offset)
                 : CustomDataColorKernel<true, false>(gradient, minGradient, maxGradient, buffer, stream, offset);
    else
        maxFixed ? CustomDataColorKernel<false, true>(gradient, minGradient, maxGradient, buffer, stream, offset)
                 : CustomDataColorKernel<false, false>(gradient, minGradient, maxGradient, buffer, stream, offset);
}
}

CustomDataModule::CustomDataModule(MemLabelId label)
    : vector{{MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)},
          {MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label), MinMaxCurve(label)}}
    , color{MinMaxGradient(label), MinMaxGradient(label)}
{
    for (auto& stream : vector)
        for (MinMaxCurve& curve : stream)
            ResetModuleCurves({&curve});
    ResetModuleGradients({&color[0], &color[1]});
    Reset();
}

// Leaves both streams disabled, yet with four components and curves at 0, so switching a stream to
// vector mode produces zeros until its curves are edited.
void CustomDataModule::Reset()
{
    enabled = false;
    for (int s = 0; s < kStreamCount; ++s)
    {
        mode[s] = kCustomDataDisabled;
        vectorComponentCount[s] = 4;
        for (MinMaxCurve& curve : vector[s])
            ResetModuleCurves({&curve}, 0.0f);
    }
    ResetModuleGradients({&color[0], &color[1]});
}

void CustomDataModuleUpdate(const CustomDataModule& module, ParticleBuffer& buffer, size_t first, size_t end)
{
    for (int s = 0; s < CustomDataModule::kStreamCount; ++s)
    {
        // A stream the buffer does not use is skipped before its channels are touched, whatever
        // mode the module asks for.
        if (!buffer.usesCustomData[s])
            continue;
        if (module.mode[s] == kCustomDataVector)
        {
            // Components at or beyond the stream's count are not written and keep what the channel
            // already held. The second bound protects the curve array if the count is set above
            // four in code.
            for (int j = 0; j < module.vectorComponentCount[s] && j < CustomDataModule::kComponentCount; ++j)
                CustomDataVectorComponent(module.vector[s][j], buffer, CustomDataComponent(buffer, s, j),
                    kCustomDataRandomOffsetBase + 1u + 4u * uint32_t(s) + uint32_t(j), first, end);
        }
        else if (module.mode[s] == kCustomDataColor)
        {
            CustomDataColorStream(module.color[s], buffer, s);
        }
    }
}
