/*
 * Copies a buffer range or a texture box from the GPU into memory owned by the request, blocking
 * only when asked to wait or when an earlier copy must finish first. Init sets up the destination
 * and the device record; a request call then retires the previous copy, validates the arguments,
 * fills the descriptor and lets Start hand it to the device. Update polls the record, and Reset
 * waits and releases everything. Without Init there is no record and requests are refused, while
 * an initialised object can serve many requests within its capacity. Initialised requests form a
 * global doubly linked list that has no locking.
 */
#include "Runtime/Graphics/AsyncReadbackRequest.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DArray.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/CubemapArray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ComputeBuffer.h"

namespace asyncreadback_detail
{
// Every initialised request, for the main thread only.
AsyncReadbackRequest* s_FirstRequest = nullptr;
size_t s_RequestCount = 0;

bool IsLinearProject() { return GetActiveColorSpace() == kLinearColorSpace; }

bool IsSRGBTexture(const Texture& texture)
{
    // A render texture answers for itself; for other textures a nonzero stored colour space counts
    // as sRGB.
    if (const RenderTexture* renderTexture = dynamic_cast<const RenderTexture*>(&texture))
        return renderTexture->IsSRGB();
    return texture.GetStoredColorSpace() != 0;
}

uint32_t ReadbackMipSide(int32_t side, int32_t mip)
{
    // A side of 256 at mip 3 gives 32, and a side of 5 gives 1, as 5 >> 3 is 0. Shifting a 32-bit
    // value by 32 or more is undefined, so large mips skip the shift; from 31 on the result would
    // be 1 anyway.
    return uint32_t(mip >= 31 ? 1 : std::max(1, side >> mip));
}

// x + width within limit, compared so that nothing wraps: both are below 2^32, the sum is 64-bit.
bool Fits(uint32_t origin, uint32_t extent, uint32_t limit)
{
    return uint64_t(origin) + uint64_t(extent) <= uint64_t(limit);
}
}

AsyncReadbackRequest::AsyncReadbackRequest()
{
    // m_Label has no initialiser of its own and gets its value here. The other members Reset looks
    // at are already null or false, so nothing is released.
    Reset();
}

AsyncReadbackRequest::~AsyncReadbackRequest()
{
    // May block, because a copy still in flight has to land before the inline storage disappears
    // with the object.
    Reset();
}

void AsyncReadbackRequest::Link()
{
    // Inserts at the head. The request must not be in the list already, which Init ensures by
    // calling Reset first.
    m_Previous = nullptr;
    m_Next = asyncreadback_detail::s_FirstRequest;
    if (m_Next != nullptr)
        m_Next->m_Previous = this;
    asyncreadback_detail::s_FirstRequest = this;
    m_Linked = true;
    ++asyncreadback_detail::s_RequestCount;
}

void AsyncReadbackRequest::Unlink()
{
    // Reset also runs on requests that were never initialised, so being unlinked is a normal case.
    // Without this test the null m_Previous would make the code below overwrite the list head and
    // lower the count.
    if (!m_Linked)
        return;
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        asyncreadback_detail::s_FirstRequest = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
    --asyncreadback_detail::s_RequestCount;
}

size_t AsyncReadbackRequest::GetInitialisedCount()
{
    return asyncreadback_detail::s_RequestCount;
}

void AsyncReadbackRequest::Init(uint64_t capacity, bool temporary)
{
    // Makes a second Init on the same object release the first one's record and memory.
    Reset();
    m_Capacity = capacity;
    m_Desc = ReadbackDesc{};
    // The label is kept because the block has to be freed with the one it was allocated with.
    m_Label = temporary ? kMemTempBackgroundJobAlloc : kMemDefault;
    // 64 bytes still fit inline, 65 go to the heap. Both places are aligned to 16 bytes.
    if (capacity <= kInlineCapacity)
        m_Destination = m_Inline;
    else
        m_Destination = ORVAN_MALLOC_ALIGNED(m_Label, size_t(capacity), 16);
    // With no device the record stays null. The request still counts as initialised, but request
    // calls refuse it.
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        m_Data = device->MakeReadbackRecord();
    Link();
}

