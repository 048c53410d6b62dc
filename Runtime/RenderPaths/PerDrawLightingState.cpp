/*
 * Writes per-draw lighting values (LOD fade, ambient SH, probe volume, reflection probes) into the
 * shader builtins and, where a batcher is involved, records them there as well. The Init functions
 * set a starting state without recording it, and the caches they fill remember the values that
 * state stands for. Later changes follow a fixed order: flush the pending draws, write the
 * builtins, then record the same values, so that earlier draws keep the state they were set up
 * with.
 */
#include "Runtime/RenderPaths/PerDrawLightingState.h"

#include <cmath>
#include <cstring>

#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"

// The members add up exactly: two three-component vectors (24), two four-component ones (32) and
// the texture ID (4) make 60. Two samples and the blend weight make 2 * 60 + 4 = 124.
static_assert(sizeof(ReflectionProbeSample) == 60, "blends compare byte for byte: no padding");
static_assert(sizeof(ReflectionProbeBlend) == 124, "blends compare byte for byte: no padding");

namespace
{
void SetDrawKeyword(ShaderPassContext& context, uint32_t bit, bool on)
{
    if (on)
        context.keywords.Enable(bit);
    else
        context.keywords.Disable(bit);
}

int SignOf(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

void WriteBlend(BuiltinShaderParams& builtins, RenderNodeBatcher* recorder, const ReflectionProbeBlend& blend)
{
    const LightingBuiltins& b = GetLightingBuiltins();
    for (int i = 0; i < 2; ++i)
    {
        const ReflectionProbeSample& p = blend.probes[i];
        const Vector3f min = p.boxCenter - p.boxHalfSize;
        const Vector3f max = p.boxCenter + p.boxHalfSize;
        // The blend weight travels in the w component of the first probe's box minimum; the second
        // probe has 1 there. Textures are not part of this and are set by the callers.
        const Vector4f values[4] = {p.hdrDecode, Vector4f(min.x, min.y, min.z, i == 0 ? blend.blend : 1.0f), Vector4f(max.x, max.y, max.z, 1.0f),
            p.positionAndBoxProjection};
        const int32_t positions[4] = {b.specCubeHDR[i], b.specCubeBoxMin[i], b.specCubeBoxMax[i], b.specCubeProbePosition[i]};
        for (int k = 0; k < 4; ++k)
        {
            WriteBuiltinVector(builtins, positions[k], values[k]);
            // Without a recorder the values reach only the builtins, as initialisation wants it.
            if (recorder != nullptr)
                recorder->RecordBuiltinVector(positions[k], values[k]);
        }
    }
}

}

void WriteBuiltinTextureSlot(BuiltinShaderParams& builtins, int32_t position, TextureID texture, int32_t dimension)
{
    TextureValueFields entry;
    // The slot is read, changed and written back, so that its fields other than texture and
    // dimension survive.
    std::memcpy(&entry, builtins.texEnvs[position], sizeof(entry));
    entry.textureID = int32_t(texture);
    entry.dimension = dimension;
    std::memcpy(builtins.texEnvs[position], &entry, sizeof(entry));
    builtins.changed = 1;
}

void SetMirroredSign(BuiltinShaderParams& builtins, bool mirrored)
{
    const LightingBuiltins& b = GetLightingBuiltins();
    // Only w carries the sign; x, y and z keep what was written for the transform.
    builtins.vectors[b.worldTransformParams].w = mirrored ? -1.0f : 1.0f;
    builtins.changed = 1;
}

void SetAmbientSH(BuiltinShaderParams& builtins, ShaderPassContext& context, const Vector4f (&sh)[7], bool enable)
{
    SetDrawKeyword(context, kKeywordLightProbeSH, enable);
    const LightingBuiltins& b = GetLightingBuiltins();
    // All seven vectors are written even when the keyword goes off, so the builtins never keep the
    // coefficients of an earlier object.
    for (int i = 0; i < 7; ++i)
        builtins.vectors[b.sh[i]] = sh[i];
    builtins.changed = 1;
}

void SetAmbientSHRecorded(RenderNodeBatcher& batcher, ShaderPassContext& context, const Vector4f (&sh)[7], bool enable)
{
    SetAmbientSH(batcher.GetBuiltins(), context, sh, enable);
    const LightingBuiltins& b = GetLightingBuiltins();
    for (int i = 0; i < 7; ++i)
        batcher.RecordBuiltinVector(b.sh[i], sh[i]);
}

Vector4f QuantizeLODFade(float fade)
{
    const float a = std::fabs(fade);
    const float scaled = std::trunc(16.0f * a);
    const float q = (scaled < 15.0f ? scaled : 15.0f) / 16.0f;
    return Vector4f(a, q, 0.0f, 0.0f);
}

void InitLODFadeCache(LODFadeCache& cache, RenderNodeBatcher& batcher)
{
    cache.batcher = &batcher;
    cache.builtins = &batcher.GetBuiltins();
    // Matches the zeros written below, so a first draw with fade 0 causes no flush.
    cache.last = 0.0f;
    Vector4f& v = cache.builtins->vectors[GetLightingBuiltins().lodFade];
    v.x = v.y = v.z = 0.0f;
    cache.builtins->changed = 1;
}

void UpdateLODFade(LODFadeCache& cache, float fade)
{
    const int32_t position = GetLightingBuiltins().lodFade;
    const Vector4f value = QuantizeLODFade(fade);
    // Multi-pass batches take the value directly: no flush, no record, and the cached fade stays
    // as it was.
    if ((cache.batcher->m_PassFlags & RenderNodeBatcher::kPassMultiPass) != 0)
    {
        WriteBuiltinVector(*cache.builtins, position, value);
        return;
    }
    const float c = cache.last;
    bool changed;
    // A sign change always counts. Negative fades are compared almost exactly, positive ones by
    // their 1/16 step: going from 0.50 to 0.53 stays in step 8 and keeps the old value, while 0.57
    // reaches step 9 and is written.
    if (SignOf(c) != SignOf(fade))
        changed = true;
    else if (fade < 0.0f)
        changed = std::fabs(c - fade) > 0.000001f;
    else if (fade == 0.0f)
        changed = false;
    else
        changed = std::trunc(16.0f * c) != std::trunc(16.0f * fade);
    if (!changed)
        return;
    // Must come before the write, or pending draws would pick up the new fade.
    cache.batcher->FlushNodeDraws(kBreakReasonPerDrawValue);
    WriteBuiltinVector(*cache.builtins, position, value);
    cache.batcher->RecordBuiltinVector(position, value);
    cache.last = fade;
}

void SetLODFadeKeyword(ShaderPassContext& context, bool on) { SetDrawKeyword(context, kKeywordLODFadeCrossfade, on); }

void SetLODFadeDirect(BuiltinShaderParams& builtins, ShaderPassContext& context, float fade)
{
    WriteBuiltinVector(builtins, GetLightingBuiltins().lodFade, QuantizeLODFade(fade));
    // Only a positive fade enables the keyword; zero and negative ones switch it off, although the
    // magnitude is still written.
    SetDrawKeyword(context, kKeywordLODFadeCrossfade, fade > 0.0f);
}

ProbeVolumeState ProbeVolumeState::MakeDefault()
{
    ProbeVolumeState state;
    const TextureID texture = TextureID(GetDefaultTextureValue(3).textureID);
    // Both lighting modes start with the same default texture, so the choice made in
    // SetupProbeVolume has no effect on this state.
    state.texture = texture;
    state.textureMode3 = texture;
    state.texelValue = 1.0f;
    state.worldToVolume.SetIdentity();
    return state;
}

void InitProbeVolumeState(ProbeVolumeCache& cache, RenderNodeBatcher& batcher, const void* probeData)
{
    cache.lastVolumeIndex = -1;
    cache.lastLightingMode = 4;
    cache.batcher = &batcher;
    cache.probeData = probeData;
    const ProbeVolumeState state = ProbeVolumeState::MakeDefault();
    BuiltinShaderParams& builtins = batcher.GetBuiltins();
    const LightingBuiltins& b = GetLightingBuiltins();
    const Vector3f min = state.center - state.halfSize;
    WriteBuiltinVector(builtins, b.probeVolumeMin, Vector4f(min.x, min.y, min.z, 0.0f));
    WriteBuiltinVector(builtins, b.probeVolumeSizeInv, Vector4f(1, 1, 1, 0));
    WriteBuiltinMatrix(builtins, b.probeVolumeWorldToObject, state.worldToVolume);
    // The first component is the enabled flag, here 0, so draws start without a probe volume.
    WriteBuiltinVector(builtins, b.probeVolumeParams, Vector4f(0.0f, state.local ? 1.0f : 0.0f, state.texelValue, 0.0f));
    WriteBuiltinTextureSlot(builtins, b.probeVolumeSH, state.texture, 3);
}

void SetupProbeVolume(RenderNodeBatcher& batcher, const ProbeVolumeState& state, int lightingMode, bool enabled)
{
    batcher.FlushNodeDraws(kBreakReasonPerDrawValue);
    Vector4f sizeInverse(1, 1, 1, 0);
    const Vector3f& h = state.halfSize;
    // A zero-sized volume keeps the unit scale instead of dividing by zero.
    if (enabled && SqrMagnitude(h) > 0.00001f * 0.00001f)
        sizeInverse = Vector4f(0.5f / h.x, 0.5f / h.y, 0.5f / h.z, 0.0f);
    BuiltinShaderParams& builtins = batcher.GetBuiltins();
    const LightingBuiltins& b = GetLightingBuiltins();
    const Vector3f min = state.center - state.halfSize;
    const Vector4f minValue(min.x, min.y, min.z, 0.0f);
    const Vector4f params(enabled ? 1.0f : 0.0f, state.local ? 1.0f : 0.0f, state.texelValue, 0.0f);
    WriteBuiltinVector(builtins, b.probeVolumeMin, minValue);
    batcher.RecordBuiltinVector(b.probeVolumeMin, minValue);
    WriteBuiltinVector(builtins, b.probeVolumeSizeInv, sizeInverse);
    batcher.RecordBuiltinVector(b.probeVolumeSizeInv, sizeInverse);
    WriteBuiltinMatrix(builtins, b.probeVolumeWorldToObject, state.worldToVolume);
    batcher.RecordBuiltinMatrix(b.probeVolumeWorldToObject, state.worldToVolume);
    WriteBuiltinVector(builtins, b.probeVolumeParams, params);
    batcher.RecordBuiltinVector(b.probeVolumeParams, params);
    // Lighting mode 3 has a texture of its own; the other modes share one.
    const TextureID texture = lightingMode == 3 ? state.textureMode3 : state.texture;
    WriteBuiltinTextureSlot(builtins, b.probeVolumeSH, texture, 3);
    batcher.RecordBuiltinTexture(b.probeVolumeSH, texture, 3);
}

// Equality is by bits, so 0.0 and -0.0 count as different. That can cost an extra flush but never
// hides a change.
bool ReflectionProbeBlend::SameAs(const ReflectionProbeBlend& other) const { return std::memcmp(this, &other, sizeof(*this)) == 0; }

void InitReflectionProbeBlend(ReflectionProbeBlendCache& cache, RenderNodeBatcher& batcher, const void* probeData)
{
    // The cached blend is zeroed and the same zeros are written out, so cache and builtins agree
    // from the start.
    std::memset(static_cast<void*>(&cache.blend), 0, sizeof(cache.blend));
    cache.batcher = &batcher;
    cache.probeData = probeData;
    BuiltinShaderParams& builtins = batcher.GetBuiltins();
    WriteBlend(builtins, nullptr, cache.blend);
    const LightingBuiltins& b = GetLightingBuiltins();
    WriteBuiltinTextureSlot(builtins, b.specCube[0], 0, 4);
    WriteBuiltinTextureSlot(builtins, b.specCube[1], 0, 4);
}

void ApplyReflectionProbeBlend(RenderNodeBatcher& batcher, const ReflectionProbeBlend& blend)
{
    // Pending draws still need the old probes. No cache is updated here, so a caller that compares
    // blends has to remember this one itself.
    batcher.FlushNodeDraws(kBreakReasonReflectionProbes);
    BuiltinShaderParams& builtins = batcher.GetBuiltins();
    WriteBlend(builtins, &batcher, blend);
    const LightingBuiltins& b = GetLightingBuiltins();
    for (int i = 0; i < 2; ++i)
    {
        WriteBuiltinTextureSlot(builtins, b.specCube[i], blend.probes[i].texture, 4);
        batcher.RecordBuiltinTexture(b.specCube[i], blend.probes[i].texture, 4);
    }
}
