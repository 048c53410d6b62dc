// Asynchronous read-back on Metal: the region or range is copied on a blit encoder into a shared
// staging buffer, the open command buffer is committed at once, and its completion handler
// converts the bytes into the requester's destination.
#include <sched.h>

#include <cstring>
#include <memory>

#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/Texture.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/ImageBlit.h"
#include "Runtime/GfxDevice/ReadbackDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/GfxDevice/metal/AsyncReadbackDataMetal.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalPixelFormats.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int32_t kBufferKind = 0;
constexpr int32_t k3DKind = 2;
constexpr int32_t kCubeKind = 3;
constexpr int32_t kLastTextureKind = 5;

// Gives the bound that ValidateReadbackDesc receives for the z range: the depth of a 3D texture, 6
// faces for a cube, the array length for kinds above 3, and 1 for the rest. Kind 4 on a texture
// with array length 8 therefore gives 8, while kind 1 gives 1.
uint32_t SlicesOf(const host::metal::Texture& texture, int32_t kind)
{
    if (kind == k3DKind)
        return texture.Depth();
    if (kind == kCubeKind)
        return 6;
    return kind > kCubeKind ? texture.ArrayLength() : 1;
}
}

GfxAsyncReadbackData* GfxDeviceMetal::MakeReadbackRecord()
{
    return ORVAN_NEW(AsyncReadbackDataMetal, kMemGfxDevice);
}

void GfxDeviceMetal::DisposeReadbackRecord(GfxAsyncReadbackData* record)
{
    // A null record or one of another type casts to null, and nothing is freed.
    if (auto* data = dynamic_cast<AsyncReadbackDataMetal*>(record))
        ORVAN_DELETE(data, kMemGfxDevice);
}

