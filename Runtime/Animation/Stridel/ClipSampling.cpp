#include "Runtime/Animation/Stridel/ClipSampling.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace stridel
{
namespace clip_sampling_detail
{
inline StreamedClipFrame FrameAt(const uint8_t* bytes, size_t position)
{
    StreamedClipFrame frame;
    std::memcpy(&frame, bytes + position, sizeof(frame));
    return frame;
}
inline size_t FrameBytes(const StreamedClipFrame& frame)
{
    return sizeof(StreamedClipFrame) + static_cast<size_t>(frame.keyCount) * sizeof(StreamedClipKey);
}
inline bool IsEndFrame(const StreamedClipFrame& frame)
{
    return frame.time == std::numeric_limits<float>::infinity();
}

// Walks the frames before the end frame, calling visit(position, frame number).
template<class Visit>
void ForEachFrame(const StreamedClip& streamed, Visit&& visit)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    const size_t end = static_cast<size_t>(streamed.dataSize) * sizeof(uint32_t);
    if (bytes == nullptr)
        return;
    uint32_t number = 0;
    for (size_t position = 0; position + sizeof(StreamedClipFrame) <= end;)
    {
        const StreamedClipFrame frame = FrameAt(bytes, position);
        if (IsEndFrame(frame))
            return;
        visit(position, number++);
        position += FrameBytes(frame);
    }
}

// Calls take(position, time) for each checkpoint frame: the first, then one after 16 frames or 512 bytes.
template<class Take>
void ForEachCheckpoint(const StreamedClip& streamed, Take&& take)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    size_t spanStart = 0;
    uint32_t spanFrames = 0;
    ForEachFrame(streamed, [&](size_t position, uint32_t number) {
        if (number == 0 || spanFrames == kClipSampleCheckpointFrames || position - spanStart >= kClipSampleCheckpointBytes)
        {
            take(position, FrameAt(bytes, position).time);
            spanStart = position;
            spanFrames = 0;
        }
        ++spanFrames;
    });
}

uint32_t CountCheckpoints(const StreamedClip& streamed)
{
    uint32_t count = 0;
    ForEachCheckpoint(streamed, [&count](size_t, float) { ++count; });
    return count;
}

void FillCheckpoints(const StreamedClip& streamed, ClipSampleCheckpoint* checkpoints)
{
    uint32_t index = 0;
    ForEachCheckpoint(streamed, [&](size_t position, float time) { checkpoints[index++] = {static_cast<uint32_t>(position), time}; });
}

// The number of checkpoints in [low, high) at or before time, plus low.
inline uint32_t CheckpointsAtOrBefore(const ClipSampleCheckpoint* checkpoints, uint32_t low, uint32_t high, float time)
{
    // No branch on the comparison: a random time would mispredict half of them.
    uint32_t length = high - low;
    while (length > 1)
    {
        const uint32_t half = length / 2;
        low = checkpoints[low + half - 1].time <= time ? low + half : low;
        length -= half;
    }
    if (length == 1 && checkpoints[low].time <= time)
        ++low;
    return low;
}

// The slices' range, or none when the checkpoints span no finite time.
bool BucketRange(const ClipSampleCheckpoint* checkpoints, uint32_t count, float* start, float* perSecond)
{
    if (count < 2)
        return false;
    // The first frame of a built stream sits at the lowest float; the slices start after it.
    const float first = checkpoints[0].time == kStreamedClipStartTime ? checkpoints[1].time : checkpoints[0].time;
    const float last = checkpoints[count - 1].time;
    const float span = last - first;
    if (!(span > 0.0f) || span == std::numeric_limits<float>::infinity())
        return false;
    const float rate = static_cast<float>(count) / span;
    if (!(rate > 0.0f) || rate == std::numeric_limits<float>::infinity())
        return false;
    *start = first;
    *perSecond = rate;
    return true;
}

