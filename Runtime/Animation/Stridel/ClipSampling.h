#pragma once
// Sampling a clip at a time: one float per curve, streamed curves first, then dense, then constant. A sampler
// keeps a ClipSampleCache per clip: the current key of every streamed curve and its read position in the key
// stream, so sampling forward reads each frame once and sampling backwards restarts from the first frame.
// Sampling allocates nothing. The clip must have been checked (ValidateClip) or built by this engine.
#include <cstdint>

#include "Runtime/Animation/Stridel/Clip.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace stridel
{
struct ClipSampleKey
{
    float time;
    float coeff[4];
};

struct alignas(8) ClipSampleCache
{
    ClipSampleKey* keys = nullptr;
    uint32_t curveCount = 0;
    float lastTime;
    int32_t readPosition = 0; // byte offset of the next frame to consume
    uint32_t constantCount = 0;
};

// The constant count copied is the clip's own, or, in the second form, the total value count less the
// streamed and dense counts (never more than the clip holds).
ClipSampleCache* CreateClipSampleCache(const Clip& clip, RuntimeBaseAllocator& alloc);
ClipSampleCache* CreateClipSampleCache(const Clip& clip, uint32_t totalValueCount, RuntimeBaseAllocator& alloc);
void DestroyClipSampleCache(ClipSampleCache* cache, RuntimeBaseAllocator& alloc);

struct ClipSampleBuffer
{
    uint32_t count = 0;
    float* values = nullptr;
};
ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, RuntimeBaseAllocator& alloc);
void ClearClipSampleBuffer(ClipSampleBuffer& buffer, uint32_t count);
void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, RuntimeBaseAllocator& alloc);

// Fills the buffer's streamed, dense and constant ranges for the time.
void SampleClipCurves(const Clip& clip, float time, ClipSampleCache& cache, float* output);
inline void SampleClipCurves(const Clip& clip, float time, ClipSampleCache& cache, ClipSampleBuffer& buffer)
{
    SampleClipCurves(clip, time, cache, buffer.values);
}
}
