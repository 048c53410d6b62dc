#pragma once
// The small per-draw built-in values every render path gives each draw: the mirrored-transform
// sign, the ambient SH, the LOD cross-fade, the light-probe proxy volume and the two blended
// reflection probes. Each has a cache so that a value is sent again, and the pending batch
// flushed, only when it really changes.
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

class RenderNodeBatcher;
struct BuiltinShaderParams;
struct ShaderPassContext;

constexpr uint32_t kKeywordLODFadeCrossfade = 24;
// The batch-break reasons of these caches.
constexpr int kBreakReasonPerDrawValue = 1;
constexpr int kBreakReasonReflectionProbes = 17;

void SetMirroredSign(BuiltinShaderParams& builtins, bool mirrored);
// A built-in texture slot (its texture and dimension), marking the block changed.
void WriteBuiltinTextureSlot(BuiltinShaderParams& builtins, int32_t position, TextureID texture, int32_t dimension);
void SetAmbientSH(BuiltinShaderParams& builtins, ShaderPassContext& context, const Vector4f (&sh)[7], bool enable);
void SetAmbientSHRecorded(RenderNodeBatcher& batcher, ShaderPassContext& context, const Vector4f (&sh)[7], bool enable);

// (|x|, min(trunc(16 |x|), 15) / 16, 0, 0).
Vector4f QuantizeLODFade(float fade);

struct LODFadeCache
{
    RenderNodeBatcher* batcher = nullptr;
    BuiltinShaderParams* builtins = nullptr;
    float last = 0.0f;
};
void InitLODFadeCache(LODFadeCache& cache, RenderNodeBatcher& batcher);
// Positive fades compare by their sixteenth, negative ones within 0.000001.
void UpdateLODFade(LODFadeCache& cache, float fade);
void SetLODFadeKeyword(ShaderPassContext& context, bool on);
void SetLODFadeDirect(BuiltinShaderParams& builtins, ShaderPassContext& context, float fade);

// The light-probe proxy volume values of one volume.
struct ProbeVolumeState
{
    TextureID texture = 0;
    TextureID textureMode3 = 0;
    float texelValue = 1.0f;
    Matrix4x4f worldToVolume;
    Vector3f center = Vector3f(0, 0, 0);
    Vector3f halfSize = Vector3f(0, 0, 0);
    Vector3f unused = Vector3f(0, 0, 0);
    bool local = false;
    bool valid = false;

    // The 3D default texture twice, 1.0, the identity and zero vectors.
    static ProbeVolumeState MakeDefault();
};

struct ProbeVolumeCache
{
    int32_t lastVolumeIndex = -1;
    int32_t lastLightingMode = 4;
    RenderNodeBatcher* batcher = nullptr;
    const void* probeData = nullptr;
};
void InitProbeVolumeState(ProbeVolumeCache& cache, RenderNodeBatcher& batcher, const void* probeData);
void SetupProbeVolume(RenderNodeBatcher& batcher, const ProbeVolumeState& state, int lightingMode, bool enabled);

struct ReflectionProbeSample
{
    Vector3f boxCenter = Vector3f(0, 0, 0);
    Vector3f boxHalfSize = Vector3f(0, 0, 0);
    TextureID texture = 0;
    Vector4f hdrDecode = Vector4f(0, 0, 0, 0);
    Vector4f positionAndBoxProjection = Vector4f(0, 0, 0, 0);
};

struct ReflectionProbeBlend
{
    ReflectionProbeSample probes[2];
    float blend = 0.0f;

    // Byte for byte, as the blends are compared.
    bool SameAs(const ReflectionProbeBlend& other) const;
};

struct ReflectionProbeBlendCache
{
    ReflectionProbeBlend blend;
    RenderNodeBatcher* batcher = nullptr;
    const void* probeData = nullptr;
};
void InitReflectionProbeBlend(ReflectionProbeBlendCache& cache, RenderNodeBatcher& batcher, const void* probeData);
void ApplyReflectionProbeBlend(RenderNodeBatcher& batcher, const ReflectionProbeBlend& blend);
