/*
 * Keeps per-object shader built-ins up to date between the draws of a node batcher: lightmap scale
 * and offset, probe occlusion, main light fade and spherical harmonics. Pending draws share one
 * block of built-ins, so a setter first checks whether its value really changes, then flushes
 * those draws, and only then writes. When instancing carries a value per instance, the setter
 * skips the flush so that the batch can go on. The init functions tie a cache to its batcher and
 * must run before the matching setters.
 */
#include "Runtime/RenderPaths/PerObjectValueCaches.h"

#include <cmath>

#include "Runtime/Cameras/LightShaderConstants.h"
#include "Runtime/Cameras/LightingBuiltins.h"
#include "Runtime/Cameras/RenderNode.h"
#include "Runtime/RenderPaths/RenderNodeBatcher.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Scale 1 and offset 0, which leave lightmap coordinates unchanged.
const Vector4f kDefaultScaleOffset(1, 1, 0, 0);

// Exact comparison, with no tolerance. A NaN never equals itself, so such a value is written again
// each time.
bool SameVector(const Vector4f& a, const Vector4f& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

float DistanceSquared(const Vector4f& a, const Vector4f& b)
{
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z, w = a.w - b.w;
    return x * x + y * y + z * z + w * w;
}

// Flushes first when the value differs from what the pending draws saw, then writes and records.
void WriteObjectValue(RenderNodeBatcher& batcher, int32_t position, const Vector4f& value, bool record)
{
    BuiltinShaderParams& builtins = batcher.GetBuiltins();
    if (SameVector(builtins.vectors[position], value))
        return;
    batcher.FlushNodeDraws(kBreakReasonPerDrawValue);
    WriteBuiltinVector(builtins, position, value);
    if (record)
        batcher.RecordBuiltinVector(position, value);
}

bool IsZeroSet(const Vector4f (&sh)[7])
{
    for (const Vector4f& v : sh)
        if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f || v.w != 0.0f)
            return false;
    return true;
}
}

// Resets the whole cache, so defaultsSet starts out false and the first node without its own
// values checks the defaults against the block.
void InitLightmapSTCache(LightmapSTCache& cache, RenderNodeBatcher& batcher)
{
    cache = LightmapSTCache();
    cache.batcher = &batcher;
    cache.builtins = &batcher.GetBuiltins();
}

// Either a baked or a realtime lightmap is enough. Nodes with static batch sub-meshes are left out
// and get the default scale and offset.
bool NodeUsesOwnLightmapST(const RenderNode& node)
{
    const bool lightmapped = node.GetLightmapIndex() < 0xFFFE || node.GetRealtimeLightmapIndex() < 0xFFFE;
    return lightmapped && node.sortKeys.staticBatchSubMeshCount == 0;
}

void SetLightmapST(LightmapSTCache& cache, const RenderNode& node)
{
    const LightingBuiltins& b = GetLightingBuiltins();
    RenderNodeBatcher& batcher = *cache.batcher;
    if (!NodeUsesOwnLightmapST(node))
    {
        // A run of nodes without their own values stops here after the first one. This relies on
        // the flag being cleared whenever a node writes its own values.
        if (cache.defaultsSet)
            return;
        WriteObjectValue(batcher, b.lightmapST, kDefaultScaleOffset, true);
        WriteObjectValue(batcher, b.dynamicLightmapST, kDefaultScaleOffset, true);
        cache.defaultsSet = true;
        return;
    }
    cache.defaultsSet = false;
    if ((batcher.GetInstancingBuiltinMask() & kInstancingCarriesLightmapSTMask) != 0 && cache.lastRealtimeLightmap == nullptr)
    {
        // Each instance carries its own values: the built-ins only, captured per draw.
        WriteBuiltinVector(*cache.builtins, b.lightmapST, node.lightmapScaleOffset);
        WriteBuiltinVector(*cache.builtins, b.dynamicLightmapST, node.realtimeLightmapScaleOffset);
        return;
    }
    WriteObjectValue(batcher, b.lightmapST, node.lightmapScaleOffset, true);
    WriteObjectValue(batcher, b.dynamicLightmapST, node.realtimeLightmapScaleOffset, true);
}

void InitLightmapMatrixCache(LightmapMatrixCache& cache, RenderNodeBatcher& batcher)
{
    cache.batcher = &batcher;
    cache.builtins = &batcher.GetBuiltins();
}

