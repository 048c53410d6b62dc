#pragma once
// The records the texture mip streaming manager shares with its job: one record per streamed
// texture, one per renderer with a block of texture references each, and the results the job
// writes. Both the data and the results are counted: whoever changes a shared one copies it first.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/MemLabel.h"

// Levels are numbers of top mips skipped; the size table covers levels 0-8.
inline constexpr int32_t kStreamingLevelCount = 9;
// All seven level bits set: no level requested.
inline constexpr int8_t kStreamingLevelUnset = -1;
inline constexpr uint8_t kStreamingNoForcedLevel = 255;
inline constexpr float kStreamingFreeRecordPixels = -1.0f;
inline constexpr float kStreamingNoDistance = 3.4028235e38f;
inline constexpr int32_t kStreamingDefaultRenderersPerSlice = 512;
inline constexpr int32_t kStreamingFreeBlockLists = 32;

struct StreamingTextureRecord
{
    float pixelCount = kStreamingFreeRecordPixels;
    int8_t priority = 0;
    uint8_t forcedLevel = kStreamingNoForcedLevel;
    int8_t requestedLevel = 0;
    int8_t loadedLevel = 0;
    // sizes[k]: bytes of the mip chain from level k to level 8. A free record links the free
    // list through sizes[0].
    uint32_t sizes[kStreamingLevelCount] = {};

    // A negative level counts as the full chain, a level above 8 as nothing.
    uint32_t SizeAtLevel(int32_t level) const;
};

// Low 30 bits of the word: the reference count.
inline constexpr uint32_t kStreamingRendererRebuildBit = 1u << 30;
inline constexpr uint32_t kStreamingRendererActiveBit = 1u << 31;
inline constexpr uint32_t kStreamingRendererCountMask = kStreamingRendererRebuildBit - 1;

struct StreamingRendererRecord
{
    Vector3f boundsCenter{0.0f, 0.0f, 0.0f};
    Vector3f boundsExtents{0.0f, 0.0f, 0.0f};
    int32_t firstReference = -1;
    uint32_t countAndFlags = 0;

    int32_t ReferenceCount() const { return static_cast<int32_t>(countAndFlags & kStreamingRendererCountMask); }
};

struct StreamingTextureRef
{
    // The first entry of a free block links its free list.
    int32_t textureIndex = -1;
    float uvDensity = 1.0f;
};

class TextureStreamingData : public ThreadSharedObject<TextureStreamingData>
{
public:
    explicit TextureStreamingData(MemLabelId label);
    // A copy with the same records and references; starts with a count of 1.
    TextureStreamingData* Clone() const;
    // A densely packed copy: every renderer's block moved next to the previous one, no free blocks.
    TextureStreamingData* CloneCompacted() const;
    // True when more than `threshold` of the reference array are freed holes.
    bool NeedsCompaction(float threshold) const;

    // Takes a free record or appends one; returns its index.
    int32_t AddTextureRecord(const StreamingTextureRecord& record);
    void FreeTextureRecord(int32_t index);
    void RecomputeValidFlags();

    // Returns the first entry of a block of n references (-1 for n == 0).
    int32_t AllocateReferenceBlock(int32_t count);
    // Frees the record's block; keeps its flag bits.
    void FreeReferenceBlock(StreamingRendererRecord& record);

    dynamic_array<StreamingTextureRecord> m_Textures;
    dynamic_array<StreamingRendererRecord> m_Renderers;
    dynamic_array<StreamingTextureRef> m_References;
    dynamic_array<uint8_t> m_Valid;
    int32_t m_FreeRecordHead = -1;
    int32_t m_LiveRecords = 0;
    int32_t m_FreeRecords = 0;
    int32_t m_FreeBlockHeads[kStreamingFreeBlockLists];
    int64_t m_ReferencesInUse = 0;
    int64_t m_ReferencesFreed = 0;

private:
    void CopyRecordsFrom(const TextureStreamingData& other);
};

struct StreamingSliceEntry
{
    float distance = kStreamingNoDistance;
    uint8_t level = 0;
};

struct StreamingTextureResult
{
    float distance = kStreamingNoDistance;
    uint8_t mergedLevel = 0;
    uint8_t budgetedLevel = 0;
    uint32_t sortKey = 0;
};

class TextureStreamingResults : public ThreadSharedObject<TextureStreamingResults>
{
public:
    explicit TextureStreamingResults(MemLabelId label);
    TextureStreamingResults* Clone() const;

    // One entry per texture in every slice and in the combined array, set to no distance and the
    // default level; slice count max(1, ceiling(renderers / per slice)).
    void Resize(int32_t textureCount, int32_t rendererCount, uint8_t defaultLevel);
    void SetSliceCount(int32_t sliceCount);
    void Clear();
    // 1 - used entries / capacity over the combined arrays.
    float WastedFraction() const;
    void ShrinkToFit();

    uint8_t m_DefaultLevel = 0;
    uint8_t m_MinimumLevel = 0;
    dynamic_array<dynamic_array<StreamingSliceEntry>> m_Slices;
    dynamic_array<int32_t> m_Order;
    dynamic_array<StreamingTextureResult> m_Combined;
    dynamic_array<int32_t> m_Requests;
    int32_t m_TextureCount = 0;
    int32_t m_RenderersPerSlice = kStreamingDefaultRenderersPerSlice;
    int32_t m_SliceCount = 0;
    int32_t m_ListedCount = 0;
};

int32_t ComputeStreamingSliceCount(int32_t rendererCount, int32_t renderersPerSlice);
