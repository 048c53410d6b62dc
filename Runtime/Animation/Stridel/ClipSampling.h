#pragma once
// Sampling a clip at a time: one float per curve, streamed curves first, then dense, then constant. A sampler
// keeps a ClipSampleCache per clip: the current key of every streamed curve and its read position in the key
// stream, so sampling forward reads each frame once. A jump (back in time, or forward past the next two
// checkpoints) does not re-read the stream from its start: the cache keeps checkpoints (a frame at least every 16
// frames or 512 bytes), finds the target's frame by a binary search inside the time slice that holds it, and
// walks back from it until every curve has its key.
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

// A key's time and four coefficients.
inline constexpr uint32_t kClipSampleKeyFields = 5;

inline constexpr uint32_t kClipSampleCheckpointFrames = 16;
inline constexpr uint32_t kClipSampleCheckpointBytes = 512;
struct ClipSampleCheckpoint
{
    uint32_t position;
    float time;
};

struct alignas(8) ClipSampleCache
{
    ClipSampleKey* keys = nullptr;
    uint32_t curveCount = 0;
    float lastTime;
    int32_t readPosition = 0; // byte offset of the next frame to consume
    uint32_t constantCount = 0;
    uint32_t readCheckpoint = 0; // the checkpoint span holding the read position
    // Byte offsets and times of the checkpoint frames (the end frame excluded).
    uint32_t checkpointCount = 0;
    ClipSampleCheckpoint* checkpoints = nullptr;
    // Per curve: the seek that last gave it a key.
    uint32_t* keyStamps = nullptr;
    uint32_t stamp = 0;
    // Equal time slices from the first finite checkpoint time to the last: entry b is the number of
    // checkpoints at or before slice b's start (bucketCount + 1 entries), so a seek searches one slice.
    uint32_t bucketCount = 0;
    float bucketStart = 0.0f;
    float bucketsPerSecond = 0.0f;
    uint32_t* buckets = nullptr;
    // A cache made by fields keeps its keys field by field instead (keys stays null): the key times of every
    // curve, then each coefficient's, in runs of laneStride floats (a multiple of four, 16-byte aligned), so the
    // targeted sampling evaluates four curves in one vector step. The plain sampling reads it too, the same bits,
    // but out of its common path: it is made for the targeted sampling.
    float* keyLanes = nullptr;
    uint32_t laneStride = 0;
};

enum class ClipSampleKeyLayout
{
    kByCurve,
    kByField,
};

// The constant count copied is the clip's own, or, in the second form, the total value count less the
// streamed and dense counts (never more than the clip holds).
ClipSampleCache* CreateClipSampleCache(const Clip& clip, RuntimeBaseAllocator& alloc);
ClipSampleCache* CreateClipSampleCache(const Clip& clip, uint32_t totalValueCount, RuntimeBaseAllocator& alloc,
    ClipSampleKeyLayout layout = ClipSampleKeyLayout::kByCurve);
void DestroyClipSampleCache(ClipSampleCache* cache, RuntimeBaseAllocator& alloc);

struct ClipSampleBuffer
{
    uint32_t count = 0;
    float* values = nullptr;
};
ClipSampleBuffer* CreateClipSampleBuffer(const Clip& clip, RuntimeBaseAllocator& alloc);
void ClearClipSampleBuffer(ClipSampleBuffer& buffer, uint32_t count);
void DestroyClipSampleBuffer(ClipSampleBuffer* buffer, RuntimeBaseAllocator& alloc);

// Fills the buffer's streamed, dense and constant ranges for the time, from a cache of either layout.
void SampleClipCurves(const Clip& clip, float time, ClipSampleCache& cache, float* output);
// The same, but each sampled curve c with targets[c] >= 0 is stored at destination[targets[c]] instead of in
// the output, so a caller that only moves samples into its own array needs no second pass over them. targets
// has one entry per curve of the output. everyCurveTargeted: every curve sampling writes has a target. The cache
// may be of either layout; the samples are the same bits.
void SampleClipCurves(const Clip& clip, float time, ClipSampleCache& cache, float* output, float* destination, const int32_t* targets,
    bool everyCurveTargeted);
// Whether sampling writes curve c (in output order) at all: curves past the cache's constant count, and dense
// curves of a clip without frames, keep what their output held.
bool IsClipCurveSampled(const Clip& clip, const ClipSampleCache& cache, uint32_t curve);
inline void SampleClipCurves(const Clip& clip, float time, ClipSampleCache& cache, ClipSampleBuffer& buffer)
{
    SampleClipCurves(clip, time, cache, buffer.values);
}
}