// Holds the same scale and offset as a matrix, with the scale on the diagonal and the offset in
// the last column. With (0.5, 0.5, 0.25, 0), u = 1 becomes 0.5 + 0.25 = 0.75.
void SetLightmapMatrix(LightmapMatrixCache& cache, const RenderNode& node)
{
    const Vector4f st = NodeUsesOwnLightmapST(node) ? node.lightmapScaleOffset : kDefaultScaleOffset;
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = st.x;
    m.Get(1, 1) = st.y;
    m.Get(0, 3) = st.z;
    m.Get(1, 3) = st.w;
    const int32_t position = GetLightingBuiltins().lightmapMatrix;
    // Compared with the block itself rather than a cached copy, and with zero tolerance.
    if (CompareApproximately(cache.builtins->matrices[position], m, 0.0f))
        return;
    cache.batcher->FlushNodeDraws(kBreakReasonPerDrawValue);
    WriteBuiltinMatrix(*cache.builtins, position, m);
}

// Starts at full ones, the same value SetProbeOcclusionForNode uses when nothing applies. The
// block is written too, so that it agrees with cache.last from the start. Nothing is flushed here.
void InitProbeOcclusionCache(ProbeOcclusionCache& cache, RenderNodeBatcher& batcher)
{
    cache.batcher = &batcher;
    cache.builtins = &batcher.GetBuiltins();
    cache.last = Vector4f(1, 1, 1, 1);
    WriteBuiltinVector(*cache.builtins, GetLightingBuiltins().probesOcclusion, cache.last);
}

void SetProbeOcclusion(ProbeOcclusionCache& cache, const Vector4f& value)
{
    const int32_t position = GetLightingBuiltins().probesOcclusion;
    if ((cache.batcher->GetInstancingBuiltinMask() & kInstancingCarriesProbeOcclusion) != 0)
    {
        WriteBuiltinVector(*cache.builtins, position, value);
        cache.last = value;
        return;
    }
    // The limit is on the squared distance, so it is about 0.00001 in length. A change of 0.001 in
    // one component gives 1e-6 and is written; a change of 0.000001 gives 1e-12 and is skipped.
    // Since last stays as it was on a skip, small steps add up until they pass the limit. A NaN
    // fails the comparison and is not written.
    if (!(DistanceSquared(value, cache.last) > 9.9999994e-11f))
        return;
    cache.batcher->FlushNodeDraws(kBreakReasonPerDrawValue);
    WriteBuiltinVector(*cache.builtins, position, value);
    cache.batcher->RecordBuiltinVector(position, value);
    cache.last = value;
}

// In mode 5 a value in the property sheet wins. Without one, and in the other modes from 2 up, the
// probe source is asked. Ones remain if there is no source, the mode is lower or light probes are
// unused.
void SetProbeOcclusionForNode(ProbeOcclusionCache& cache, const ForwardLightProbeSource* probes, bool lightProbesUsed, int lightProbeMode,
    const RenderNode& node, const ShaderPropertySheet* sheet)
{
    Vector4f value(1, 1, 1, 1);
    if (lightProbeMode >= 2 && lightProbesUsed)
    {
        int position = -1;
        if (lightProbeMode == 5 && sheet != nullptr)
            position = sheet->FindProperty(BuiltinVectorProperty(GetLightingBuiltins().probesOcclusion), kShaderPropVector);
        if (position >= 0)
            value = sheet->GetVector(position);
        else if (probes != nullptr)
            value = probes->GetNodeProbeOcclusion(node);
    }
    SetProbeOcclusion(cache, value);
}

// Takes the main light colour from the block, so it must run after that colour is written and
// while no fade is applied. Otherwise the faded colour would become the base for later fades.
void InitLightFadeCache(LightFadeCache& cache, RenderNodeBatcher& batcher)
{
    cache.batcher = &batcher;
    cache.builtins = &batcher.GetBuiltins();
    const Vector4f c = cache.builtins->vectors[GetLightingBuiltins().lightColor0];
    cache.mainColor = ColorRGBAf(c.x, c.y, c.z, c.w);
    cache.last = 1.0f;
    cache.instancedFactor = 1.0f;
}

void SetLightFade(LightFadeCache& cache, float fade)
{
    if ((cache.batcher->m_InstanceFlags & RenderNodeBatcher::kInstancedSHWithoutOcclusion) != 0)
    {
        // Only the factor is stored; the shared colour stays as it is and no flush is needed.
        cache.instancedFactor = fade;
        return;
    }
    if (std::fabs(fade - cache.last) <= 1e-6f)
        return;
    cache.batcher->FlushNodeDraws(kBreakReasonPerDrawValue);
    const ColorRGBAf& c = cache.mainColor;
    // Scales the saved colour, not the one in the block, so fades don't compound. A red of 2 gives
    // 1 at fade 0.5 and then 0.5 at fade 0.25. Alpha is scaled as well.
    WriteBuiltinVector(*cache.builtins, GetLightingBuiltins().lightColor0, Vector4f(c.r * fade, c.g * fade, c.b * fade, c.a * fade));
    cache.last = fade;
}