void AsyncReadbackRequest::Reset()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    // The order matters: wait for the copy, dispose of the record, and only then free the memory
    // it was writing to.
    if (m_Data != nullptr && device != nullptr)
    {
        // The device may still be writing the destination.
        if (m_Data->status == kStatusInFlight)
            device->PollReadbackRecord(m_Data, true);
        device->DisposeReadbackRecord(m_Data);
    }
    m_Data = nullptr;
    // The inline array is part of the object and must never reach the allocator.
    if (m_Destination != nullptr && m_Destination != m_Inline)
        ORVAN_FREE(m_Label, m_Destination);
    m_Destination = nullptr;
    m_Desc = ReadbackDesc{};
    m_LayerSize = 0;
    m_Capacity = 0;
    m_Label = kMemDefault;
    Unlink();
}

void AsyncReadbackRequest::ForgetEarlierRequest()
{
    if (m_Data == nullptr)
        return;
    // A copy still landing in the destination is waited for, so that a refused request's status
    // says nothing is coming.
    if (m_Data->status == kStatusInFlight)
        Update(true);
    // Clears the outcome of the previous copy as well, so a request refused afterwards cannot be
    // mistaken for a finished one.
    m_Data->status = kStatusNone;
}

int32_t AsyncReadbackRequest::Start(uint64_t layerSize)
{
    m_LayerSize = layerSize;
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr || m_Data == nullptr)
        return kStatusNone;
    device->StartReadback(m_Data, m_Desc);
    // The answer is whatever the device left in the record, so callers should not assume
    // kStatusInFlight.
    return m_Data->status;
}

int32_t AsyncReadbackRequest::RequestBuffer(const ComputeBuffer* buffer, uint32_t size, uint32_t offset)
{
    m_Desc = ReadbackDesc{};
    // Comes before validation so that GetStatus agrees with the kStatusNone returned by the
    // refusals below.
    ForgetEarlierRequest();
    const uint64_t bytes = ComputeBufferReadbackSize(buffer, size, offset);
    if (bytes == 0)
        return kStatusNone;
    if (m_Data == nullptr)
    {
        ErrorString("AsyncGPUReadback - Buffer has been disposed");
        return kStatusNone;
    }
    if (m_Capacity < bytes)
    {
        ErrorString(FormatString("AsyncGPUReadback - Not enough space in the destination buffer: %u/%u", uint32_t(bytes), uint32_t(m_Capacity)).c_str());
        return kStatusNone;
    }
    // The validator takes 32-bit sizes, so a larger total is clamped below to 0xFFFFFFFF instead
    // of wrapping to a small number.
    const uint64_t total = buffer->GetCount() * buffer->GetStride();
    m_Desc.sourceId = uint32_t(buffer->GetBufferID());
    m_Desc.destination = m_Destination;
    // A buffer range is described as a box one row high and one layer deep, with the byte offset
    // as x and the byte count as width. This lets buffers and textures share one validator.
    m_Desc.x = int32_t(offset);
    m_Desc.width = int32_t(size);
    m_Desc.height = 1;
    m_Desc.depth = 1;
    if (!ValidateReadbackDesc(m_Desc, uint32_t(std::min<uint64_t>(total, 0xFFFFFFFFu)), 1, 1, 1))
        return kStatusNone;
    return Start(bytes);
}

