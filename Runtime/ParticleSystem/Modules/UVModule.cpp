#include "Runtime/ParticleSystem/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/Kernels/ParticleCurveKinds.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

namespace uv_module_detail
{
// x - floor(x), with the floor as truncation corrected downwards.
inline float SheetFrac(float x)
{
    const float t = std::trunc(x);
    return x - (t > x ? t - 1.0f : t);
}

// Constant, two constants, curves: the kind's value at t with the particle's random r.
inline float SheetCurve(const MinMaxCurve& curve, float t, uint32_t seed, uint32_t offset)
{
    const bool random = curve.minMaxState == kMinMaxStateTwoConstants || curve.minMaxState == kMinMaxStateTwoCurves;
    const float r = random ? ParticleRandomReference(seed, offset, 0) : 0.0f;
    return MinMaxCurveEvaluate(curve, t, r);
}
}

UVModule::UVModule(MemLabelId label) : frameOverTime(label), startFrame(label), sprites(label), spriteRects(label)
{
    Reset();
}

void UVModule::Reset()
{
    enabled = false;
    mode = kAnimationGrid;
    timeMode = kAnimationTimeLifetime;
    fps = 30.0f;
    MinMaxCurveReset(frameOverTime, kMinMaxStateCurve, 0.9999f);
    MinMaxCurveReset(startFrame, kMinMaxStateConstant, 0.0f);
    speedRange = Vector2f(0.0f, 1.0f);
    tilesX = tilesY = 1;
    animationType = kAnimationWholeSheet;
    rowIndex = 0;
    cycles = 1.0f;
    uvChannelMask = -1;
    randomRow = true;
    sprites.clear();
    sprites.push_back(0);
    flipU = flipV = 0.0f;
}

void UVModuleCheckConsistency(UVModule& module)
{
    module.rowIndex = std::clamp(module.rowIndex, 0, std::max(module.tilesY - 1, 0));
}

void UVModuleSheetLayout(const UVModule& module, uint32_t& tilesX, uint32_t& tilesY, float& frameCount, bool& sheetActive, uint32_t& channelMask)
{
    tilesX = module.enabled ? uint32_t(std::clamp(module.tilesX, 1, 1023)) : 1u;
    tilesY = module.enabled ? uint32_t(std::clamp(module.tilesY, 1, 1023)) : 1u;
    channelMask = uint32_t(module.uvChannelMask) & 63u;
    frameCount = module.mode == kAnimationSprites ? float(std::max<size_t>(module.sprites.size(), 1)) : float(tilesX * tilesY);
    sheetActive = channelMask != 0 && module.enabled && (tilesX > 1 || tilesY > 1 || module.mode == kAnimationSprites);
}

void UVModuleUpdate(const UVModule& module, const ParticleBuffer& buffer, float* frames)
{
    using namespace uv_module_detail;
    const size_t n = buffer.GetParticleCount();
    if (frames == nullptr || n == 0)
        return;
    const float tilesX = float(std::max(module.tilesX, 1));
    const float tilesY = float(std::max(module.tilesY, 1));
    const bool singleRow = module.mode == kAnimationGrid && module.animationType == kAnimationSingleRow;
    const float rowHeight = tilesX / (tilesX * tilesY);
    const float fixedRow = float(std::clamp(module.rowIndex, 0, int(tilesY) - 1));
    // Speed range as scale and offset: u = speed * scale + offset.
    const float span = module.speedRange.y - module.speedRange.x;
    const float speedScale = std::fabs(span) > 1e-9f ? 1.0f / span : module.speedRange.x;
    const float speedOffset = std::fabs(span) > 1e-9f ? -module.speedRange.x / span : -(module.speedRange.x * module.speedRange.x);
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t seed = buffer.randomSeed[i];
        const float age = buffer.lifePercent[i] * 0.01f;
        const float start = SheetCurve(module.startFrame, 0.0f, seed, kUVStartFrameRandomOffset);
        float v = 0.0f;
        if (module.timeMode == kAnimationTimeSpeed)
        {
            const float vx = buffer.velocity.x[i] + buffer.moduleVelocity.x[i];
            const float vy = buffer.velocity.y[i] + buffer.moduleVelocity.y[i];
            const float vz = buffer.velocity.z[i] + buffer.moduleVelocity.z[i];
            const float u = std::clamp(std::sqrt(vx * vx + vy * vy + vz * vz) * speedScale + speedOffset, 0.0f, 1.0f);
            v = SheetFrac(start + module.cycles * 0.999999f * u);
        }
        else if (module.timeMode == kAnimationTimeFPS)
        {
            const float inverse = buffer.startLifetimeReciprocal[i];
            const float seconds = inverse != 0.0f ? age / inverse : 0.0f;
            v = SheetFrac(start + module.fps / (tilesX * tilesY) * seconds);
        }
        else
            v = SheetFrac(start + module.cycles * SheetCurve(module.frameOverTime, age, seed, kUVFrameOverTimeRandomOffset));
        if (singleRow)
        {
            // A random value of exactly 1 would pick the row past the last: keep it on the sheet.
            const float row = module.randomRow ? std::min(std::floor(tilesY * ParticleRandomReference(seed, kUVRandomRowOffset, 0)), tilesY - 1.0f) : fixedRow;
            v = row * rowHeight + rowHeight * v;
        }
        frames[i] = v;
    }
    for (size_t i = n; i < ((n + 3) & ~size_t(3)); ++i)
        frames[i] = frames[n - 1];
}