// Puts the unfaded colour back without flushing, so draws that still need the faded colour must
// have gone out before. Leaves instancedFactor alone.
void RestoreLightFade(LightFadeCache& cache)
{
    const ColorRGBAf& c = cache.mainColor;
    WriteBuiltinVector(*cache.builtins, GetLightingBuiltins().lightColor0, Vector4f(c.r, c.g, c.b, c.a));
    cache.last = 1.0f;
}

// The ambient and probe pointers are borrowed and may be null; SetProbeSH checks them before use.
void InitProbeSHState(ProbeSHState& state, RenderNodeBatcher& batcher, ShaderPassContext& context, const SphericalHarmonicsL2* ambient,
    const ForwardLightProbeSource* probes)
{
    for (Vector4f& v : state.last)
        v = Vector4f(0, 0, 0, 0);
    state.zeroCurrent = false;
    state.batcher = &batcher;
    state.builtins = &batcher.GetBuiltins();
    state.context = &context;
    state.ambient = ambient;
    state.probes = probes;
    state.volume = ProbeVolumeState::MakeDefault();
}

// Builds seven vectors from the chosen source, skips the work if they are already set, then writes
// them and remembers them. A source that can't be served, such as probes without a probe source,
// ends up as the zero set.
void SetProbeSH(ProbeSHState& state, const RenderNode& node, int source, const ShaderPropertySheet* sheet)
{
    Vector4f sh[7];
    bool zeroSet = false;
    if (source == kProbeSHAmbient && state.ambient != nullptr)
        state.ambient->GetShaderConstants(sh);
    else if (source >= 2 && source <= 4 && state.probes != nullptr)
    {
        SphericalHarmonicsL2 interpolated;
        // AddNodeSH adds to what is there, so the sum has to start from zero.
        interpolated.SetZero();
        state.probes->AddNodeSH(node, interpolated);
        interpolated.GetShaderConstants(sh);
    }
    else if (source == kProbeSHCustom)
    {
        // Defaults for vectors the sheet doesn't hold: zero, except a w of 1 in the last one. A
        // sheet may thus override just some of the seven.
        for (int i = 0; i < 7; ++i)
            sh[i] = i == 6 ? Vector4f(0, 0, 0, 1) : Vector4f(0, 0, 0, 0);
        const LightingBuiltins& b = GetLightingBuiltins();
        if (sheet != nullptr)
            for (int i = 0; i < 7; ++i)
            {
                const int position = sheet->FindProperty(BuiltinVectorProperty(b.sh[i]), kShaderPropVector);
                if (position >= 0)
                    sh[i] = sheet->GetVector(position);
            }
    }
    else
    {
        for (Vector4f& v : sh)
            v = Vector4f(0, 0, 0, 0);
        zeroSet = true;
    }

    // The zero set is tracked by a flag rather than by its bytes. Moving to or from it therefore
    // writes even when the vectors match, while two computed sets are compared byte for byte.
    if (zeroSet ? state.zeroCurrent : (!state.zeroCurrent && std::memcmp(sh, state.last, sizeof(sh)) == 0))
        return;
    // Tested on the values, so a sampled or custom set that is all zeros also turns the feature
    // off.
    const bool enable = !IsZeroSet(sh);
    if ((state.batcher->GetInstancingBuiltinMask() & kInstancingCarriesSHMask) != 0)
        SetAmbientSH(*state.builtins, *state.context, sh, enable);
    else
    {
        state.batcher->FlushNodeDraws(kBreakReasonPerDrawValue);
        SetAmbientSHRecorded(*state.batcher, *state.context, sh, enable);
    }
    for (int i = 0; i < 7; ++i)
        state.last[i] = sh[i];
    state.zeroCurrent = zeroSet;
}

// Writes zeros directly, with no flush or recording, and marks the zero set as current. A
// following SetProbeSH that resolves to the zero set then returns early.
void ResetProbeSH(ProbeSHState& state)
{
    Vector4f zero[7] = {};
    SetAmbientSH(*state.builtins, *state.context, zero, false);
    for (Vector4f& v : state.last)
        v = Vector4f(0, 0, 0, 0);
    state.zeroCurrent = true;
}