void GfxDeviceMetal::StartReadback(GfxAsyncReadbackData* record, const ReadbackDesc& desc)
{
    auto* data = dynamic_cast<AsyncReadbackDataMetal*>(record);
    if (data == nullptr)
        return;
    // Metal allows one open encoder per command buffer, so the render pass has to end before a
    // blit encoder can be opened.
    EndRenderPassAndRestore(false);
    // A refused request says so: nothing is coming.
    data->status = GfxAsyncReadbackData::kStatusFailed;
    std::shared_ptr<host::metal::Buffer> staging;
    host::metal::CommandBuffer::Handler deliver;
    // The handler holds its own reference to this flag, so it can still store to it after the
    // record is disposed. The destination is captured as a raw pointer, so that memory must stay
    // valid until the flag is set.
    const std::shared_ptr<std::atomic<bool>> delivered = data->delivered;
    if (desc.kind >= 1 && desc.kind <= kLastTextureKind)
    {
        const TextureEntryMetal* entry = TexturesMetal::FindEntry(desc.sourceId);
        const std::shared_ptr<host::metal::Texture> texture = entry != nullptr ? entry->texture : nullptr;
        if (!texture || !ValidateReadbackDesc(desc, texture->Width(), texture->Height(), SlicesOf(*texture, desc.kind), texture->MipmapLevelCount()))
            return;
        const int32_t sourceFormat = TextureFormatForMetalPixelFormat(texture->Format());
        const int32_t destinationFormat = GetTextureFormat(static_cast<GraphicsFormat>(desc.graphicsFormat));
        // Staging rows are tightly packed in the texture's own format, and the product is widened
        // to 64 bits before multiplying. A 256 x 128 region at 4 bytes per pixel has 1024-byte
        // rows and 131072-byte slices.
        const uint64_t rowSize = uint64_t{static_cast<uint32_t>(desc.width)} * host::metal::BytesPerPixel(texture->Format());
        const uint64_t sliceSize = rowSize * static_cast<uint32_t>(desc.height);
        const uint32_t depth = static_cast<uint32_t>(desc.depth);
        if (sourceFormat == 0 || destinationFormat == 0 || sliceSize == 0 || depth == 0)
            return;
        staging = m_Device->NewBuffer(sliceSize * depth, 0);
        std::shared_ptr<host::metal::CommandEncoder> blit = staging ? GetBlitEncoder() : nullptr;
        if (!blit)
            return;
        const uint32_t level = static_cast<uint32_t>(desc.mipLevel);
        // A 3D region is one copy with z and depth inside the region; cube faces and array layers
        // are addressed by slice index, so each takes its own copy. Both paths place slices
        // sliceSize apart, which lets the handler use a single loop.
        if (desc.kind == k3DKind)
            blit->CopyFromTextureToBuffer(texture, 0, level,
                                          {uint32_t(desc.x), uint32_t(desc.y), uint32_t(desc.z), uint32_t(desc.width), uint32_t(desc.height), depth},
                                          staging, 0, rowSize, sliceSize);
        else
            for (uint32_t slice = 0; slice < depth; ++slice)
                blit->CopyFromTextureToBuffer(texture, uint32_t(desc.z) + slice, level,
                                              {uint32_t(desc.x), uint32_t(desc.y), 0, uint32_t(desc.width), uint32_t(desc.height), 1}, staging,
                                              slice * sliceSize, rowSize, sliceSize);
        blit->EndEncoding();
        const int32_t width = desc.width;
        const int32_t height = desc.height;
        auto* destination = static_cast<uint8_t*>(desc.destination);
        // Captures are by value, so the shared pointer keeps the staging buffer alive until the
        // handler has run.
        deliver = [=](host::metal::CommandBuffer&) {
            // The destination is packed by its own format, so its row and layer sizes can differ
            // from those of staging.
            const int32_t destinationRow = static_cast<int32_t>(ComputeTextureRowSize(width, destinationFormat));
            const uint64_t layer = ComputeImageByteSize(width, height, destinationFormat);
            auto* bytes = static_cast<uint8_t*>(staging->Contents());
            for (uint32_t slice = 0; slice < depth && destination != nullptr; ++slice)
            {
                const ImageReference from{sourceFormat, width, height, static_cast<int32_t>(rowSize), bytes + slice * sliceSize};
                const ImageReference to{destinationFormat, width, height, destinationRow, destination + slice * layer};
                BlitImage(to, from, kImageBlitNone);
            }
            // The release store comes after the last write to the destination and pairs with the
            // acquire loads in PollReadbackRecord: whoever sees true also sees the finished bytes.
            // It is set for a null destination too, so a waiter still gets out.
            delivered->store(true, std::memory_order_release);
        };
    }
    else if (desc.kind == kBufferKind)
    {
        BufferMetal* buffer = m_ComputeBuffers.Find(desc.sourceId);
        if (buffer == nullptr || !buffer->Allocation().buffer || !ValidateReadbackDesc(desc, static_cast<uint32_t>(buffer->GetDesc().size), 1, 1, 1))
            return;
        buffer->StampFrame(m_Clock.FrameCounter());
        // For buffers, width is a byte count and x a byte offset: x = 16 with width = 64 copies 64
        // bytes starting 16 bytes into the buffer's current data.
        const size_t width = static_cast<uint32_t>(desc.width);
        staging = m_Device->NewBuffer(width, 0);
        std::shared_ptr<host::metal::CommandEncoder> blit = staging ? GetBlitEncoder() : nullptr;
        if (!blit)
            return;
        blit->CopyFromBuffer(buffer->Allocation().buffer, buffer->Allocation().offset + buffer->DataOffset() + uint32_t(desc.x), staging, 0, width);
        blit->EndEncoding();
        void* destination = desc.destination;
        deliver = [=](host::metal::CommandBuffer&) {
            if (destination != nullptr)
                std::memcpy(destination, staging->Contents(), width);
            delivered->store(true, std::memory_order_release);
        };
    }
    else
        return;
    // The flag is cleared before the commit. Clearing it afterwards could wipe out a completion
    // that had already arrived, and a waiting poll would then spin forever.
    delivered->store(false, std::memory_order_relaxed);
    data->status = GfxAsyncReadbackData::kStatusInFlight;
    // Metal requires completion handlers to be added before the commit, and this one must sit on
    // the command buffer that holds the blit. Committing right away lets a waiting poll finish
    // without depending on a later submit.
    m_State.renderCommandBuffer->AddCompletedHandler(std::move(deliver));
    CommitCommandBuffer(kCommitNoWait);
    EnsureCommandBuffer();
}

// Moves a record from in flight to status 0 once its handler has delivered. Refused and already
// finished records return early with their status unchanged. With wait set, the calling thread
// yields in a loop until the flag is set; otherwise it looks once.
void GfxDeviceMetal::PollReadbackRecord(GfxAsyncReadbackData* record, bool wait)
{
    auto* data = dynamic_cast<AsyncReadbackDataMetal*>(record);
    if (data == nullptr || data->status != GfxAsyncReadbackData::kStatusInFlight)
        return;
    while (wait && !data->delivered->load(std::memory_order_acquire))
        sched_yield();
    if (data->delivered->load(std::memory_order_acquire))
        data->status = 0;
}
