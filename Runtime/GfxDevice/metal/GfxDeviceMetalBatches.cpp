// Batched draws on Metal: one call draws many batches, each with its pass entry's geometry, its
// slice of a shared constant block, its own constant buffer and its textures.
#include <algorithm>
#include <cstring>

#include "Host/Metal/Buffer.h"
#include "Runtime/GfxDevice/DrawInstancedRecord.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalDrawBatches.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationMetal.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Bits 25 to 27 of a bind mask switch on stages 1 to 3; the array is indexed by stage - 1.
constexpr uint32_t kStageBits[3] = {1u << 25, 1u << 26, 1u << 27};

// Rounds up to a multiple of 64: 100 becomes 128, and 64 stays 64.
uint32_t BatchSliceBytes(uint32_t size) { return (size + 63u) & ~63u; }

// Each stage keeps a 4-bit index at bit 4 * stage. In mask 0x06000350 stages 1 and 2 are enabled,
// with index 5 for stage 1 and 3 for stage 2.
int BindIndexOf(uint32_t mask, int stage) { return static_cast<int>((mask >> (4 * stage)) & 0xFu); }
}

void GfxDeviceMetal::DrawInstancedWithConstantData(const DrawInstancedRecord& record)
{
    MetalDrawBatchList list;
    // The record's bytes are taken over as a MetalDrawBatchList, so the two types must keep the
    // same layout across sizeof(list).
    std::memcpy(&list, &record, sizeof(list));
    ExecuteDrawBatches(list);
}

