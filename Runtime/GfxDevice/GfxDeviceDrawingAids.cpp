// Drawing aids every device shares: its DynamicVBO, fallback vertex streams for channels a mesh
// lacks, and the shared quad index buffers.
#include <cstring>
#include <mutex>

#include "Runtime/Core/TimeUtility.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImmediateModeRecorder.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// Indexed by stream kind. Each stride must equal the size of the matching vertex array below,
// because CreateFallbackStream copies that many bytes from it: kind 1 has 7 floats of 4 bytes, so
// 28.
constexpr int kFallbackStrides[2] = {16, 28};
constexpr uint8_t kFallbackColorVertex[16] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
constexpr float kFallbackVectorVertex[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};
// The most quads 16-bit indices can address: 16384 quads of 4 vertices make 65536 vertices, so the
// highest index is 65535.
constexpr int kQuadIndexBuffer16Quads = 16384;
// Largest fill in bytes built on the stack. For kind 0, 124 vertices take 1984 bytes and stay
// there, while 125 take 2000 and go to the heap.
constexpr size_t kStackFillLimit = 1999;

// Repeats one constant vertex vertexCount times, so a mesh lacking the channel reads the same
// value at every vertex. Returns null when the buffer cannot be allocated; the caller owns the
// result.
GfxBuffer* CreateFallbackStream(GfxDevice& device, int kind, int vertexCount)
{
    const int stride = kFallbackStrides[kind];
    const size_t bytes = size_t(vertexCount) * size_t(stride);
    uint8_t stackBytes[kStackFillLimit];
    uint8_t* fill = bytes <= kStackFillLimit ? stackBytes : static_cast<uint8_t*>(ORVAN_MALLOC(kMemTempAlloc, bytes));
    const void* vertex = kind == 0 ? static_cast<const void*>(kFallbackColorVertex) : static_cast<const void*>(kFallbackVectorVertex);
    for (int i = 0; i < vertexCount; ++i)
        std::memcpy(fill + size_t(i) * size_t(stride), vertex, size_t(stride));
    GfxBufferDesc desc;
    desc.size = bytes;
    desc.target = 1;
    desc.usage = kGfxBufferModeDynamic;
    GfxBuffer* buffer = device.AllocateGpuBuffer(desc);
    if (buffer != nullptr)
        device.FillNewGpuBuffer(buffer, fill, 0);
    if (fill != stackBytes)
        ORVAN_FREE(kMemTempAlloc, fill);
    return buffer;
}

GfxBuffer* CreateQuadIndexBuffer(GfxDevice& device, int quads, bool wide)
{
    const size_t indexBytes = wide ? 4 : 2;
    const size_t bytes = size_t(quads) * 6 * indexBytes;
    uint8_t* fill = static_cast<uint8_t*>(ORVAN_MALLOC(kMemTempAlloc, bytes));
    for (uint32_t q = 0; q < uint32_t(quads); ++q)
    {
        // Two triangles per quad sharing the diagonal from corner 0 to corner 2: quad 1 gives 4,
        // 5, 6 and 4, 6, 7.
        const uint32_t indices[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3};
        for (int i = 0; i < 6; ++i)
        {
            if (wide)
                std::memcpy(fill + (size_t(q) * 6 + i) * 4, &indices[i], 4);
            else
            {
                // Loses nothing as long as narrow buffers hold no more than
                // kQuadIndexBuffer16Quads quads.
                const uint16_t narrow = uint16_t(indices[i]);
                std::memcpy(fill + (size_t(q) * 6 + i) * 2, &narrow, 2);
            }
        }
    }
    GfxBufferDesc desc;
    desc.size = bytes;
    desc.target = 2;
    desc.usage = kGfxBufferModeImmutable;
    desc.stride = wide ? 4 : 0;
    GfxBuffer* buffer = device.AllocateGpuBuffer(desc);
    if (buffer != nullptr)
        device.FillNewGpuBuffer(buffer, fill, 0);
    ORVAN_FREE(kMemTempAlloc, fill);
    return buffer;
}
}

DynamicVBO& GfxDevice::EnsureDynamicVBO()
{
    // Fast path without the mutex. The acquire load pairs with the release store below, so a
    // thread that sees the pointer also sees the constructed object.
    if (DynamicVBO* vbo = m_DynamicVBO.load(std::memory_order_acquire))
        return *vbo;
    std::lock_guard<std::recursive_mutex> lock(GetGfxDeviceMutex());
    // Read again under the mutex, since another thread may have created the object after the first
    // check; without this, two could be made.
    DynamicVBO* vbo = m_DynamicVBO.load(std::memory_order_acquire);
    if (vbo == nullptr)
    {
        vbo = ORVAN_NEW(DynamicVBO, m_MemoryLabel, *this);
        m_DynamicVBO.store(vbo, std::memory_order_release);
    }
    return *vbo;
}

// Makes both streams ahead of first use with a single vertex each. Existing buffers are kept, and
// GetFallbackVertexStream replaces them if a draw needs more.
void GfxDevice::MakeFallbackVertexStreams()
{
    for (int kind = 0; kind < 2; ++kind)
    {
        if (m_DefaultVertexBuffers[kind] == nullptr)
            m_DefaultVertexBuffers[kind] = CreateFallbackStream(*this, kind, 1);
    }
}

