/*
 * Hands out pairs of render textures for probe refreshes and takes them back for reuse. A caller
 * hashes the wanted properties into a key, Acquire returns a free pair with that key or has a new
 * one made, and Release only marks it free. Textures are destroyed in ReleaseFreePairs alone.
 */
#include "Runtime/Cameras/ReflectionProbeTargets.h"

#include "Runtime/Cameras/ReflectionProbe.h"
#include "Runtime/Core/HashFunctions.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The struct is hashed as raw bytes, so the flags are widened to int32_t: six equal-sized fields
// leave no padding whose stray contents could give equal properties different keys.
struct TargetKeyFields
{
    int32_t renderTargetIdentity;
    int32_t probeType;
    int32_t faceSize;
    int32_t hdr;
    int32_t colorSpace;
    int32_t sRGB;
};
}

Hash128 MakeReflectionProbeTargetKey(int32_t renderTargetIdentity, int32_t probeType, int32_t faceSize, bool hdr, int32_t colorSpace, bool sRGB)
{
    const TargetKeyFields fields{renderTargetIdentity, probeType, faceSize, hdr ? 1 : 0, colorSpace, sRGB ? 1 : 0};
    Hash128 key;
    ComputeHash128(&fields, sizeof(fields), &key.u64[0], &key.u64[1]);
    return key;
}

int32_t GetReflectionProbeFaceSize(const ReflectionProbe& probe, int32_t targetWidth, bool warn)
{
    // A target width above 0 wins over m_Resolution. With limits of 16 and 2048, a width of 8
    // gives 16 and a resolution of 4096 with no target gives 2048, whether or not warn is set.
    const int32_t size = targetWidth > 0 ? targetWidth : probe.m_Resolution;
    const int32_t minimum = GetReflectionProbeMinResolution(), maximum = GetReflectionProbeMaxResolution();
    if (size < minimum)
    {
        if (warn)
            WarningStringObject(FormatString("The minimum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when baking the cubemap.",
                                minimum, probe.GetName())
                                .c_str(),
            probe.GetInstanceID());
        return minimum;
    }
    if (size > maximum)
    {
        if (warn)
            WarningStringObject(FormatString("The maximum cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when baking the cubemap.",
                                maximum, probe.GetName())
                                .c_str(),
            probe.GetInstanceID());
        return maximum;
    }
    return size;
}

// Frees the records only; textures still wanted gone must go through ReleaseFreePairs first.
ReflectionProbeTargetCache::~ReflectionProbeTargetCache()
{
    for (ReflectionProbeRenderTargets* pair : m_Pairs)
        ORVAN_DELETE(pair, kMemRenderer);
}

ReflectionProbeRenderTargets* ReflectionProbeTargetCache::Acquire(const Hash128& key,
    const std::function<void(int32_t& renderTarget, int32_t& convolutionTarget)>& make)
{
    for (ReflectionProbeRenderTargets* pair : m_Pairs)
        if (pair->free && pair->key == key)
        {
            pair->free = false;
            return pair;
        }
    ReflectionProbeRenderTargets* pair = ORVAN_NEW(ReflectionProbeRenderTargets, kMemRenderer);
    if (pair == nullptr)
        return nullptr;
    // A new pair starts in use, as free defaults to false. The array stores pointers, so its
    // growth does not move pairs already handed out.
    pair->key = key;
    make(pair->renderTarget, pair->convolutionTarget);
    pair->ownsTextures = true;
    m_Pairs.push_back(pair);
    return pair;
}

void ReflectionProbeTargetCache::Release(ReflectionProbeRenderTargets* pair)
{
    if (pair != nullptr)
        pair->free = true;
}

// Pairs in use keep their address. The destroy callback may receive 0 if make() left an ID unset,
// and it must not call back into the cache, whose list is being walked and is replaced at the end.
void ReflectionProbeTargetCache::ReleaseFreePairs(bool releaseTextures, const std::function<void(int32_t texture)>& destroy)
{
    dynamic_array<ReflectionProbeRenderTargets*> kept(kMemRenderer);
    for (ReflectionProbeRenderTargets* pair : m_Pairs)
    {
        if (!pair->free)
        {
            kept.push_back(pair);
            continue;
        }
        if (releaseTextures && pair->ownsTextures && destroy)
        {
            destroy(pair->renderTarget);
            destroy(pair->convolutionTarget);
        }
        ORVAN_DELETE(pair, kMemRenderer);
    }
    m_Pairs.assign(kept.begin(), kept.end());
}
