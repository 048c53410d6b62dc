/*
 * Carries a texture load from request to device upload, with one pooled record as the state handed
 * along. A request has the owner fill the record, computes a buffer layout and queues the read.
 * When the bytes arrive, the read callback points the record into the buffer and may start a job
 * that splits, decrunches or trims the data. The upload callback sends the pixels to the device,
 * frees the decoded buffer and returns the record to the pool. The layout is computed from the
 * record at request and again at read, so the fields it uses must not change in between.
 */
#include "Runtime/Graphics/AsyncTextureUpload.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/GfxDevice/CrunchDecompression.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxSizingRules.h"
#include "Runtime/GfxDevice/GfxTextureDescs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MipChainLayout.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/AsyncTextureLoadPool.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/TextureImageExtraction.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Jobs/JobScheduling.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace pts = packed_texture_settings;

namespace
{
constexpr uint32_t kShaderCapTexture2DArray = 1u << 10;
constexpr uint32_t kShaderCapCubemapArray = 1u << 13;

// Room for one pixel behind a block of uncompressed images, and none for formats the pixel store
// treats as compressed. ComputeUploadLayout and OnTextureDataRead must both add it, or the set
// pointers would miss the places reserved for them.
uint64_t Pad(int32_t format)
{
    return IsPixelStoreCompressedFormat(format) ? 0 : GetTextureFormatBytesPerPixel(format);
}

// a + b x c, false on overflow.
bool AddProduct(uint64_t a, uint64_t b, uint64_t c, uint64_t& out)
{
    uint64_t product = 0;
    // On a failed addition `out` holds a wrapped value, so callers must test the result before
    // they use it.
    return !__builtin_mul_overflow(b, c, &product) && !__builtin_add_overflow(a, product, &out);
}

bool IsPowerOfTwo(int32_t value)
{
    // The sign test comes first because the cast would turn the lowest int32_t into 0x80000000,
    // which has a single bit set.
    return value > 0 && std::has_single_bit(static_cast<uint32_t>(value));
}

// The bytes `pixels` may be read for: the decoded buffer's size, else what is left of the read buffer.
uint64_t AvailableBytes(const AsyncTextureLoadRecord& record, const uint8_t* pixels)
{
    if (pixels == nullptr)
        return 0;
    // Only the exact start of the decoded buffer matches. A pointer further inside it lies outside
    // the read buffer as well and yields 0.
    if (pixels == record.decodedBuffer)
        return record.dataSize;
    // A pointer one past the end is accepted and leaves 0 bytes. With a bufferSize of 1000, a
    // pointer 300 bytes in leaves 700.
    if (record.readBuffer == nullptr || pixels < record.readBuffer || pixels > record.readBuffer + record.bufferSize)
        return 0;
    return record.bufferSize - static_cast<uint64_t>(pixels - record.readBuffer);
}

void SetMipCount(AsyncTextureLoadRecord& record, int32_t mipCount)
{
    // The mip count sits in the low 8 bits, so the mask leaves the other settings alone. A
    // negative count is stored as 0.
    record.packedSettings = (record.packedSettings & ~0xFFu) | (static_cast<uint32_t>(std::max(mipCount, 0)) & 0xFFu);
}

// The memory label must be the one DecrunchJob gives to DecrunchTexture. Clearing the pointer
// makes a second call do nothing.
void FreeDecodedBuffer(AsyncTextureLoadRecord& record)
{
    if (record.decodedBuffer != nullptr)
        ORVAN_FREE(kMemTempJobAlloc, record.decodedBuffer);
    record.decodedBuffer = nullptr;
}

// A view of the main images in the shape of a set; it owns no memory. imageSize is the size of one
// image with its mips, not of all imageCount images.
UploadImageSet MainImages(const AsyncTextureLoadRecord& record)
{
    UploadImageSet main;
    main.data = record.decodedBuffer != nullptr ? record.decodedBuffer : record.data;
    main.imageSize = record.dataSize;
    main.width = record.dataWidth;
    main.height = record.dataHeight;
    main.imageCount = record.imageCount;
    main.format = record.textureFormat;
    main.mipCount = pts::MipCount(record.packedSettings);
    return main;
}

// The main mip nearest the set image's size, copied row by row with zeros beyond it.
void CopyMainMipIntoSet(const UploadImageSet& main, const ImageReference& target, int32_t imageIndex)
{
    // Both sizes are rounded up to powers of two, the difference of their exponents is the number
    // of halvings, and the axis needing more wins. A 1024 x 512 main image and a 256 x 256 target
    // give 2 and 1, so mip 2 is taken if it exists; it is 256 x 128, and target rows 128 to 255
    // are zeroed. A target larger than the main image gives 0.
    const int32_t steps = std::max({0, std::countr_zero(std::bit_ceil(uint32_t(std::max(main.width, 1))))
                                           - std::countr_zero(std::bit_ceil(uint32_t(std::max(target.width, 1)))),
                                    std::countr_zero(std::bit_ceil(uint32_t(std::max(main.height, 1))))
                                        - std::countr_zero(std::bit_ceil(uint32_t(std::max(target.height, 1))))});
    const int32_t mip = std::min(std::max(main.mipCount, 1) - 1, steps);
    const int32_t width = std::max(1, main.width >> mip);
    const int32_t height = std::max(1, main.height >> mip);
    // Images lie imageSize bytes apart, each with its own mip chain, so the mip's offset is added
    // to the image's start.
    const uint64_t start = static_cast<uint64_t>(imageIndex) * main.imageSize + ComputeMipChainOffset(main.width, main.height, main.format, mip);
    // A mip that would end beyond the last main image is not copied, and the target keeps what it
    // held.
    if (start + ComputeMipLevelSize(main.width, main.height, main.format, mip) > main.imageSize * static_cast<uint64_t>(main.imageCount))
        return;
    const size_t rowBytes = static_cast<size_t>(ComputeTextureRowSize(width, main.format));
    // The shorter of the two rows limits the copy: a wider source row is cut, and a narrower one
    // is followed by zeros.
    const size_t copyBytes = std::min<size_t>(rowBytes, static_cast<size_t>(target.rowBytes));
    for (int32_t y = 0; y < target.height; ++y)
    {
        uint8_t* row = target.data + static_cast<size_t>(y) * static_cast<size_t>(target.rowBytes);
        if (y < height)
        {
            std::memcpy(row, main.data + start + static_cast<size_t>(y) * rowBytes, copyBytes);
            std::memset(row + copyBytes, 0, static_cast<size_t>(target.rowBytes) - copyBytes);
        }
        else
            std::memset(row, 0, static_cast<size_t>(target.rowBytes));
    }
}

void ConvertMainImageToSet(const AsyncTextureLoadRecord& record, const UploadImageSet& set, int32_t imageIndex, int32_t mip, bool paddedCopy)
{
    const UploadImageSet main = MainImages(record);
    if (main.width == 0 || main.height == 0)
        return;
    ImageReference target;
    if (!GetUploadImageSetImage(set, imageIndex, mip, target))
        return;
    // Copying rows works only when both sides share one uncompressed format; every other pairing
    // goes through ExtractMainImage.
    if (paddedCopy && !IsPixelStoreCompressedFormat(set.format) && set.format == main.format)
    {
        CopyMainMipIntoSet(main, target, imageIndex);
        return;
    }
    ExtractMainImage(main, target, paddedCopy ? 0 : 2, true, imageIndex);
}

bool Upload2D(GfxDevice& device, TextureID texture, const AsyncTextureLoadRecord& record, const uint8_t* pixels, uint64_t size, int32_t width,
              int32_t height, int32_t mipCount, GraphicsFormat format)
{
    // The whole chain must fit both the size the caller states and the bytes the record really
    // holds. A mip count of 0 is treated as 1, here and in the descriptor.
    const uint64_t needed = ComputeMipChainSize(width, height, record.textureFormat, std::max(mipCount, 1));
    if (pixels == nullptr || format == kFormatNone || size < needed || AvailableBytes(record, pixels) < needed)
        return false;
    TextureUploadDesc desc;
    desc.dimension = kTexDim2D;
    desc.data = pixels;
    desc.dataSize = desc.sliceSize = size;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.format = format;
    desc.mipCount = static_cast<uint32_t>(std::max(mipCount, 1));
    device.LoadTexture2D(texture, desc);
    return true;
}

bool UploadSet(GfxDevice& device, TextureID texture, const AsyncTextureLoadRecord& record, const UploadImageSet& set, int32_t colorSpace)
{
    if (set.data == nullptr)
        return false;
    GraphicsFormat format = GetGraphicsFormatForTextureFormat(set.format, colorSpace != 0);
    // If the lookup for the requested colour space finds no format, the plain lookup is tried
    // before the upload is refused.
    if (format == kFormatNone)
        format = GetGraphicsFormatForTextureFormat(set.format, false);
    const uint64_t needed = ComputeMipChainSize(set.width, set.height, set.format, std::max(set.mipCount, 1));
    if (format == kFormatNone || set.imageSize < needed || AvailableBytes(record, set.data) < needed)
        return false;
    TextureUploadDesc desc;
    desc.dimension = kTexDim2D;
    desc.data = set.data;
    desc.dataSize = desc.sliceSize = set.imageSize;
    desc.width = static_cast<uint32_t>(set.width);
    desc.height = static_cast<uint32_t>(set.height);
    desc.format = format;
    desc.mipCount = static_cast<uint32_t>(std::max(set.mipCount, 1));
    device.LoadTexture2D(texture, desc);
    return true;
}

// Six faces of faceSize bytes each.
bool UploadCubemapData(GfxDevice& device, TextureID texture, const AsyncTextureLoadRecord& record, const uint8_t* pixels, uint64_t size,
                       uint64_t faceSize, int32_t width, int32_t height, int32_t mipCount, GraphicsFormat format)
{
    // The overflow test stands before the comparisons because a wrapped product could pass them. A
    // faceSize of 1000 needs 6000 bytes, in the stated size and in the buffer alike.
    uint64_t faces = 0;
    if (pixels == nullptr || format == kFormatNone || faceSize == 0 || __builtin_mul_overflow(faceSize, uint64_t(6), &faces) || faces > size
        || faces > AvailableBytes(record, pixels))
        return false;
    TextureUploadDesc desc;
    desc.dimension = kTexDimCUBE;
    desc.data = pixels;
    // Only the six faces are announced, so bytes left over behind them are not part of the upload.
    desc.dataSize = faces;
    desc.sliceSize = faceSize;
    desc.width = static_cast<uint32_t>(width);
    desc.height = static_cast<uint32_t>(height);
    desc.format = format;
    desc.mipCount = static_cast<uint32_t>(std::max(mipCount, 1));
    device.LoadTextureCube(texture, desc);
    return true;
}

// Layered uploads: `layers` slices of sliceSize bytes, read from the read buffer.
bool UploadLayers(GfxDevice& device, TextureID texture, const AsyncTextureLoadRecord& record, TextureDimension dimension, uint64_t sliceSize,
                  uint64_t slices, uint32_t depth, GraphicsFormat format)
{
    uint64_t bytes = 0;
    if (record.data == nullptr || format == kFormatNone || __builtin_mul_overflow(sliceSize, slices, &bytes)
        || bytes > AvailableBytes(record, record.data))
        return false;
    TextureUploadDesc desc;
    desc.dimension = dimension;
    desc.data = record.data;
    desc.dataSize = bytes;
    desc.sliceSize = sliceSize;
    desc.width = static_cast<uint32_t>(record.dataWidth);
    // Cube array faces are square, so the width serves for both sides.
    desc.height = static_cast<uint32_t>(dimension == kTexDimCubeArray ? record.dataWidth : record.dataHeight);
    // Depth is passed apart from the slice count because they differ for cube arrays: 4 cubes are
    // 24 slices of data with a depth of 4.
    desc.depth = depth;
    desc.format = format;
    desc.mipCount = static_cast<uint32_t>(std::max(pts::MipCount(record.packedSettings), 1));
    switch (dimension)
    {
    case kTexDim3D: device.LoadTexture3D(texture, desc); break;
    case kTexDim2DArray: device.LoadTexture2DArray(texture, desc); break;
    default: device.LoadTextureCubeArray(texture, desc); break;
    }
    return true;
}

// The user data is the record that RequestAsyncTextureLoad gave to the queue.
void UploadCallback(GfxDevice& device, void* userData)
{
    UploadAsyncTextureLoad(device, *static_cast<AsyncTextureLoadRecord*>(userData));
}
}

