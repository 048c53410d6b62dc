#pragma once
// The batch list the Metal device draws in one call: batch headers, each drawing its share of the
// draw records with the pass entry it selects, its slice of the per-batch constant data and its
// textures. The list travels through the device's 64-byte instanced-draw record.
#include <cstdint>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"

class GfxBuffer;
class VertexDeclaration;

// A batch's own constant buffer: its size and the scratch block holding it.
struct MetalBatchConstantBuffer
{
    uint32_t size = 0;
    ScratchAllocation block;
};

enum MetalDrawBatchFlags : uint8_t
{
    // The batch binds its own constant buffer and extra textures.
    kMetalBatchHasOwnConstants = 1,
    // The batch draws with the next pass entry.
    kMetalBatchNextPass = 2,
    kMetalBatchMirrored = 4,
};

struct MetalDrawBatchHeader
{
    const MetalBatchConstantBuffer* constants;
    uint8_t flags;
    uint8_t drawCount;
    uint8_t fragmentTextureCount;
    uint8_t extraVertexTextureCount;
    uint8_t extraFragmentTextureCount;
    uint8_t unused[3];
};
static_assert(sizeof(MetalDrawBatchHeader) == 16);

struct MetalDrawBatchStream
{
    GfxBuffer* buffer;
    int32_t stride;
    int32_t unused;
};

struct MetalDrawBatchPass
{
    GfxBuffer* indexBuffer;
    int32_t streamCount;
    int32_t unused;
    MetalDrawBatchStream streams[4];
    VertexDeclaration* declaration;
};
static_assert(sizeof(MetalDrawBatchPass) == 88);

// In a binding mask bits 25, 26 and 27 select stages 1, 2 and 3; the stage's bind index sits in
// bits 4-7, 8-11 and 12-15.
struct MetalDrawBatchList
{
    uint32_t headerCount;
    uint32_t unused;
    // Allocated under kMemGfxDevice; the device frees it once drawn.
    MetalDrawBatchHeader* headers;
    const DrawRangeRecord* draws;
    const GfxTextureBinding* textures;
    const MetalDrawBatchPass* passes;
    // The batches' constant data back to back, `dataSize` bytes each.
    const uint8_t* data;
    uint32_t dataSize;
    // The bytes a batch's program may read of its data: the block must hold them behind the last slice.
    uint32_t readSize;
    uint32_t dataBindMask;
    uint32_t headerBindMask;
};
static_assert(sizeof(MetalDrawBatchList) == 64);