int32_t AsyncReadbackRequest::RequestTexture(const Texture* texture, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z,
                                             int32_t depth, int32_t destinationFormat)
{
    m_Desc = ReadbackDesc{};
    ForgetEarlierRequest();
    // A nonzero result also proves that the texture is not null and that depth is not 0, which the
    // dereferences and the division further down rely on.
    const uint64_t bytes = ComputeTextureReadbackSize(texture, mip, x, width, y, height, z, depth, destinationFormat);
    if (bytes == 0)
        return kStatusNone;
    if (m_Data == nullptr)
    {
        ErrorString("AsyncGPUReadback - Buffer has been disposed");
        return kStatusNone;
    }
    const int32_t dimension = int32_t(texture->GetDimension());
    if (dimension < 2 || dimension > 6)
    {
        ErrorString(FormatString("AsyncGPUReadback - Invalid texture dimension: %d", dimension).c_str());
        return kStatusNone;
    }
    if (m_Capacity < bytes)
    {
        ErrorString(FormatString("AsyncGPUReadback - Not enough space in the destination buffer: %u/%u", uint32_t(bytes), uint32_t(m_Capacity)).c_str());
        return kStatusNone;
    }
    // The sRGB variant of the format is used only in a linear project; otherwise the data is
    // requested in the plain format.
    const bool sRGB = asyncreadback_detail::IsLinearProject() && asyncreadback_detail::IsSRGBTexture(*texture);
    m_Desc.sourceId = uint32_t(texture->GetTextureID());
    m_Desc.destination = m_Destination;
    // Built from the destination format, the same one the byte count was computed with, so the
    // size check and the copy agree.
    m_Desc.graphicsFormat = int32_t(GetGraphicsFormatForTextureFormat(destinationFormat, sRGB));
    // Accepted dimensions 2 to 6 become kinds 1 to 5.
    m_Desc.kind = dimension - 1;
    m_Desc.x = x;
    m_Desc.y = y;
    m_Desc.z = z;
    m_Desc.width = width;
    m_Desc.height = height;
    m_Desc.depth = depth;
    m_Desc.mipLevel = mip;
    // Passes the sizes of the base level together with the mip count, unlike
    // ComputeTextureReadbackSize, which compares against sizes already reduced to the mip.
    if (!ValidateReadbackDesc(m_Desc, uint32_t(texture->GetWidth()), uint32_t(texture->GetHeight()), uint32_t(texture->GetDataDepth()),
            uint32_t(texture->GetMipCount())))
        return kStatusNone;
    // The byte count covers all layers. With 8192 bytes per layer and a depth of 6 it is 49152,
    // and GetLayerSize then answers 8192.
    return Start(bytes / uint64_t(depth));
}

int32_t AsyncReadbackRequest::Update(bool wait)
{
    if (m_Data == nullptr)
        return kStatusNone;
    // With no device the last known status is returned unchanged.
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
        device->PollReadbackRecord(m_Data, wait);
    return m_Data->status;
}

int32_t AsyncReadbackRequest::GetStatus() const
{
    // Does not poll, so a caller waiting for completion has to go through Update.
    return m_Data != nullptr ? m_Data->status : kStatusNone;
}

uint64_t ComputeBufferReadbackSize(const ComputeBuffer* buffer, uint32_t size, uint32_t offset)
{
    if (buffer == nullptr)
    {
        ErrorString("AsyncGPUReadback - ComputeBuffer is NULL");
        return 0;
    }
    if (buffer->GetDeviceBuffer() == nullptr || buffer->GetBufferID() == 0)
    {
        ErrorString("AsyncGPUReadback - ComputeBufferID is invalid");
        return 0;
    }
    // With a total of 1024 and an offset of 1000, a size of 24 passes and 25 is refused.
    const uint64_t total = buffer->GetCount() * buffer->GetStride();
    // offset <= total && size <= total - offset: no sum that could wrap.
    if (size == 0 || uint64_t(offset) > total || uint64_t(size) > total - uint64_t(offset))
    {
        ErrorString(FormatString("AsyncGPUReadback - Out of bounds arguments - src offset:%u dst size:%u src size:%u", offset, size, uint32_t(total)).c_str());
        return 0;
    }
    return size;
}