SkippedMipLevels SkipMipLevels(int32_t mipLimit, int32_t format, int32_t mipCount, int32_t width, int32_t height, bool keepLarger)
{
    SkippedMipLevels skipped;
    skipped.dropped = std::max(0, ComputeMipSkip(mipLimit, mipCount, width, height, keepLarger));
    // The shift is capped because shifting a 32-bit value by 32 or more is undefined. Dropping 2
    // mips of a 1024 x 256 image gives 256 x 64, and neither side falls below 1.
    skipped.width = std::max(1, width >> std::min(skipped.dropped, 30));
    skipped.height = std::max(1, height >> std::min(skipped.dropped, 30));
    // The size of the dropped mips is also the offset of the first kept mip within the image.
    skipped.droppedBytes = ComputeMipChainSize(width, height, format, skipped.dropped);
    return skipped;
}

// Plans one buffer: the main images and their pad, then set A, pad, set B and pad for a split
// load, or room for six trimmed faces for a cubemap with a mip limit. `valid` is set only at the
// end, so a negative image count or an overflow on the way returns a layout that callers refuse.
AsyncTextureUploadLayout ComputeUploadLayout(const AsyncTextureLoadRecord& record)
{
    AsyncTextureUploadLayout layout;
    uint64_t main = 0;
    if (record.imageCount < 0 || __builtin_mul_overflow(record.dataSize, static_cast<uint64_t>(record.imageCount), &main))
        return layout;
    // The main data is read from the stream: it must lie within it.
    if (record.streamSize != 0 && main > record.streamSize)
        return layout;
    uint64_t total = 0;
    if (__builtin_add_overflow(main, Pad(record.textureFormat), &total))
        return layout;
    const int32_t dimension = pts::Dimension(record.packedSettings);
    if ((record.flags & kAsyncLoadSplit) != 0)
    {
        const UploadImageSet& a = record.imageSetA;
        const UploadImageSet& b = record.imageSetB;
        uint64_t afterA = 0;
        // sourceB is where set B starts. With 1000 main bytes, pads of 4, one set A image of 400
        // and one set B image of 100, set A starts at 1004, set B at 1408, and the total is 1512.
        if (a.imageCount < 0 || b.imageCount < 0 || !AddProduct(total, uint64_t(a.imageCount), a.imageSize, afterA)
            || __builtin_add_overflow(afterA, Pad(a.format), &layout.sourceB) || !AddProduct(layout.sourceB, uint64_t(b.imageCount), b.imageSize, total)
            || __builtin_add_overflow(total, Pad(b.format), &total))
            return layout;
    }
    else if (dimension == kTexDimCUBE && record.mipLimit != 0)
    {
        const int32_t mipCount = pts::MipCount(record.packedSettings);
        const SkippedMipLevels skipped = SkipMipLevels(record.mipLimit, record.textureFormat, mipCount, record.dataWidth, record.dataHeight, false);
        // Reserves space behind the original faces for the copies SkipCubemapTopMipsJob makes.
        // Both must derive the chain in the same way, or the copies would not fit.
        const uint64_t chain = ComputeMipChainSize(skipped.width, skipped.height, record.textureFormat, mipCount - skipped.dropped);
        if (!AddProduct(total, 6, chain, total))
            return layout;
    }
    // Sizes are later stored in 32 bits, and the margin of 3 keeps the rounding below from passing
    // that limit. A total of 1001 becomes 1004.
    if (total > std::numeric_limits<uint32_t>::max() - 3u)
        return layout;
    layout.main = main;
    layout.total = (total + 3u) & ~uint64_t(3);
    layout.valid = true;
    return layout;
}

