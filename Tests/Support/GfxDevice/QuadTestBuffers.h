#pragma once
// One quad's buffers on a device, for tests whose draw callbacks draw it themselves: four
// positions of three floats, six 16-bit indices and the position-only vertex layout.
#include <cstdint>

#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace orvan::test
{
struct QuadTestBuffers
{
    GfxDevice* device = nullptr;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;

    void Create(GfxDevice& target, const float (&positions)[4][3], const uint16_t (&order)[6])
    {
        device = &target;
        GfxBufferDesc vertexDesc;
        vertexDesc.size = sizeof(positions);
        vertexDesc.target = kGfxBufferTargetVertex;
        vertices = device->AllocateGpuBuffer(vertexDesc);
        device->FillNewGpuBuffer(vertices, positions, 0);
        GfxBufferDesc indexDesc;
        indexDesc.size = sizeof(order);
        indexDesc.target = kGfxBufferTargetIndex;
        indexDesc.stride = 2;
        indices = device->AllocateGpuBuffer(indexDesc);
        device->FillNewGpuBuffer(indices, order, 0);
        VertexChannelsInfo layout{};
        layout.channels[kShaderChannelVertex] = {0, 0, kVertexFormatFloat, 3};
        declaration = device->LookupVertexLayout(layout);
    }

    void Draw() const
    {
        DrawRangeRecord range;
        range.indexCount = 6;
        range.vertexCount = 4;
        const int stride = 12;
        device->DrawGeometry(indices, 2, &vertices, &stride, 1, &range, 1, declaration);
    }

    // Gives the buffers back and forgets the device.
    void Release()
    {
        if (device != nullptr)
        {
            device->ReleaseGpuBuffer(vertices);
            device->ReleaseGpuBuffer(indices);
        }
        *this = QuadTestBuffers();
    }
};
}  // namespace orvan::test