uint64_t ComputeTextureReadbackSize(const Texture* texture, int32_t mip, int32_t x, int32_t width, int32_t y, int32_t height, int32_t z,
                                    int32_t depth, int32_t format)
{
    if (texture == nullptr)
    {
        ErrorString("AsyncGPUReadback - Texture is NULL");
        return 0;
    }
    if (texture->GetTextureID() == 0)
    {
        ErrorString("AsyncGPUReadback - TextureID is invalid");
        return 0;
    }
    // Looks at the texture's own format; the format parameter describes the destination.
    if (IsCompressedTextureFormat(GetTextureFormatOfTexture(*texture)))
    {
        ErrorString("AsyncGPUReadback - Compressed texture format is not supported");
        return 0;
    }
    // The unsigned comparison refuses negative mips too: -1 becomes 4294967295.
    if (uint32_t(mip) >= uint32_t(texture->GetMipCount()))
    {
        ErrorString(FormatString("AsyncGPUReadback - Invalid mipIndex: %u", uint32_t(mip)).c_str());
        return 0;
    }
    if (width == 0 || height == 0 || depth == 0)
    {
        ErrorString("AsyncGPUReadback - width, height and depth cannot be 0");
        return 0;
    }
    const uint32_t w = asyncreadback_detail::ReadbackMipSide(texture->GetWidth(), mip);
    const uint32_t h = asyncreadback_detail::ReadbackMipSide(texture->GetHeight(), mip);
    // Only a volume loses depth with each mip. A depth of 16 at mip 2 leaves 4 slices in a 3D
    // texture, while an array keeps all 16 layers.
    const uint32_t d = texture->GetDimension() == kTexDim3D ? asyncreadback_detail::ReadbackMipSide(texture->GetDataDepth(), mip)
                                                             : uint32_t(texture->GetDataDepth());
    // Negative arguments fail here as well. An x of -1 becomes 4294967295, and adding a width of
    // at least 1 exceeds any 32-bit limit.
    if (!asyncreadback_detail::Fits(uint32_t(x), uint32_t(width), w) || !asyncreadback_detail::Fits(uint32_t(y), uint32_t(height), h)
        || !asyncreadback_detail::Fits(uint32_t(z), uint32_t(depth), d))
    {
        ErrorString(FormatString("AsyncGPUReadback - Out of bounds arguments - src offset:(%u,%u,%u) dst dim:(%u,%u,%u) src dim:(%u,%u,%u)", uint32_t(x),
            uint32_t(y), uint32_t(z), uint32_t(width), uint32_t(height), uint32_t(depth), w, h, d)
                        .c_str());
        return 0;
    }
    // The multiplication is done in 64 bits, so many large layers do not wrap.
    return ComputeImageByteSize(width, height, format) * uint64_t(uint32_t(depth));
}

int32_t GetTextureFormatOfTexture(const Texture& texture)
{
    if (const RenderTexture* renderTexture = dynamic_cast<const RenderTexture*>(&texture))
    {
        const bool sRGB = asyncreadback_detail::IsLinearProject() && renderTexture->IsSRGB();
        GraphicsFormat format = GetGraphicsFormatForRenderTextureFormat(renderTexture->GetActualFormat(), sRGB);
        // Some formats may have no sRGB counterpart; the plain variant is then looked up instead
        // of reporting no format.
        if (format == kFormatNone && sRGB)
            format = GetGraphicsFormatForRenderTextureFormat(renderTexture->GetActualFormat(), false);
        return int32_t(GetTextureFormat(format));
    }
    if (const Texture2D* texture2D = dynamic_cast<const Texture2D*>(&texture))
        return texture2D->GetTextureFormat();
    if (const Texture3D* volume = dynamic_cast<const Texture3D*>(&texture))
        return volume->GetFormat();
    if (const Texture2DArray* array = dynamic_cast<const Texture2DArray*>(&texture))
        return array->GetFormat();
    if (const CubemapArray* cubes = dynamic_cast<const CubemapArray*>(&texture))
        return cubes->GetFormat();
    // Reached when none of the casts match the texture's class.
    return kTexFormatNone;
}