AsyncUploadHandle RequestAsyncTextureLoad(AsyncTextureLoadOwner& owner, int32_t mipLimit, bool notify)
{
    AsyncTextureLoadRecord* record = AcquireAsyncTextureLoadRecord();
    if (record == nullptr)
        return kInvalidAsyncUploadHandle;
    record->mipLimit = mipLimit;
    // Without notify the pointer stays null and the read callback tells nobody. With it, the owner
    // must stay alive until OnAsyncLoadDataArrived has run.
    record->owner = notify ? &owner : nullptr;
    owner.FillAsyncLoadRecord(*record, mipLimit, notify);
    const AsyncTextureUploadLayout layout = ComputeUploadLayout(*record);
    AsyncUploadManager* manager = GetAsyncUploadManager();
    // Nothing has been queued at this point, so the record still belongs to this function and must
    // be given back here.
    if (!layout.valid || manager == nullptr)
    {
        ErrorString(layout.valid ? "Asynchronous texture upload is not available: no upload manager is running." : "AsyncResourceUpload failed.");
        ReleaseAsyncTextureLoadRecord(record);
        return kInvalidAsyncUploadHandle;
    }
    AsyncUploadCallbacks callbacks;
    callbacks.onRead = &OnTextureDataRead;
    callbacks.upload = &UploadCallback;
    // The bytes to read and the extra room behind them are given as two sizes. From here on the
    // record belongs to the callbacks, which release it.
    return manager->QueueUploadRequest(record->path.c_str(), record->fileOffset, static_cast<uint32_t>(layout.main),
                                       static_cast<uint32_t>(layout.total - layout.main), callbacks, record);
}

