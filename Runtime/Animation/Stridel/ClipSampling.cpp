#include "Runtime/Animation/Stridel/ClipSampling.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace stridel
{
ClipSampleCache* CreateClipSampleCache(const Clip& clip, RuntimeBaseAllocator& alloc)
{
    return CreateClipSampleCache(clip, GetClipCurveCount(clip), alloc);
}

ClipSampleCache* CreateClipSampleCache(const Clip& clip, uint32_t totalValueCount, RuntimeBaseAllocator& alloc)
{
    void* memory = alloc.Allocate(sizeof(ClipSampleCache), alignof(ClipSampleCache));
    if (memory == nullptr)
        return nullptr;
    auto* cache = new (memory) ClipSampleCache();
    cache->lastTime = -std::numeric_limits<float>::infinity();
    cache->curveCount = clip.m_StreamedClip.curveCount;
    const uint32_t sampled = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
    const uint32_t wanted = totalValueCount > sampled ? totalValueCount - sampled : 0;
    cache->constantCount = std::min(wanted, clip.m_ConstantClip.curveCount);
    if (cache->curveCount > 0)
    {
        cache->keys = static_cast<ClipSampleKey*>(alloc.Allocate(sizeof(ClipSampleKey) * cache->curveCount, alignof(ClipSampleKey)));
        if (cache->keys == nullptr)
        {
            alloc.Deallocate(cache);
            return nullptr;
        }
        std::memset(cache->keys, 0, sizeof(ClipSampleKey) * cache->curveCount);
    }
    return cache;
}

void DestroyClipSampleCache(ClipSampleCache* cache, RuntimeBaseAllocator& alloc)
{
    if (cache == nullptr)
        return;
    alloc.Deallocate(cache->keys);
    alloc.Deallocate(cache);
}

ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, RuntimeBaseAllocator& alloc)
{
    void* memory = alloc.Allocate(sizeof(ClipSampleBuffer), alignof(ClipSampleBuffer));
    if (memory == nullptr)
        return nullptr;
    auto* buffer = new (memory) ClipSampleBuffer();
    const uint32_t count = GetClipCurveCount(clip);
    if (count > 0)
    {
        buffer->values = static_cast<float*>(alloc.Allocate(sizeof(float) * count, alignof(float)));
        if (buffer->values == nullptr)
        {
            alloc.Deallocate(buffer);
            return nullptr;
        }
        std::memset(buffer->values, 0, sizeof(float) * count);
        buffer->count = count;
    }
    return buffer;
}

void ClearClipSampleBuffer(ClipSampleBuffer& buffer, uint32_t count)
{
    if (buffer.values != nullptr)
        std::memset(buffer.values, 0, sizeof(float) * std::min(count, buffer.count));
}

void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, RuntimeBaseAllocator& alloc)
{
    if (buffer == nullptr)
        return;
    alloc.Deallocate(buffer->values);
    alloc.Deallocate(buffer);
}

namespace
{
inline float EvaluateSampleKey(const ClipSampleKey& key, float time)
{
    const float u = time - key.time;
    return ((key.coeff[0] * u + key.coeff[1]) * u + key.coeff[2]) * u + key.coeff[3];
}

void UpdateStreamedCache(const StreamedClip& streamed, float time, ClipSampleCache& cache)
{
    if (time == cache.lastTime)
        return;
    // Also after a time that was not a number: the read position no longer says where such a time lies.
    if (!(time >= cache.lastTime))
        cache.readPosition = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    const size_t end = static_cast<size_t>(streamed.dataSize) * sizeof(uint32_t);
    size_t position = static_cast<size_t>(cache.readPosition);
    // The end frame (time +infinity) is never consumed, so the position stays inside the stream.
    while (position + sizeof(StreamedClipFrame) <= end)
    {
        StreamedClipFrame frame;
        std::memcpy(&frame, bytes + position, sizeof(frame));
        if (!(frame.time <= time) || frame.time == std::numeric_limits<float>::infinity())
            break;
        const uint8_t* keyBytes = bytes + position + sizeof(StreamedClipFrame);
        for (uint32_t k = 0; k < frame.keyCount; ++k)
        {
            StreamedClipKey key;
            std::memcpy(&key, keyBytes + k * sizeof(StreamedClipKey), sizeof(key));
            ClipSampleKey& entry = cache.keys[key.curveIndex];
            entry.time = frame.time;
            std::memcpy(entry.coeff, key.coeff, sizeof(entry.coeff));
        }
        position += sizeof(StreamedClipFrame) + frame.keyCount * sizeof(StreamedClipKey);
    }
    cache.lastTime = time;
    cache.readPosition = static_cast<int32_t>(position);
}

void SampleStreamed(const StreamedClip& streamed, float time, ClipSampleCache& cache, float* output)
{
    UpdateStreamedCache(streamed, time, cache);
    const uint32_t count = cache.curveCount;
    const ClipSampleKey* keys = cache.keys;
    uint32_t j = 0;
    for (; j + 4 <= count; j += 4)
    {
        output[j + 0] = EvaluateSampleKey(keys[j + 0], time);
        output[j + 1] = EvaluateSampleKey(keys[j + 1], time);
        output[j + 2] = EvaluateSampleKey(keys[j + 2], time);
        output[j + 3] = EvaluateSampleKey(keys[j + 3], time);
    }
    for (; j < count; ++j)
        output[j] = EvaluateSampleKey(keys[j], time);
}

void SampleDense(const DenseClip& dense, float time, float* output)
{
    // Bounded before the conversion to a frame number; a time that is not a number samples the first frame.
    constexpr float kFrameLimit = 1073741824.0f;
    float position = (time - dense.m_BeginTime) * dense.m_SampleRate;
    if (!(position > -kFrameLimit))
        position = position != position ? 0.0f : -kFrameLimit;
    else if (position > kFrameLimit)
        position = kFrameLimit;
    const int32_t whole = static_cast<int32_t>(position);
    const float fraction = position - static_cast<float>(whole);
    const int32_t last = dense.m_FrameCount - 1;
    const int32_t f0 = std::clamp(whole, 0, last);
    const int32_t f1 = std::clamp(whole + 1, 0, last);
    const uint32_t curves = dense.m_CurveCount;
    const float* s0 = dense.m_SampleArray.Get() + static_cast<size_t>(f0) * curves;
    const float* s1 = dense.m_SampleArray.Get() + static_cast<size_t>(f1) * curves;
    for (uint32_t c = 0; c < curves; ++c)
        output[c] = s0[c] + fraction * (s1[c] - s0[c]);
}
}

void SampleClipCurves(const Clip& clip, float time, ClipSampleCache& cache, float* output)
{
    float* cursor = output;
    if (clip.m_StreamedClip.curveCount > 0 && cache.keys != nullptr)
        SampleStreamed(clip.m_StreamedClip, time, cache, cursor);
    cursor += clip.m_StreamedClip.curveCount;
    if (clip.m_DenseClip.m_CurveCount > 0 && clip.m_DenseClip.m_FrameCount > 0)
        SampleDense(clip.m_DenseClip, time, cursor);
    cursor += clip.m_DenseClip.m_CurveCount;
    if (cache.constantCount > 0)
        std::memcpy(cursor, clip.m_ConstantClip.data.Get(), sizeof(float) * cache.constantCount);
}
}
