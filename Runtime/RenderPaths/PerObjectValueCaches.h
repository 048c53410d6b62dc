#pragma once
// Caches of the built-in values that change from object to object while a pass draws: lightmap
// scale and offset, lightmap matrix, probe occlusion, main-light fade and the light-probe SH. Each
// skips writes of unchanged values and flushes the batcher's pending draws before it changes a
// value those draws used. Made at the start of a pass job, with its batcher.
#include <cstdint>

#include "Runtime/RenderPaths/PerDrawLightingState.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector4.h"

class RenderNodeBatcher;
class ShaderPropertySheet;
class ForwardLightProbeSource;
struct BuiltinShaderParams;
struct RenderNode;
struct ShaderPassContext;

struct LightmapSTCache
{
    bool defaultsSet = false;
    // Nodes carry no realtime-lightmap object of their own yet; kept for the instancing test.
    const void* lastRealtimeLightmap = nullptr;
    RenderNodeBatcher* batcher = nullptr;
    BuiltinShaderParams* builtins = nullptr;
};
void InitLightmapSTCache(LightmapSTCache& cache, RenderNodeBatcher& batcher);
// A node with a lightmap index below 0xFFFE that is not statically batched uses its own values.
bool NodeUsesOwnLightmapST(const RenderNode& node);
void SetLightmapST(LightmapSTCache& cache, const RenderNode& node);

struct LightmapMatrixCache
{
    RenderNodeBatcher* batcher = nullptr;
    BuiltinShaderParams* builtins = nullptr;
};
void InitLightmapMatrixCache(LightmapMatrixCache& cache, RenderNodeBatcher& batcher);
void SetLightmapMatrix(LightmapMatrixCache& cache, const RenderNode& node);

struct ProbeOcclusionCache
{
    RenderNodeBatcher* batcher = nullptr;
    BuiltinShaderParams* builtins = nullptr;
    Vector4f last = Vector4f(1, 1, 1, 1);
};
void InitProbeOcclusionCache(ProbeOcclusionCache& cache, RenderNodeBatcher& batcher);
void SetProbeOcclusion(ProbeOcclusionCache& cache, const Vector4f& value);
void SetProbeOcclusionForNode(ProbeOcclusionCache& cache, const ForwardLightProbeSource* probes, bool lightProbesUsed, int lightProbeMode,
    const RenderNode& node, const ShaderPropertySheet* sheet);

struct LightFadeCache
{
    RenderNodeBatcher* batcher = nullptr;
    BuiltinShaderParams* builtins = nullptr;
    ColorRGBAf mainColor = ColorRGBAf(0, 0, 0, 0);
    float last = 1.0f;
    // With instanced SH the factor goes to the instancing buffer only.
    float instancedFactor = 1.0f;
};
// Takes the unfaded colour from the current "_LightColor0".
void InitLightFadeCache(LightFadeCache& cache, RenderNodeBatcher& batcher);
void SetLightFade(LightFadeCache& cache, float fade);
void RestoreLightFade(LightFadeCache& cache);

// SH source kinds.
enum ProbeSHSource : int
{
    kProbeSHAmbient = 1,
    kProbeSHCustom = 5,
};

struct ProbeSHState
{
    Vector4f last[7] = {};
    bool zeroCurrent = false;
    RenderNodeBatcher* batcher = nullptr;
    BuiltinShaderParams* builtins = nullptr;
    ShaderPassContext* context = nullptr;
    const SphericalHarmonicsL2* ambient = nullptr;
    const ForwardLightProbeSource* probes = nullptr;
    ProbeVolumeState volume;
};
void InitProbeSHState(ProbeSHState& state, RenderNodeBatcher& batcher, ShaderPassContext& context, const SphericalHarmonicsL2* ambient,
    const ForwardLightProbeSource* probes);
void SetProbeSH(ProbeSHState& state, const RenderNode& node, int source, const ShaderPropertySheet* sheet);
void ResetProbeSH(ProbeSHState& state);