void WaitForAsyncTextureLoad(AsyncUploadHandle handle)
{
    AsyncUploadManager* manager = GetAsyncUploadManager();
    // The result of a failed request may be passed in; it returns without waiting.
    if (manager != nullptr && handle != kInvalidAsyncUploadHandle)
        manager->WaitForRequest(handle);
}

// Turns a finished read into a record ready for upload. The handle returned is empty when the load
// failed, when no job is needed or when the job has already run on this thread.
JobGroupHandle OnTextureDataRead(bool success, const AsyncUploadReadResult& result)
{
    AsyncTextureLoadRecord& record = *static_cast<AsyncTextureLoadRecord*>(result.userData);
    const AsyncTextureUploadLayout layout = ComputeUploadLayout(record);
    record.bufferSize = static_cast<uint32_t>(layout.total);
    record.data = result.buffer;
    // A job may move `data` forward; readBuffer stays at the start so that AvailableBytes can
    // still work out what is left.
    record.readBuffer = result.buffer;
    // The owner is told before success is checked, so it hears of failed reads too. This must also
    // precede the release below, after which the record may serve another load.
    if (record.owner != nullptr)
        record.owner->OnAsyncLoadDataArrived();
    const bool split = (record.flags & kAsyncLoadSplit) != 0;
    if (split && result.buffer != nullptr)
    {
        // These offsets repeat the order used by ComputeUploadLayout: set A follows the main
        // images and their pad, and set B starts at sourceB.
        record.imageSetA.data = result.buffer + layout.main + Pad(record.textureFormat);
        record.imageSetB.data = result.buffer + layout.sourceB;
    }
    if (!success || result.buffer == nullptr || !layout.valid)
    {
        // The message is built before the release because name and path live in the record.
        ErrorString(FormatString("async texture load: failed to load %s from %s\n", record.name.c_str(), record.path.c_str()).c_str());
        ReleaseAsyncTextureLoadRecord(&record);
        return JobGroupHandle{};
    }
    const int32_t dimension = pts::Dimension(record.packedSettings);
    const bool crunched = IsCrunchTextureFormat(record.textureFormat);
    const bool cubemapLimit = dimension == kTexDimCUBE && record.mipLimit != 0;
    // Acquiring a record resets its kind to none, so any other value here means a job was already
    // chosen and no second one is started.
    if (!(crunched || split || cubemapLimit) || record.jobKind != kAsyncTextureJobNone)
        return JobGroupHandle{};
    if (split)
    {
        record.jobKind = kAsyncTextureJobSplit;
        return ScheduleUploadJob(&SplitSourceImagesJob, record);
    }
    // Tested before the cubemap limit, since a load gets one job and DecrunchJob itself goes on to
    // the cubemap step.
    if (crunched)
    {
        record.jobKind = kAsyncTextureJobDecrunch;
        return ScheduleUploadJob(&DecrunchJob, record);
    }
    record.jobKind = kAsyncTextureJobCubemapMipLimit;
    return ScheduleUploadJob(&SkipCubemapTopMipsJob, record);
}

