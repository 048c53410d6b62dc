#pragma once
// A recording device for tests of the geometry paths: it keeps every DrawGeometry call with its
// ranges and streams, can pose as any renderer, and can hand out scratch memory the way a Metal
// device does. Destroying it releases the geometry every thread and the frame pools hold on it.
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GeometryBuffers.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"

namespace orvan::test
{
struct RecordedDraw
{
    GfxBuffer* indexBuffer = nullptr;
    int indexStride = 0;
    std::vector<GfxBuffer*> streams;
    std::vector<int> strides;
    std::vector<DrawRangeRecord> ranges;
    VertexDeclaration* declaration = nullptr;
};

class GeometryTestDevice : public RecordingGfxDevice
{
public:
    explicit GeometryTestDevice(GraphicsApiKind renderer = ApiKindNone) { m_Renderer = renderer; }
    ~GeometryTestDevice() override
    {
        ReleaseAllGeometryBuffersOf(*this);
        ReleaseSharedGeometry();
    }

    void DrawGeometry(GfxBuffer* indexBuffer, int indexStride, GfxBuffer* const* vertexStreams, const int* strides, int streamCount,
        const DrawRangeRecord* ranges, int rangeCount, VertexDeclaration* declaration) override
    {
        RecordedDraw draw;
        draw.indexBuffer = indexBuffer;
        draw.indexStride = indexStride;
        draw.streams.assign(vertexStreams, vertexStreams + streamCount);
        draw.strides.assign(strides, strides + streamCount);
        draw.ranges.assign(ranges, ranges + rangeCount);
        draw.declaration = declaration;
        draws.push_back(draw);
        RecordingGfxDevice::DrawGeometry(indexBuffer, indexStride, vertexStreams, strides, streamCount, ranges, rangeCount, declaration);
    }

    // With scratch memory on, every dynamic buffer comes with a scratch object.
    GfxBuffer* CreateDynamicBuffer(DynamicBufferScratch** outScratch, uint64_t size, uint32_t usage, int mode) override
    {
        GfxBuffer* buffer = RecordingGfxDevice::CreateDynamicBuffer(outScratch, size, usage, mode);
        if (useScratch && outScratch != nullptr)
            *outScratch = ORVAN_NEW(DynamicBufferScratch, kMemGfxDevice);
        createdModes.push_back(mode);
        return buffer;
    }
    void AllocateDynamicBufferMemory(DynamicBufferScratch*, GfxBuffer*, uint64_t size) override { scratchAllocations.push_back(size); }
    bool IsProgramStageBound(int stage) override { return programBound && stage == 1; }
    void RebindConstantBuffers(const uint64_t* oldKeys, const uint64_t* newKeys, int count, uint32_t) override
    {
        for (int i = 0; i < count; ++i)
            rebinds.push_back({oldKeys[i], newKeys[i]});
    }

    std::vector<RecordedDraw> draws;
    std::vector<int> createdModes;
    std::vector<uint64_t> scratchAllocations;
    std::vector<std::pair<uint64_t, uint64_t>> rebinds;
    bool useScratch = false;
    bool programBound = true;
};
}
