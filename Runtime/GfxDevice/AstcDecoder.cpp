/*
 * Decodes ASTC blocks with astcenc, either straight into the caller's buffer or through a
 * temporary image that is then cropped. A block size is first turned into an index, which selects
 * the codec context, its ready flag and its mutex. Contexts are set up on demand under one shared
 * lock, while decoding locks only the context in use, so images of different block sizes can
 * decode at the same time.
 */
#include "Runtime/GfxDevice/AstcDecoder.h"

#include <astcenc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr uint32_t kAstcBlockSizes[] = {4, 5, 6, 8, 10, 12};
constexpr size_t kAstcBlockSizeCount = sizeof(kAstcBlockSizes) / sizeof(kAstcBlockSizes[0]);

// One decompress-only context per block size, made on its first use (building a context's tables
// is costly); each is used by one thread at a time.
struct AstcContexts
{
    std::mutex initMutex;
    std::atomic<bool> initialized[kAstcBlockSizeCount] = {};
    astcenc_context* contexts[kAstcBlockSizeCount] = {};
    std::mutex useMutex[kAstcBlockSizeCount];
};

AstcContexts& Contexts()
{
    // A function-local static is built on the first call, and C++ makes that step thread-safe.
    static AstcContexts contexts;
    return contexts;
}

void ReportStatus(astcenc_error status, int line)
{
    if (status != ASTCENC_SUCCESS)
        ReportASTCInternalError(__FILE__, line);
}

void InitASTCDecoderOnce(size_t index)
{
    AstcContexts& all = Contexts();
    // Pairs with the release store at the end: a thread that sees true here also sees the finished
    // context pointer, without taking the lock.
    if (all.initialized[index].load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> lock(all.initMutex);
    // Another thread may have done the setup while this one waited. The mutex already orders the
    // memory, so a relaxed load is enough.
    if (all.initialized[index].load(std::memory_order_relaxed))
        return;
    astcenc_config config;
    const astcenc_error status = astcenc_config_init(ASTCENC_PRF_LDR, kAstcBlockSizes[index], kAstcBlockSizes[index], 1, ASTCENC_PRE_FASTEST,
                                                     ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    ReportStatus(status, __LINE__);
    if (status == ASTCENC_SUCCESS)
        ReportStatus(astcenc_context_alloc(&config, 1, &all.contexts[index]), __LINE__);
    // Set after a failure too, so setup is tried once per block size and its error is not printed
    // again for each image.
    all.initialized[index].store(true, std::memory_order_release);
}

size_t BlockSizeIndex(uint32_t blockSize)
{
    // A size not in the table gives kAstcBlockSizeCount, which the caller must reject before
    // indexing: 5 gives 1, 7 gives 6.
    return size_t(std::find(kAstcBlockSizes, kAstcBlockSizes + kAstcBlockSizeCount, blockSize) - kAstcBlockSizes);
}
}

void ReportASTCInternalError(const char* file, int line) { printf_console("ASTCenc: Internal error: File=%s Line=%d\n", file, line); }

bool DecodeASTCImage(const uint8_t* source, size_t sourceSize, uint32_t width, uint32_t height, uint32_t blockSize, uint8_t* destination,
                     uint32_t dstWidth, uint32_t dstHeight)
{
    const size_t index = BlockSizeIndex(blockSize);
    if (index == kAstcBlockSizeCount || source == nullptr || destination == nullptr || width == 0 || height == 0)
        return false;
    // Partly covered blocks count in full: 10 x 7 pixels in 4 x 4 blocks take 3 x 2 = 6 blocks, or
    // 96 bytes.
    const size_t blocks = size_t((width + blockSize - 1) / blockSize) * size_t((height + blockSize - 1) / blockSize);
    if (sourceSize < blocks * 16)
        return false;
    InitASTCDecoderOnce(index);
    AstcContexts& all = Contexts();

    // A destination of the image's width with room for all its rows takes the texels directly;
    // any other gets the top-left of a temporary image.
    const bool direct = dstWidth == width && dstHeight >= height;
    const size_t rowBytes = size_t(width) * 4;
    uint8_t* pixels = direct ? destination : static_cast<uint8_t*>(ORVAN_MALLOC(kMemTempAlloc, rowBytes * height));
    // Texels the codec does not write stay zero, also when there is no context to decode with.
    std::memset(pixels, 0, rowBytes * height);
    if (all.contexts[index] != nullptr)
    {
        void* slices[] = {pixels};
        astcenc_image image;
        image.dim_x = width;
        image.dim_y = height;
        image.dim_z = 1;
        image.data_type = ASTCENC_TYPE_U8;
        image.data = slices;
        const astcenc_swizzle identity = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        std::lock_guard<std::mutex> lock(all.useMutex[index]);
        ReportStatus(astcenc_decompress_image(all.contexts[index], source, blocks * 16, &image, &identity, 0), __LINE__);
        // Done while the lock is still held, so the next thread gets a context ready for a new
        // image.
        ReportStatus(astcenc_decompress_reset(all.contexts[index]), __LINE__);
    }
    if (direct)
        return true;
    // An 8 x 8 image going to a 4 x 4 destination copies 16 bytes from each of its first four
    // 32-byte rows.
    const size_t copyBytes = size_t(std::min(width, dstWidth)) * 4;
    const uint32_t rows = std::min(height, dstHeight);
    for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(destination + size_t(y) * dstWidth * 4, pixels + y * rowBytes, copyBytes);
    ORVAN_FREE(kMemTempAlloc, pixels);
    return true;
}