// Returns the buffer and the stride to bind it with. The device keeps ownership, and a later call
// for more vertices may release the buffer, so callers should ask again for each use instead of
// keeping the pointer.
std::pair<GfxBuffer*, int> GfxDevice::GetFallbackVertexStream(int kind, int vertexCount)
{
    if (kind < 0 || kind > 1)
        return {nullptr, 0};
    GfxBuffer*& buffer = m_DefaultVertexBuffers[kind];
    const int stride = kFallbackStrides[kind];
    // With stride 0 every vertex reads the same element, so one vertex serves any vertexCount.
    if (GetGraphicsCaps().hasZeroStrideVertexStreams)
    {
        if (buffer == nullptr)
            buffer = CreateFallbackStream(*this, kind, 1);
        return {buffer, 0};
    }
    const uint64_t wanted = uint64_t(vertexCount < 1 ? 1 : vertexCount);
    if (buffer != nullptr && buffer->GetDesc().size / uint64_t(stride) >= wanted)
        return {buffer, stride};
    if (buffer != nullptr)
        ReleaseGpuBuffer(buffer);
    // Rounds up to a power of two so that slowly rising counts do not rebuild the buffer each
    // time. A request for 100 vertices of kind 0 builds 128, or 2048 bytes, and a later request
    // for 120 reuses it.
    uint64_t grown = 1;
    while (grown < wanted)
        grown <<= 1;
    buffer = CreateFallbackStream(*this, kind, int(grown));
    return {buffer, stride};
}

// Up to 16384 quads share one 16-bit buffer, always built at full size. Larger counts need 32-bit
// indices, and the result is null where the device lacks them, so callers must handle null.
GfxBuffer* GfxDevice::AcquireQuadIndexBuffer(int quadCount)
{
    if (quadCount <= kQuadIndexBuffer16Quads)
    {
        if (m_QuadIndexBuffer16 == nullptr)
            m_QuadIndexBuffer16 = CreateQuadIndexBuffer(*this, kQuadIndexBuffer16Quads, false);
        return m_QuadIndexBuffer16;
    }
    if (!GetGraphicsCaps().has32BitIndexBuffer)
        return nullptr;
    // The wide buffer only grows, to the exact count asked for: after 20000 quads, 30000 rebuilds
    // it and 25000 then reuses it. A rebuild releases the old buffer, so earlier pointers become
    // invalid.
    if (m_QuadIndexBuffer32 == nullptr || m_QuadIndexBuffer32Capacity < quadCount)
    {
        if (m_QuadIndexBuffer32 != nullptr)
            ReleaseGpuBuffer(m_QuadIndexBuffer32);
        m_QuadIndexBuffer32 = CreateQuadIndexBuffer(*this, quadCount, true);
        m_QuadIndexBuffer32Capacity = m_QuadIndexBuffer32 != nullptr ? quadCount : 0;
    }
    return m_QuadIndexBuffer32;
}

// Clears each pointer and the capacity after release, so a second call releases no buffer twice
// and later use builds them again. The DynamicVBO is left alone.
void GfxDevice::ReleaseSharedGeometry()
{
    ORVAN_DELETE(m_ImmediateMode, kMemGfxDevice);
    m_ImmediateMode = nullptr;
    for (GfxBuffer*& buffer : m_DefaultVertexBuffers)
    {
        if (buffer != nullptr)
            ReleaseGpuBuffer(buffer);
        buffer = nullptr;
    }
    if (m_QuadIndexBuffer16 != nullptr)
        ReleaseGpuBuffer(m_QuadIndexBuffer16);
    if (m_QuadIndexBuffer32 != nullptr)
        ReleaseGpuBuffer(m_QuadIndexBuffer32);
    m_QuadIndexBuffer16 = nullptr;
    m_QuadIndexBuffer32 = nullptr;
    m_QuadIndexBuffer32Capacity = 0;
}

void GfxDevice::StartFrameTiming()
{
    m_Stats.timingActive = true;
    m_Stats.timingStart = TicksToSeconds(GetMonotonicTicks());
}

void GfxDevice::StopFrameTiming()
{
    m_Stats.timingActive = false;
    // Adds to the total instead of replacing it, so intervals of 2 ms and 3 ms leave 0.005 more in
    // renderTime. StartFrameTiming must have set timingStart first.
    m_Stats.renderTime += float(TicksToSeconds(GetMonotonicTicks()) - m_Stats.timingStart);
}

ImmediateModeRecorder& GfxDevice::GetImmediateModeRecorder()
{
    // Created on first use without a lock, unlike the DynamicVBO, so immediate-mode calls must
    // come from one thread at a time.
    if (m_ImmediateMode == nullptr)
        m_ImmediateMode = ORVAN_NEW(ImmediateModeRecorder, kMemGfxDevice, *this);
    return *m_ImmediateMode;
}

// The Imm calls all reach the same recorder, so a primitive can be built over several calls. The
// kind is converted by a cast, so both types must number the primitives alike.
void GfxDevice::ImmBegin(GfxPrimitiveType kind, uint32_t channelMask) { GetImmediateModeRecorder().Begin(PrimitiveKind(kind), channelMask); }
void GfxDevice::ImmVertex(float x, float y, float z) { GetImmediateModeRecorder().Vertex(x, y, z); }
void GfxDevice::ImmNormal(float x, float y, float z) { GetImmediateModeRecorder().Normal(x, y, z); }
void GfxDevice::ImmColor(float r, float g, float b, float a) { GetImmediateModeRecorder().Color(r, g, b, a); }
void GfxDevice::ImmTexCoordAllUnits(float x, float y, float z) { GetImmediateModeRecorder().TexCoordAllUnits(x, y, z); }
void GfxDevice::ImmTexCoordUnit(int unit, float x, float y, float z) { GetImmediateModeRecorder().TexCoordUnit(unit, x, y, z); }
void GfxDevice::ImmEnd() { GetImmediateModeRecorder().End(); }