void FillBuckets(ClipSampleCache& cache)
{
    for (uint32_t b = 0; b <= cache.bucketCount; ++b)
    {
        const float sliceStart = cache.bucketStart + static_cast<float>(b) / cache.bucketsPerSecond;
        cache.buckets[b] = CheckpointsAtOrBefore(cache.checkpoints, 0, cache.checkpointCount, sliceStart);
    }
    cache.buckets[cache.bucketCount] = cache.checkpointCount;
}
}

ClipSampleCache* CreateClipSampleCache(const Clip& clip, RuntimeBaseAllocator& alloc)
{
    return CreateClipSampleCache(clip, GetClipCurveCount(clip), alloc);
}

ClipSampleCache* CreateClipSampleCache(const Clip& clip, uint32_t totalValueCount, RuntimeBaseAllocator& alloc, ClipSampleKeyLayout layout)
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
        const bool byField = layout == ClipSampleKeyLayout::kByField;
        // The field runs padded to four curves; the padding stays zero.
        cache->laneStride = byField ? (cache->curveCount + 3) & ~3u : 0;
        const size_t keyBytes = byField ? sizeof(float) * kClipSampleKeyFields * cache->laneStride : sizeof(ClipSampleKey) * cache->curveCount;
        void* keys = alloc.Allocate(keyBytes, byField ? 16 : alignof(ClipSampleKey));
        if (byField)
            cache->keyLanes = static_cast<float*>(keys);
        else
            cache->keys = static_cast<ClipSampleKey*>(keys);
        cache->keyStamps = static_cast<uint32_t*>(alloc.Allocate(sizeof(uint32_t) * cache->curveCount, alignof(uint32_t)));
        const uint32_t checkpoints = clip_sampling_detail::CountCheckpoints(clip.m_StreamedClip);
        cache->checkpoints = checkpoints == 0 ? nullptr : static_cast<ClipSampleCheckpoint*>(
            alloc.Allocate(sizeof(ClipSampleCheckpoint) * checkpoints, alignof(ClipSampleCheckpoint)));
        if (keys == nullptr || cache->keyStamps == nullptr || (checkpoints > 0 && cache->checkpoints == nullptr))
        {
            DestroyClipSampleCache(cache, alloc);
            return nullptr;
        }
        std::memset(keys, 0, keyBytes);
        std::memset(cache->keyStamps, 0, sizeof(uint32_t) * cache->curveCount);
        cache->checkpointCount = checkpoints;
        clip_sampling_detail::FillCheckpoints(clip.m_StreamedClip, cache->checkpoints);
        float start = 0.0f, perSecond = 0.0f;
        if (clip_sampling_detail::BucketRange(cache->checkpoints, checkpoints, &start, &perSecond))
        {
            cache->buckets = static_cast<uint32_t*>(alloc.Allocate(sizeof(uint32_t) * (checkpoints + 1), alignof(uint32_t)));
            if (cache->buckets == nullptr)
            {
                DestroyClipSampleCache(cache, alloc);
                return nullptr;
            }
            cache->bucketCount = checkpoints;
            cache->bucketStart = start;
            cache->bucketsPerSecond = perSecond;
            clip_sampling_detail::FillBuckets(*cache);
        }
    }
    return cache;
}