// Takes ownership of list.headers and frees it on both ways out, so the caller must not touch it
// afterwards. The other arrays are only read.
void GfxDeviceMetal::ExecuteDrawBatches(const MetalDrawBatchList& list)
{
    if (list.headers == nullptr || list.headerCount == 0)
    {
        ORVAN_FREE(kMemGfxDevice, list.headers);
        return;
    }
    SetFlipProjectionY(IsProjectionFlipped());
    EnsureRenderEncoder();
    RunBeforeDraw();

    // The batches' data in one block, each slice 64-byte aligned.
    ScratchAllocation block;
    // A stride of 0 means there is no shared block, and the loop below then skips binding it.
    uint32_t stride = 0;
    if (list.dataSize > 0 && list.data != nullptr)
    {
        stride = BatchSliceBytes(list.dataSize);
        const uint64_t total = uint64_t{list.headerCount} * stride;
        bool fits = total <= UINT32_MAX && m_Scratch->Allocate(static_cast<uint32_t>(total), &block, 64) != nullptr;
        // Checks that readSize bytes past the end of the slices still lie within the buffer. If
        // not, slices grow: 10 batches of 100 bytes use a stride of 128, but a readSize of 1000
        // raises it to 1024 and the block to 10240 bytes. Nothing has been copied yet, so
        // replacing the block loses no data.
        if (fits && block.buffer->Length() < uint64_t{block.offset} + total + list.readSize)
        {
            // A program reading its whole buffer at the last slice would read past the block: every
            // slice gets room for what is read.
            stride = std::max(stride, BatchSliceBytes(list.readSize));
            const uint64_t larger = uint64_t{list.headerCount} * stride;
            fits = larger <= UINT32_MAX && m_Scratch->Allocate(static_cast<uint32_t>(larger), &block, 64) != nullptr;
        }
        // The source is packed by dataSize and the block is spaced by stride: with 100-byte data
        // and a stride of 128, batch 2 is read from byte 200 and written at 256.
        if (fits)
            for (uint32_t i = 0; i < list.headerCount; ++i)
                std::memcpy(block.contents + block.offset + uint64_t{i} * stride, list.data + uint64_t{i} * list.dataSize, list.dataSize);
        else
            stride = 0;
    }

    // Headers carry counts, not offsets, so these cursors must advance by exactly what each batch
    // owns, even when it isn't drawn.
    const DrawRangeRecord* draws = list.draws;
    const GfxTextureBinding* textures = list.textures;
    const MetalDrawBatchPass* pass = list.passes;
    for (uint32_t i = 0; i < list.headerCount; ++i)
    {
        const MetalDrawBatchHeader& header = list.headers[i];
        const bool mirrored = (header.flags & kMetalBatchMirrored) != 0;
        if (i == 0 || mirrored != ((list.headers[i - 1].flags & kMetalBatchMirrored) != 0))
            SetMirroredTransform(mirrored);
        if (header.fragmentTextureCount > 0)
        {
            BindStageTextures(2, header.fragmentTextureCount, textures);
            textures += header.fragmentTextureCount;
        }
        // The first batch uses the first pass entry whatever its flag says; each later flagged
        // batch moves on by one.
        if (i > 0 && (header.flags & kMetalBatchNextPass) != 0)
            ++pass;
        const int streamCount = std::clamp(pass->streamCount, 0, 4);
        GfxBuffer* streams[4] = {};
        int strides[4] = {};
        for (int s = 0; s < streamCount; ++s)
        {
            streams[s] = pass->streams[s].buffer;
            strides[s] = pass->streams[s].stride;
        }
        const uint32_t extraTextures = uint32_t{header.extraVertexTextureCount} + header.extraFragmentTextureCount;
        const bool ownConstants = (header.flags & kMetalBatchHasOwnConstants) != 0;
        auto* declaration = dynamic_cast<VertexDeclarationMetal*>(pass->declaration);
        // A skipped batch still consumes its draws and extra textures, or every later batch would
        // read its neighbour's. Its fragment textures were already stepped over above.
        if (declaration == nullptr || !PrepareDrawState(declaration, strides, streamCount, false))
        {
            draws += header.drawCount;
            if (ownConstants)
                textures += extraTextures;
            continue;
        }
        bool bound = false;
        if (list.dataBindMask != 0 && stride != 0)
            for (int stage = 1; stage <= 3; ++stage)
                if ((list.dataBindMask & kStageBits[stage - 1]) != 0)
                {
                    // The last argument selects the batch's slice: batch 3 with a stride of 128
                    // starts 384 bytes into the block.
                    m_ConstantBuffers->BindExternalBuffer(stage, BindIndexOf(list.dataBindMask, stage), 2, list.dataSize, block.buffer,
                                                          block.contents + block.offset, block.offset, i * stride);
                    bound = true;
                }
        if (ownConstants)
        {
            // Missing constants skip only the buffer binding; the extra textures that follow are
            // still bound and consumed, vertex ones first.
            if (header.constants != nullptr && header.constants->block.buffer != nullptr)
                for (int stage = 1; stage <= 3; ++stage)
                    if ((list.headerBindMask & kStageBits[stage - 1]) != 0)
                    {
                        const ScratchAllocation& own = header.constants->block;
                        m_ConstantBuffers->BindExternalBuffer(stage, BindIndexOf(list.headerBindMask, stage), 3, header.constants->size,
                                                              own.buffer, own.contents + own.offset, own.offset, 0);
                        bound = true;
                    }
            BindStageTextures(1, header.extraVertexTextureCount, textures);
            textures += header.extraVertexTextureCount;
            BindStageTextures(2, header.extraFragmentTextureCount, textures);
            textures += header.extraFragmentTextureCount;
        }
        if (bound)
            m_ConstantBuffers->BindAll();
        auto* indices = static_cast<BufferMetal*>(pass->indexBuffer);
        // Indices are 4 bytes wide only when the buffer's stride is 4; any other stride, or no
        // index buffer, gives 2.
        const int indexSize = indices != nullptr && indices->GetDesc().stride == 4 ? 4 : 2;
        if (DrawsTessellated())
            DrawTessellated(pass->indexBuffer, indexSize, streams, strides, streamCount, draws, header.drawCount, declaration);
        else
            DrawSubMeshes(pass->indexBuffer, indexSize, streams, strides, streamCount, draws, header.drawCount);
        draws += header.drawCount;
    }
    // Must come after the loop, which reads the current header and also the previous one for the
    // mirrored check.
    ORVAN_FREE(kMemGfxDevice, list.headers);
}