JobGroupHandle ScheduleUploadJob(void (*function)(void* record), AsyncTextureLoadRecord& record)
{
    // With no worker to take the job it runs at once on the calling thread, and the empty handle
    // means that there is nothing to wait for.
    if (GetJobQueue() == nullptr || GetJobQueueWorkerThreadCount() == 0)
    {
        function(&record);
        return JobGroupHandle{};
    }
    return ScheduleJob(function, &record);
}

void DecrunchJob(void* userData)
{
    AsyncTextureLoadRecord& record = *static_cast<AsyncTextureLoadRecord*>(userData);
    const int32_t dimension = pts::Dimension(record.packedSettings);
    const int32_t mipCount = pts::MipCount(record.packedSettings);
    const bool split = (record.flags & kAsyncLoadSplit) != 0;
    const bool keepLarger = split && (pts::LightmapFormat(record.packedSettings) == 6 || (record.flags & kAsyncLoadHasSecondTexture) != 0)
                            && (record.dataWidth < record.imageSetB.width || record.dataHeight < record.imageSetB.height);
    const int32_t drop = std::max(0, ComputeMipSkip(record.mipLimit, mipCount, record.dataWidth, record.dataHeight, keepLarger));

    // `size` and `format` go in describing the crunched data and come back describing the decoded
    // data. The input is limited to the bytes really held, even if dataSize claims more.
    size_t size = static_cast<size_t>(std::min<uint64_t>(record.dataSize, AvailableBytes(record, record.data)));
    TextureFormat format = static_cast<TextureFormat>(record.textureFormat);
    record.decodedBuffer = DecrunchTexture(record.data, size, format, mipCount, record.dataWidth, record.dataHeight,
                                           dimension == kTexDim2D ? 1 : 6, kMemTempJobAlloc, drop);
    if (record.decodedBuffer == nullptr)
    {
        // The upload then takes the data as it was read.
        ErrorString("DoDeCruncherJob failed.");
        return;
    }
    // AvailableBytes reports dataSize as the length of decodedBuffer, so the two must change
    // together.
    record.dataSize = size;
    record.textureFormat = format;
    if (dimension == kTexDimCUBE)
        record.perFaceSize = record.dataSize / 6;
    // The decoder was given the same drop, so the record is lowered to match its output. A 512 x
    // 512 image with 10 mips and a drop of 2 becomes 128 x 128 with 8 mips.
    if (drop > 0)
    {
        record.dataWidth = std::max(1, record.dataWidth >> drop);
        record.dataHeight = std::max(1, record.dataHeight >> drop);
        record.textureWidth = std::max(1, record.textureWidth >> drop);
        record.textureHeight = std::max(1, record.textureHeight >> drop);
        SetMipCount(record, mipCount - drop);
    }
    if (dimension == kTexDimCUBE && record.mipLimit != 0)
        SkipCubemapTopMipsJob(&record);
}

