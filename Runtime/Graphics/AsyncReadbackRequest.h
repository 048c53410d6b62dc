#pragma once
// One asynchronous copy of GPU data back to the CPU: a byte range of a compute buffer or a box of
// one texture mip. The request owns its destination (inline up to 64 bytes, a heap block beyond)
// and the device's read-back record whose status says where the copy is: 0 arrived, 1 in flight,
// 0x7FFFFFFF nothing to wait for (never asked, refused, or unsupported). Main thread.
#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/ReadbackDesc.h"
#include "Runtime/Memory/MemLabel.h"

class ComputeBuffer;
class GfxAsyncReadbackData;
class Texture;

class AsyncReadbackRequest
{
public:
    static constexpr int32_t kStatusDone = 0;
    static constexpr int32_t kStatusInFlight = 1;
    static constexpr int32_t kStatusNone = 0x7FFFFFFF;
    static constexpr uint64_t kInlineCapacity = 64;

    AsyncReadbackRequest();
    ~AsyncReadbackRequest();
    AsyncReadbackRequest(const AsyncReadbackRequest&) = delete;
    AsyncReadbackRequest& operator=(const AsyncReadbackRequest&) = delete;

    // Ready for a read of up to `capacity` bytes; temporary memory serves short-lived results.
    void Init(uint64_t capacity, bool temporary);
    // Waits for a copy still in flight, then lets go of the device record and the destination.
    void Reset();

    // Validate, describe and start the copy; the status, kStatusNone when refused (with the reason posted).
    int32_t RequestBuffer(const ComputeBuffer* buffer, uint32_t size, uint32_t offset);
    int32_t RequestTexture(const Texture* texture, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z, int32_t depth,
                           int32_t destinationFormat);

    // Polls the device (waiting for completion when asked) and answers the status.
    int32_t Update(bool wait);
    int32_t GetStatus() const;

    void* GetDestination() const { return m_Destination; }
    uint64_t GetCapacity() const { return m_Capacity; }
    uint64_t GetLayerSize() const { return m_LayerSize; }
    bool UsesInlineStorage() const { return m_Destination == m_Inline; }
    const ReadbackDesc& GetDesc() const { return m_Desc; }
    bool IsInitialised() const { return m_Linked; }

    // The requests initialised and not yet reset.
    static size_t GetInitialisedCount();

private:
    void Link();
    void Unlink();
    void ForgetEarlierRequest();
    int32_t Start(uint64_t layerSize);

    AsyncReadbackRequest* m_Previous = nullptr;
    AsyncReadbackRequest* m_Next = nullptr;
    bool m_Linked = false;
    GfxAsyncReadbackData* m_Data = nullptr;
    ReadbackDesc m_Desc;
    void* m_Destination = nullptr;
    MemLabelId m_Label;
    uint64_t m_LayerSize = 0;
    uint64_t m_Capacity = 0;
    alignas(16) uint8_t m_Inline[kInlineCapacity];
};

// The bytes a read would give, or 0 with the reason posted.
uint64_t ComputeBufferReadbackSize(const ComputeBuffer* buffer, uint32_t size, uint32_t offset);
uint64_t ComputeTextureReadbackSize(const Texture* texture, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z,
                                    int32_t depth, int32_t format);
// A texture's TextureFormat; a render texture's comes from its actual format and sRGB state.
int32_t GetTextureFormatOfTexture(const Texture& texture);