void DestroyClipSampleCache(ClipSampleCache* cache, RuntimeBaseAllocator& alloc)
{
    if (cache == nullptr)
        return;
    alloc.Deallocate(cache->keys);
    alloc.Deallocate(cache->keyLanes);
    alloc.Deallocate(cache->keyStamps);
    alloc.Deallocate(cache->checkpoints);
    alloc.Deallocate(cache->buckets);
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

namespace clip_sampling_detail
{
inline float EvaluateSampleKey(const ClipSampleKey& key, float time)
{
    const float u = time - key.time;
    return ((key.coeff[0] * u + key.coeff[1]) * u + key.coeff[2]) * u + key.coeff[3];
}

inline uint32_t KeyCurveIndex(const uint8_t* keyBytes)
{
    uint32_t curveIndex;
    std::memcpy(&curveIndex, keyBytes + offsetof(StreamedClipKey, curveIndex), sizeof(curveIndex));
    return curveIndex;
}

// Copies the coefficients straight from the stream: staging the whole key in a local first made the
// coefficient load straddle two stores, which the processor cannot forward.
inline void TakeKey(ClipSampleKey* keys, uint32_t curveIndex, float frameTime, const uint8_t* keyBytes)
{
    ClipSampleKey& entry = keys[curveIndex];
    entry.time = frameTime;
    std::memcpy(entry.coeff, keyBytes + offsetof(StreamedClipKey, coeff), sizeof(entry.coeff));
}

// Where a cache keeps the keys it takes: by curve, or field by field. Of reads the place from the cache where
// the loops read cache.keys before, so the cache by curve's code stays as it was.
struct CurveKeys
{
    ClipSampleKey* keys;
    static CurveKeys Of(const ClipSampleCache& cache) { return {cache.keys}; }
    void operator()(uint32_t curveIndex, float frameTime, const uint8_t* keyBytes) const { TakeKey(keys, curveIndex, frameTime, keyBytes); }
};
struct FieldKeys
{
    float* lanes;
    uint32_t stride;
    static FieldKeys Of(const ClipSampleCache& cache) { return {cache.keyLanes, cache.laneStride}; }
    void operator()(uint32_t curveIndex, float frameTime, const uint8_t* keyBytes) const
    {
        float coeff[4];
        std::memcpy(coeff, keyBytes + offsetof(StreamedClipKey, coeff), sizeof(coeff));
        lanes[curveIndex] = frameTime;
        lanes[stride + curveIndex] = coeff[0];
        lanes[2 * stride + curveIndex] = coeff[1];
        lanes[3 * stride + curveIndex] = coeff[2];
        lanes[4 * stride + curveIndex] = coeff[3];
    }
};

// The keys of the frames between checkpoint c and the next (those at or before time), latest first, for the
// curves that have none from this seek yet. Answers how many curves got one.
template<class Keys>
uint32_t TakeLatestKeys(const uint8_t* bytes, uint32_t c, float time, ClipSampleCache& cache, uint32_t missing, bool latestOfSeek,
                        size_t* afterLast)
{
    size_t positions[kClipSampleCheckpointFrames];
    uint32_t count = 0;
    size_t position = cache.checkpoints[c].position;
    const size_t spanEnd = c + 1 < cache.checkpointCount ? cache.checkpoints[c + 1].position : SIZE_MAX;
    for (; count < kClipSampleCheckpointFrames && position < spanEnd; ++count)
    {
        const StreamedClipFrame frame = FrameAt(bytes, position);
        if (IsEndFrame(frame) || !(frame.time <= time))
            break;
        positions[count] = position;
        position += FrameBytes(frame);
    }
    if (afterLast != nullptr)
        *afterLast = position;
    const Keys keys = Keys::Of(cache);
    uint32_t* const stamps = cache.keyStamps;
    const uint32_t stamp = cache.stamp;
    uint32_t filled = 0;
    uint32_t f = count;
    if (latestOfSeek && f > 0)
    {
        // The seek's latest frame: no curve has a key yet, so every key is taken, in stream order (a curve
        // listed twice keeps its last key, as stepping forward would), without a test per key.
        --f;
        const StreamedClipFrame frame = FrameAt(bytes, positions[f]);
        const uint8_t* keyBytes = bytes + positions[f] + sizeof(StreamedClipFrame);
        for (uint32_t k = 0; k < frame.keyCount; ++k)
        {
            const uint8_t* key = keyBytes + k * sizeof(StreamedClipKey);
            const uint32_t curveIndex = KeyCurveIndex(key);
            filled += stamps[curveIndex] != stamp ? 1u : 0u;
            stamps[curveIndex] = stamp;
            keys(curveIndex, frame.time, key);
        }
    }
    while (f-- > 0 && filled < missing)
    {
        const StreamedClipFrame frame = FrameAt(bytes, positions[f]);
        const uint8_t* keyBytes = bytes + positions[f] + sizeof(StreamedClipFrame);
        for (uint32_t k = frame.keyCount; k-- > 0;)
        {
            const uint8_t* key = keyBytes + k * sizeof(StreamedClipKey);
            const uint32_t curveIndex = KeyCurveIndex(key);
            if (stamps[curveIndex] == stamp)
                continue;
            stamps[curveIndex] = stamp;
            keys(curveIndex, frame.time, key);
            ++filled;
        }
    }
    return filled;
}

// Positions the cache at time from the checkpoints, without reading the frames before the ones it needs.
template<class Keys>
void SeekStreamedCache(const uint8_t* bytes, float time, ClipSampleCache& cache)
{
    // The last checkpoint at or before time; none only for a time before every frame. The time's slice
    // bounds the search when its ends bracket the answer (a rounded slice edge may not), else all are searched.
    const ClipSampleCheckpoint* checkpoints = cache.checkpoints;
    const uint32_t count = cache.checkpointCount;
    uint32_t low = 0, high = count;
    if (cache.bucketCount > 0)
    {
        const float slice = (time - cache.bucketStart) * cache.bucketsPerSecond;
        const uint32_t last = cache.bucketCount - 1;
        const uint32_t b = !(slice > 0.0f) ? 0 : slice >= static_cast<float>(last) ? last : static_cast<uint32_t>(slice);
        const uint32_t sliceLow = cache.buckets[b], sliceHigh = cache.buckets[b + 1];
        if ((sliceLow == 0 || checkpoints[sliceLow - 1].time <= time) && (sliceHigh == count || !(checkpoints[sliceHigh].time <= time)))
        {
            low = sliceLow;
            high = sliceHigh;
        }
    }
    low = CheckpointsAtOrBefore(checkpoints, low, high, time);
    if (low == 0)
    {
        cache.readPosition = 0;
        cache.readCheckpoint = 0;
        return;
    }
    uint32_t c = low - 1;
    if (++cache.stamp == 0)
    {
        std::memset(cache.keyStamps, 0, sizeof(uint32_t) * cache.curveCount);
        cache.stamp = 1;
    }
    size_t afterLast = 0;
    uint32_t filled = TakeLatestKeys<Keys>(bytes, c, time, cache, cache.curveCount, true, &afterLast);
    cache.readPosition = static_cast<int32_t>(afterLast);
    cache.readCheckpoint = c + 1 < cache.checkpointCount && afterLast >= cache.checkpoints[c + 1].position ? c + 1 : c;
    while (filled < cache.curveCount && c-- > 0)
        filled += TakeLatestKeys<Keys>(bytes, c, time, cache, cache.curveCount - filled, false, nullptr);
}

template<class Keys>
inline __attribute__((always_inline)) void UpdateStreamedCacheKeys(const StreamedClip& streamed, float time, ClipSampleCache& cache)
{
    if (time == cache.lastTime)
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(streamed.data.Get());
    const size_t end = static_cast<size_t>(streamed.dataSize) * sizeof(uint32_t);
    // A step back (or after a time that was not a number), or forward past the next two checkpoints: seek.
    const uint32_t ahead = cache.readCheckpoint + 2;
    if (time == time && cache.checkpoints != nullptr
        && (!(time >= cache.lastTime) || (ahead < cache.checkpointCount && cache.checkpoints[ahead].time <= time)))
    {
        SeekStreamedCache<Keys>(bytes, time, cache);
        cache.lastTime = time;
        return;
    }
    if (!(time >= cache.lastTime))
    {
        cache.readPosition = 0;
        cache.readCheckpoint = 0;
    }
    size_t position = static_cast<size_t>(cache.readPosition);
    // The end frame (time +infinity) is never consumed, so the position stays inside the stream.
    while (position + sizeof(StreamedClipFrame) <= end)
    {
        StreamedClipFrame frame;
        std::memcpy(&frame, bytes + position, sizeof(frame));
        if (!(frame.time <= time) || frame.time == std::numeric_limits<float>::infinity())
            break;
        const uint8_t* keyBytes = bytes + position + sizeof(StreamedClipFrame);
        const Keys keys = Keys::Of(cache);
        for (uint32_t k = 0; k < frame.keyCount; ++k)
        {
            const uint8_t* key = keyBytes + k * sizeof(StreamedClipKey);
            keys(KeyCurveIndex(key), frame.time, key);
        }
        position += FrameBytes(frame);
        while (cache.readCheckpoint + 1 < cache.checkpointCount && position >= cache.checkpoints[cache.readCheckpoint + 1].position)
            ++cache.readCheckpoint;
    }
    cache.lastTime = time;
    cache.readPosition = static_cast<int32_t>(position);
}

// Out of line whole: the compiler would otherwise split off the first test into every sampling.
__attribute__((noinline)) void UpdateStreamedCache(const StreamedClip& streamed, float time, ClipSampleCache& cache)
{
    UpdateStreamedCacheKeys<CurveKeys>(streamed, time, cache);
}

__attribute__((noinline)) void UpdateStreamedCacheByField(const StreamedClip& streamed, float time, ClipSampleCache& cache)
{
    UpdateStreamedCacheKeys<FieldKeys>(streamed, time, cache);
}

// How a sample is stored: in the output, or at its target instead when it has one.
struct PlainSampleStore
{
    float* output;
    void operator()(uint32_t c, float value) const { output[c] = value; }
};
struct TargetedSampleStore
{
    float* __restrict output;
    float* __restrict destination;
    const int32_t* __restrict targets;
    void operator()(uint32_t c, float value) const
    {
        const int32_t target = targets[c];
        if (target >= 0)
            destination[target] = value;
        else
            output[c] = value;
    }
    void StoreRun(uint32_t first, const float* values, uint32_t count) const
    {
        for (uint32_t c = 0; c < count; ++c)
            (*this)(first + c, values[c]);
    }
};

// Every sampled curve has a target.
struct TargetOnlySampleStore
{
    float* __restrict destination;
    const int32_t* __restrict targets;
    void operator()(uint32_t c, float value) const { destination[targets[c]] = value; }
    // Four curves at target to target + 3, their targets read two at a time: the sampling loop is bound by its
    // loads, and a target load per curve was one load in six (the split costs more instructions but measured faster).
    void StoreFour(const int32_t* target, float v0, float v1, float v2, float v3) const
    {
        if constexpr (std::endian::native == std::endian::little)
        {
            int64_t low, high;
            std::memcpy(&low, target, sizeof(low));
            std::memcpy(&high, target + 2, sizeof(high));
            destination[static_cast<int32_t>(low)] = v0;
            destination[low >> 32] = v1;
            destination[static_cast<int32_t>(high)] = v2;
            destination[high >> 32] = v3;
        }
        else
        {
            destination[target[0]] = v0;
            destination[target[1]] = v1;
            destination[target[2]] = v2;
            destination[target[3]] = v3;
        }
    }
    // By fours through pointers: a scattered store is three instructions, so the loop's own count and index
    // arithmetic would be as many again.
    void StoreRun(uint32_t first, const float* values, uint32_t count) const
    {
        const int32_t* target = targets + first;
        const float* const end = values + count;
        for (; end - values >= 4; values += 4, target += 4)
        {
            destination[target[0]] = values[0];
            destination[target[1]] = values[1];
            destination[target[2]] = values[2];
            destination[target[3]] = values[3];
        }
        for (; values != end; ++values, ++target)
            destination[*target] = *values;
    }
};

// The body, inline where a caller takes it whole; SampleStreamed is its own function.
template<class Store>
inline __attribute__((always_inline)) void SampleStreamedCurves(const StreamedClip& streamed, float time, ClipSampleCache& cache,
    const Store& sink)
{
    UpdateStreamedCache(streamed, time, cache);
    // A local copy: the stores could otherwise alias the sink's pointers for the compiler.
    const Store store = sink;
    const uint32_t count = cache.curveCount;
    const ClipSampleKey* keys = cache.keys;
    uint32_t j = 0;
    if constexpr (requires { store.StoreFour(store.targets, 0.0f, 0.0f, 0.0f, 0.0f); })
    {
        // Keys and targets walked by pointers: indexed by the 32-bit count, each key's address was rebuilt from
        // it, three instructions a curve in a loop that issues about fourteen.
        const ClipSampleKey* key = keys;
        const ClipSampleKey* const fourEnd = keys + (count & ~3u);
        const int32_t* target = store.targets;
        for (; key != fourEnd; key += 4, target += 4)
        {
            const float v0 = EvaluateSampleKey(key[0], time);
            const float v1 = EvaluateSampleKey(key[1], time);
            const float v2 = EvaluateSampleKey(key[2], time);
            const float v3 = EvaluateSampleKey(key[3], time);
            store.StoreFour(target, v0, v1, v2, v3);
        }
        j = count & ~3u;
    }
    else
    {
        for (; j + 4 <= count; j += 4)
        {
            store(j + 0, EvaluateSampleKey(keys[j + 0], time));
            store(j + 1, EvaluateSampleKey(keys[j + 1], time));
            store(j + 2, EvaluateSampleKey(keys[j + 2], time));
            store(j + 3, EvaluateSampleKey(keys[j + 3], time));
        }
    }
    for (; j < count; ++j)
        store(j, EvaluateSampleKey(keys[j], time));
}

// The same from a cache kept by fields, four curves a vector step: the same operations in the same order on
// each lane, so the same bits as one curve at a time.
template<class Store>
inline __attribute__((always_inline)) void SampleStreamedFields(const StreamedClip& streamed, float time, ClipSampleCache& cache,
    const Store& sink)
{
    UpdateStreamedCacheByField(streamed, time, cache);
    const Store store = sink;
    const size_t count = cache.curveCount;
    const size_t stride = cache.laneStride;
    const float* const times = cache.keyLanes;
    const float* const c0 = times + stride;
    const float* const c1 = times + 2 * stride;
    const float* const c2 = times + 3 * stride;
    const float* const c3 = times + 4 * stride;
#if defined(__SSE2__)
    const __m128 now = _mm_set1_ps(time);
    auto evaluate = [&](size_t j) {
        const __m128 u = _mm_sub_ps(now, _mm_load_ps(times + j));
        __m128 v = _mm_add_ps(_mm_mul_ps(_mm_load_ps(c0 + j), u), _mm_load_ps(c1 + j));
        v = _mm_add_ps(_mm_mul_ps(v, u), _mm_load_ps(c2 + j));
        return _mm_add_ps(_mm_mul_ps(v, u), _mm_load_ps(c3 + j));
    };
    size_t j = 0;
    for (; j + 4 <= count; j += 4)
    {
        const __m128 v = evaluate(j);
        const float v0 = _mm_cvtss_f32(v);
        const float v1 = _mm_cvtss_f32(_mm_shuffle_ps(v, v, 1));
        const float v2 = _mm_cvtss_f32(_mm_movehl_ps(v, v));
        const float v3 = _mm_cvtss_f32(_mm_shuffle_ps(v, v, 3));
        if constexpr (requires { store.StoreFour(store.targets, 0.0f, 0.0f, 0.0f, 0.0f); })
            store.StoreFour(store.targets + j, v0, v1, v2, v3);
        else
        {
            store(static_cast<uint32_t>(j), v0);
            store(static_cast<uint32_t>(j + 1), v1);
            store(static_cast<uint32_t>(j + 2), v2);
            store(static_cast<uint32_t>(j + 3), v3);
        }
    }
    if (j < count)
    {
        // The last curves in one more step over the zero padding; only theirs are stored.
        alignas(16) float last[4];
        _mm_store_ps(last, evaluate(j));
        for (size_t k = 0; j + k < count; ++k)
            store(static_cast<uint32_t>(j + k), last[k]);
    }
#else
    for (size_t j = 0; j < count; ++j)
    {
        const float u = time - times[j];
        store(static_cast<uint32_t>(j), ((c0[j] * u + c1[j]) * u + c2[j]) * u + c3[j]);
    }
#endif
}

template<class Store>
void SampleStreamed(const StreamedClip& streamed, float time, ClipSampleCache& cache, const Store& sink)
{
    SampleStreamedCurves(streamed, time, cache, sink);
}

// Out of line and cold: the plain sampling reads a cache by curve; a cache by fields reaches it only on the branch
// that finds no keys by curve, so the common sampling pays nothing for it.
template<class Store>
__attribute__((noinline, cold)) void SampleStreamedByField(const StreamedClip& streamed, float time, ClipSampleCache& cache, const Store& sink)
{
    SampleStreamedFields(streamed, time, cache, sink);
}

template<class Store>
void SampleDense(const DenseClip& dense, float time, uint32_t first, const Store& store)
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
        store(first + c, s0[c] + fraction * (s1[c] - s0[c]));
}

inline bool SamplesStreamed(const Clip& clip, const ClipSampleCache& cache)
{
    return clip.m_StreamedClip.curveCount > 0 && cache.keys != nullptr;
}
inline bool SamplesDense(const Clip& clip)
{
    return clip.m_DenseClip.m_CurveCount > 0 && clip.m_DenseClip.m_FrameCount > 0;
}
}

