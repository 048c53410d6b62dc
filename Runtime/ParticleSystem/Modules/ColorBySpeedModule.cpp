/*
 * Multiplies particle colours by a gradient colour read at each particle's speed. The bulk path
 * turns the speed range into a scale and offset once, builds optimised gradient forms, picks one
 * kernel for the gradient and lets it walk the buffer. The single-particle path uses the same
 * range mapping but evaluates the gradient directly. Neither path keeps state between calls.
 */
#include "Runtime/ParticleSystem/Modules/ColorBySpeedModule.h"

#include <cmath>

#include "Runtime/Math/Gradient.h"
#include "Runtime/ParticleSystem/Kernels/ColorBySpeedKernels.h"
#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleGradientEvaluation.h"
#include "Runtime/ParticleSystem/ScriptParticle.h"

ColorBySpeedModule::ColorBySpeedModule(MemLabelId label) : gradient(label)
{
    Reset();
}

void ColorBySpeedModule::Reset()
{
    enabled = false;
    range = Vector2f(0.0f, 1.0f);
    MinMaxGradientReset(gradient, kMinMaxGradientGradient);
    *MinMaxGradientGetOrCreateMaxGradient(gradient) = Gradient();
    // The min gradient is reset only if it already exists; unlike the max gradient, it is not
    // created here.
    if (gradient.minGradient != nullptr)
        *gradient.minGradient = Gradient();
}

void ColorBySpeedModuleUpdate(const ColorBySpeedModule& module, const ParticleBuffer& buffer, uint32_t* colors)
{
    if (colors == nullptr || buffer.GetParticleCount() == 0)
        return;
    const SpeedScaleOffset mapping = SpeedRangeToScaleOffset(module.range);
    // Built on the stack for this call only: the pass may run on a worker.
    OptimizedGradient forms[2];
    MinMaxGradientBuildOptimized(module.gradient, forms);
    const ColorBySpeedKernel kernel = SelectColorBySpeedKernel(module.gradient);
    RunColorBySpeedKernel(kernel, module.gradient, forms[0], forms[1], mapping, buffer, colors);
}

ColorRGBA32 ColorBySpeedModuleApplyToParticleColor(const ColorBySpeedModule& module, const ScriptParticle& particle, ColorRGBA32& color)
{
    const SpeedScaleOffset mapping = SpeedRangeToScaleOffset(module.range);
    const float t = MapSpeed(mapping, std::sqrt(SquaredParticleSpeed(particle.velocity, particle.moduleVelocity)));
    const float r = ParticleRandomReference(particle.randomSeed, kColorBySpeedRandomOffset, 0);
    // One particle fills all four lanes of the four-wide evaluator, and only lane 0 is read back.
    const float times[4] = {t, t, t, t};
    const float randoms[4] = {r, r, r, r};
    ColorRGBA32 g[4];
    MinMaxGradientEvaluate4(module.gradient, times, randoms, g);
    color.rgba = MultiplyColorSingle(color.rgba, g[0].rgba);
    return g[0];
}