void SkipCubemapTopMipsJob(void* userData)
{
    AsyncTextureLoadRecord& record = *static_cast<AsyncTextureLoadRecord*>(userData);
    const int32_t mipCount = pts::MipCount(record.packedSettings);
    const SkippedMipLevels skipped = SkipMipLevels(record.mipLimit, record.textureFormat, mipCount, record.dataWidth, record.dataHeight, false);
    // `n` is what one face keeps. A 256 x 256 face at 4 bytes per pixel with 9 mips takes 349524
    // bytes; dropping the top mip removes 262144 and leaves n = 87380, which together fill the
    // face exactly.
    const uint64_t n = ComputeMipChainSize(skipped.width, skipped.height, record.textureFormat, mipCount - skipped.dropped);
    const uint64_t face = record.dataSize / 6;
    // The kept mips follow the dropped ones in each face (the end of a face holding exactly its
    // chain; a decoder may pad a face beyond it). Sizes that do not fit leave the faces whole.
    if (skipped.dropped == 0 || n == 0 || skipped.droppedBytes + n > face)
        return;
    uint8_t* base = record.decodedBuffer != nullptr ? record.decodedBuffer : record.data;
    // The copies below read from all six faces, so the buffer must hold all of dataSize.
    if (AvailableBytes(record, base) < record.dataSize)
        return;
    const uint8_t* source = base + skipped.droppedBytes;
    // The subtraction cannot wrap, because the check above has shown that at least dataSize bytes
    // are left.
    if (record.decodedBuffer == nullptr && AvailableBytes(record, record.data) - record.dataSize >= 6 * n)
    {
        // Into the room the layout reserved behind the faces.
        uint8_t* destination = record.data + record.dataSize;
        // Source steps by a full face and destination by a trimmed one. The destination starts
        // behind the last face, so the ranges never overlap and memcpy is enough.
        for (int i = 0; i < 6; ++i, source += face, destination += n)
            std::memcpy(destination, source, static_cast<size_t>(n));
        // Must run before dataSize is replaced below, as the old size is the distance to the
        // copied faces.
        record.data += record.dataSize;
    }
    else
    {
        // Decoded faces are compacted where they are: each destination lies before its source.
        uint8_t* destination = base;
        // Faces must go in rising order so that no write reaches a face not yet read. With the
        // figures above, face 1 is read from 611668 and written to 87380. memmove is needed
        // because a face's own source and destination can overlap.
        for (int i = 0; i < 6; ++i, source += face, destination += n)
            std::memmove(destination, source, static_cast<size_t>(n));
        record.data = base;
    }
    record.dataWidth = skipped.width;
    record.dataHeight = skipped.height;
    SetMipCount(record, mipCount - skipped.dropped);
    // The upload takes its sizes from these two fields, so they now describe the trimmed faces
    // alone.
    record.dataSize = 6 * n;
    record.perFaceSize = n;
}

