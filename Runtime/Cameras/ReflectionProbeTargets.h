#pragma once
// The render-target pairs realtime reflection-probe refreshes render and convolve into, cached by a
// key of what makes two pairs interchangeable, and the face size of a probe's textures.
#include <cstdint>
#include <functional>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Serialize/Hash128.h"

class ReflectionProbe;

struct ReflectionProbeRenderTargets
{
    Hash128 key;
    bool free = false;
    int32_t renderTarget = 0;
    int32_t convolutionTarget = 0;
    bool ownsTextures = false;
};

// The 128-bit hash of the device's render-target identity, the probe type, the face size, HDR, the
// colour space and sRGB.
Hash128 MakeReflectionProbeTargetKey(int32_t renderTargetIdentity, int32_t probeType, int32_t faceSize, bool hdr, int32_t colorSpace, bool sRGB);

// The face size: "m_Resolution", or the script target's width when there is one, clamped to 16 ...
// 2048 with a warning naming the probe (only where a texture is made: warn false for the key).
int32_t GetReflectionProbeFaceSize(const ReflectionProbe& probe, int32_t targetWidth, bool warn = true);

class ReflectionProbeTargetCache
{
public:
    ReflectionProbeTargetCache() = default;
    ~ReflectionProbeTargetCache();
    ReflectionProbeTargetCache(const ReflectionProbeTargetCache&) = delete;
    ReflectionProbeTargetCache& operator=(const ReflectionProbeTargetCache&) = delete;

    // The first free pair with the key, now in use; else a new pair whose two textures make() gives
    // (render target, convolution target), owned by it.
    ReflectionProbeRenderTargets* Acquire(const Hash128& key, const std::function<void(int32_t& renderTarget, int32_t& convolutionTarget)>& make);
    // A pair no update uses any more: free for the next equal key.
    void Release(ReflectionProbeRenderTargets* pair);
    // Removes every free pair, deleting its owned textures through destroy when asked.
    void ReleaseFreePairs(bool releaseTextures, const std::function<void(int32_t texture)>& destroy);
    size_t GetPairCount() const { return m_Pairs.size(); }

private:
    dynamic_array<ReflectionProbeRenderTargets*> m_Pairs{kMemRenderer};
};