void SampleClipCurves(const Clip& clip, float time, ClipSampleCache& cache, float* output)
{
    using namespace clip_sampling_detail;
    const PlainSampleStore store{output};
    if (SamplesStreamed(clip, cache))
        SampleStreamed(clip.m_StreamedClip, time, cache, store);
    else if (clip.m_StreamedClip.curveCount > 0 && cache.keyLanes != nullptr)
        SampleStreamedByField(clip.m_StreamedClip, time, cache, store);
    const uint32_t dense = clip.m_StreamedClip.curveCount;
    if (SamplesDense(clip))
        SampleDense(clip.m_DenseClip, time, dense, store);
    if (cache.constantCount > 0)
        std::memcpy(output + dense + clip.m_DenseClip.m_CurveCount, clip.m_ConstantClip.data.Get(), sizeof(float) * cache.constantCount);
}

namespace clip_sampling_detail
{
// Inline in its one caller: a call level fewer than the plain sampling would otherwise be.
template<class Store>
inline __attribute__((always_inline)) void SampleClipCurvesTargeted(const Clip& clip, float time, ClipSampleCache& cache, const Store& store)
{
    // Constants and dense curves first: their stores then overlap the streamed curves' arithmetic, where after it
    // they lengthened the pass (measured). Every curve has its own slot, so the order changes no result.
    const uint32_t dense = clip.m_StreamedClip.curveCount;
    const uint32_t constants = dense + clip.m_DenseClip.m_CurveCount;
    if (cache.constantCount > 0)
        store.StoreRun(constants, clip.m_ConstantClip.data.Get(), cache.constantCount);
    if (SamplesDense(clip))
        SampleDense(clip.m_DenseClip, time, dense, store);
    // The streamed curves inline and last: the sampling returns from its last curve straight to its caller.
    if (clip.m_StreamedClip.curveCount > 0 && cache.keyLanes != nullptr)
        SampleStreamedFields(clip.m_StreamedClip, time, cache, store);
    else if (SamplesStreamed(clip, cache))
        SampleStreamedCurves(clip.m_StreamedClip, time, cache, store);
}
}

// Aligned to a cache line: its streamed loop is inline here, and that loop's speed varied by some 8 % with where
// the link happened to place it.
__attribute__((aligned(64))) void SampleClipCurves(const Clip& clip, float time, ClipSampleCache& cache, float* output, float* destination,
    const int32_t* targets, bool everyCurveTargeted)
{
    using namespace clip_sampling_detail;
    // Without a test per curve when no sample stays in the output.
    if (everyCurveTargeted)
        SampleClipCurvesTargeted(clip, time, cache, TargetOnlySampleStore{destination, targets});
    else
        SampleClipCurvesTargeted(clip, time, cache, TargetedSampleStore{output, destination, targets});
}

bool IsClipCurveSampled(const Clip& clip, const ClipSampleCache& cache, uint32_t curve)
{
    using namespace clip_sampling_detail;
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (curve < streamed)
        return SamplesStreamed(clip, cache) || cache.keyLanes != nullptr;
    const uint32_t dense = clip.m_DenseClip.m_CurveCount;
    if (curve - streamed < dense)
        return SamplesDense(clip);
    return curve - streamed - dense < cache.constantCount;
}
}