void SplitSourceImagesJob(void* userData)
{
    AsyncTextureLoadRecord& record = *static_cast<AsyncTextureLoadRecord*>(userData);
    // With this value set A is left unfilled, and UploadAsyncTextureLoad takes set B for the main
    // texture. The two tests have to stay in step.
    const bool skipA = pts::LightmapFormat(record.packedSettings) == 6;
    const int32_t mipCount = pts::MipCount(record.packedSettings);
    for (int32_t image = 0; image < record.imageCount; ++image)
    {
        // The main image's mip count drives both sets; a mip for which GetUploadImageSetImage
        // gives no target is passed over.
        for (int32_t mip = 0; mip < mipCount; ++mip)
        {
            if (!skipA)
                ConvertMainImageToSet(record, record.imageSetA, image, mip, false);
            // Set B asks for the padded copy, which keeps rows as they are and fills with zeros
            // when the formats match; set A always goes through ExtractMainImage.
            ConvertMainImageToSet(record, record.imageSetB, image, mip, true);
        }
    }
}

// The last stage of a load. Whatever the outcome, it frees the decoded buffer and gives the record
// back, so the caller must not touch the record afterwards.
void UploadAsyncTextureLoad(GfxDevice& device, AsyncTextureLoadRecord& record)
{
    const uint32_t packed = record.packedSettings;
    GLTextureSettings settings;
    settings.m_FilterMode = pts::FilterMode(packed);
    settings.m_Aniso = pts::AnisoLevel(packed);
    settings.m_MipBias = record.mipBias;
    settings.m_WrapU = pts::WrapU(packed);
    settings.m_WrapV = pts::WrapV(packed);
    settings.m_WrapW = pts::WrapW(packed);
    settings.ForcePointFilterIfUnsupported(static_cast<TextureFormat>(record.textureFormat));

    const int32_t colorSpace = record.flags & kAsyncLoadColorSpaceMask;
    GraphicsFormat format = GetGraphicsFormatForTextureFormat(record.textureFormat, colorSpace != 0);
    if (format == kFormatNone)
        format = GetGraphicsFormatForTextureFormat(record.textureFormat, false);
    const bool hasMips = (record.flags & kAsyncLoadHasMips) != 0;
    const int32_t mipCount = pts::MipCount(packed);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const TextureID texture = record.textureID;
    uint8_t* pixels = record.decodedBuffer != nullptr ? record.decodedBuffer : record.data;

    bool succeeded = true;
    switch (pts::Dimension(packed))
    {
    case kTexDim2D:
        if ((record.flags & kAsyncLoadSplit) == 0)
        {
            // Only unsplit 2D textures pass this on to the settings; one side that is not a power
            // of two is enough to set it.
            const bool npot = !IsPowerOfTwo(record.dataWidth) || !IsPowerOfTwo(record.dataHeight);
            device.ReleaseTexture(texture);
            succeeded = Upload2D(device, texture, record, pixels, record.dataSize, record.dataWidth, record.dataHeight, mipCount, format);
            settings.Apply(device, texture, kTexDim2D, hasMips, colorSpace, 2, npot);
            if ((record.flags & kAsyncLoadHasSecondTexture) != 0)
            {
                device.ReleaseTexture(record.secondTextureID);
                // The upload stands left of the && so that the second texture is still tried when
                // the first has failed.
                succeeded = Upload2D(device, record.secondTextureID, record, pixels, record.dataSize, record.dataWidth, record.dataHeight, mipCount, format)
                            && succeeded;
                settings.Apply(device, record.secondTextureID, kTexDim2D, hasMips, colorSpace, 2, npot);
            }
        }
        else
        {
            device.ReleaseTexture(texture);
            const bool lightmapFormatSix = pts::LightmapFormat(packed) == 6;
            // For value 6 set B goes to the main texture and there is no second upload. Otherwise
            // set A goes to the main texture and set B to the second, if there is one.
            succeeded = UploadSet(device, texture, record, lightmapFormatSix ? record.imageSetB : record.imageSetA, colorSpace);
            settings.Apply(device, texture, kTexDim2D, hasMips, colorSpace, 2, false);
            if (!lightmapFormatSix && (record.flags & kAsyncLoadHasSecondTexture) != 0)
            {
                device.ReleaseTexture(record.secondTextureID);
                succeeded = UploadSet(device, record.secondTextureID, record, record.imageSetB, colorSpace) && succeeded;
                settings.Apply(device, record.secondTextureID, kTexDim2D, hasMips, colorSpace, 2, false);
            }
        }
        break;
    case kTexDim3D:
        // Without device support nothing is uploaded, and that is no failure; with it, the data
        // must be there.
        if (caps.has3DTextures)
        {
            // A volume counts as a single slice of dataSize bytes, with the number of layers given
            // only as the depth.
            succeeded = UploadLayers(device, texture, record, kTexDim3D, record.dataSize, 1, uint32_t(std::max(record.elementCount, 1)), format);
            if (succeeded)
                settings.Apply(device, texture, kTexDim3D, hasMips, colorSpace, 2, false);
        }
        break;
    case kTexDimCUBE:
        device.ReleaseTexture(texture);
        // perFaceSize is kept up to date by the decrunch and trim jobs, so it matches the pixels
        // chosen above.
        succeeded = UploadCubemapData(device, texture, record, pixels, record.dataSize, record.perFaceSize, record.dataWidth, record.dataHeight,
                                      mipCount, format);
        settings.Apply(device, texture, kTexDimCUBE, hasMips, colorSpace, 2, false);
        break;
    case kTexDim2DArray:
        // As with volumes, a missing capability leaves `succeeded` true and no error is logged.
        if ((caps.shaderCaps & kShaderCapTexture2DArray) != 0)
        {
            const uint32_t slices = uint32_t(std::max(record.elementCount, 0));
            succeeded = UploadLayers(device, texture, record, kTexDim2DArray, record.elementDataSize, slices, slices, format);
            if (succeeded)
                settings.Apply(device, texture, kTexDim2DArray, hasMips, colorSpace, 2, false);
        }
        break;
    case kTexDimCubeArray:
        if ((caps.shaderCaps & kShaderCapCubemapArray) != 0)
        {
            const uint32_t cubes = uint32_t(std::max(record.cubemapCount, 0));
            // The product is formed in 64 bits so that a large cube count cannot wrap before
            // UploadLayers makes its own overflow check.
            succeeded = UploadLayers(device, texture, record, kTexDimCubeArray, record.elementDataSize, 6 * uint64_t(cubes), cubes, format);
            if (succeeded)
                settings.Apply(device, texture, kTexDimCubeArray, hasMips, colorSpace, 2, false);
        }
        break;
    default:
        // An unhandled dimension is reported as a failure, but still goes through the cleanup
        // below.
        succeeded = false;
        break;
    }
    // `pixels` may point into this buffer, so it is freed only after the last upload call.
    FreeDecodedBuffer(record);
    if (!succeeded)
        ErrorString("AsyncResourceUpload failed.");
    // The name lives in the record, so the label is set before the release. The second texture
    // gets no label.
    if (!record.name.empty())
        device.LabelTexture(texture, record.name.c_str());
    ReleaseAsyncTextureLoadRecord(&record);
}
