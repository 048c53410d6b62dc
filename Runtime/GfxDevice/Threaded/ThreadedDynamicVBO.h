#pragma once
// The device client's DynamicVBO. While the client serialises, a chunk is written into staging
// memory on the calling thread and shipped to the worker when it is submitted; the worker
// rebuilds it, sized to what was written, in the real device's DynamicVBO and draws it there.
// Otherwise every call goes to the real device's DynamicVBO.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"

class GfxDeviceClient;

// The chunk state a submit carries, as the worker reads it; the two references are not sent.
struct ThreadedChunkDescription
{
    uint8_t references[64];
    uint32_t vertexStride;
    uint32_t indexStride;
    uint32_t vertexCount;
    uint32_t indexCount;
    int32_t primitiveType;
    uint8_t hasIndices;
    uint8_t padding[3];
};
static_assert(sizeof(ThreadedChunkDescription) == 88, "the chunk description is 88 bytes");

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    static constexpr size_t kStagingAlignment = 32;

    explicit ThreadedDynamicVBO(GfxDeviceClient& client);

    bool AcquireChunk(uint32_t vertexStride, uint32_t maxVertices, uint32_t indexStride, uint32_t maxIndices, PrimitiveKind type, ChunkPointers& chunk) override;
    void SubmitChunk(uint32_t vertexCount, uint32_t indexCount) override;
    void DrawSubmittedChunk(VertexDeclaration* declaration) override;
    void ResetThreadBuffers() override;

private:
    DynamicVBO& RealVBO();
    void ClearChunkState();

    GfxDeviceClient* m_Client;
    dynamic_array<uint8_t, kStagingAlignment> m_VertexStaging;
    dynamic_array<uint8_t, kStagingAlignment> m_IndexStaging;
};
