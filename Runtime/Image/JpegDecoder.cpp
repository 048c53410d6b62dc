/*
 * Decodes a JPEG stream, pulled through a read callback, into rows of the caller's pixel buffer.
 * ReadHeader allocates the library state and reads the size, then leaves that state open so that
 * Decode can carry on from the same stream position. Decode closes it whatever the result, so
 * another Decode needs a new ReadHeader first. Fatal library errors return by longjmp to the
 * helper that is running and end in Fail().
 */
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/PixelFormats.h"
#include "Runtime/Memory/MemoryManager.h"

struct JpegDecoder::ErrorRecord
{
    // Must stay the first member: the library hands back only a pointer to the manager, which the
    // error handler casts to the whole record.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

namespace
{
struct JpegSource
{
    jpeg_source_mgr manager;
    ImageDecoder* decoder;
    // The two spare bytes hold the end marker: a read one byte short of kJpegInputBufferSize ends
    // up one byte longer than it.
    uint8_t buffer[kJpegInputBufferSize + 2];
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = FillJpegInputBuffer(source->decoder->readerData, source->decoder->readFunction, source->buffer);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    auto remaining = static_cast<size_t>(count);
    // Refills until the target lies inside the buffer. Past the end of the data each refill still
    // gives two marker bytes, so the loop ends. With 10 bytes left and 25 to skip, 15 are taken
    // from the next fill.
    while (remaining > source->manager.bytes_in_buffer)
    {
        remaining -= source->manager.bytes_in_buffer;
        FillInputBuffer(info);
    }
    source->manager.next_input_byte += remaining;
    source->manager.bytes_in_buffer -= remaining;
}

void DecoderExitWithJump(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JpegDecoder::ErrorRecord*>(info->err)->jump, 1);
}

bool OpenAndReadHeader(jpeg_decompress_struct* info, JpegDecoder::ErrorRecord* error, ImageDecoder* decoder, uint32_t& width,
                       uint32_t& height)
{
    // Set anew in each helper, because a jump into a function that has already returned is
    // undefined.
    if (setjmp(error->jump))
        return false;
    jpeg_create_decompress(info);
    // Lives in the library's permanent pool, so jpeg_destroy_decompress releases it and Close has
    // no separate free.
    auto* source = static_cast<JpegSource*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->decoder = decoder;
    source->manager.init_source = InitSource;
    source->manager.fill_input_buffer = FillInputBuffer;
    source->manager.skip_input_data = SkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermSource;
    // An empty buffer makes the library call FillInputBuffer at its first read, which is why
    // InitSource has nothing to do.
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    info->src = &source->manager;
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || info->image_height == 0)
        return false;
    width = info->image_width;
    height = info->image_height;
    return true;
}

bool DecompressRows(jpeg_decompress_struct* info, JpegDecoder::ErrorRecord* error, uint8_t* pixels, int32_t rowBytes, bool flip,
                    J_COLOR_SPACE space, uint32_t bytesPerPixel)
{
    if (setjmp(error->jump))
        return false;
    info->out_color_space = space;
    if (!jpeg_start_decompress(info))
        return false;
    const uint32_t height = info->output_height;
    // Known only after the start call. A 100-pixel-wide RGB24 image needs rowBytes of at least
    // 300; negative strides are refused, as flipping is done by row index.
    if (rowBytes < 0 || static_cast<size_t>(rowBytes) < static_cast<size_t>(info->output_width) * bytesPerPixel ||
        static_cast<uint32_t>(info->output_components) != bytesPerPixel)
        return false;
    while (info->output_scanline < height)
    {
        const uint32_t i = info->output_scanline;
        // With height 4 and flip set, scanline 0 goes to row 3 and scanline 3 to row 0.
        JSAMPROW row = pixels + static_cast<size_t>(flip ? height - 1 - i : i) * static_cast<size_t>(rowBytes);
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}
}

size_t FillJpegInputBuffer(void* readerData, ImageReadFunction read, uint8_t* buffer)
{
    size_t count = read != nullptr ? read(readerData, buffer, kJpegInputBufferSize) : 0;
    // A short read, or no reader at all, is closed with an end-of-image marker, so the library
    // always gets at least two bytes and stops on truncated data instead of waiting for more.
    if (count < kJpegInputBufferSize)
    {
        buffer[count++] = 0xFF;
        buffer[count++] = 0xD9;
    }
    return count;
}

JpegDecoder::~JpegDecoder() { Close(); }

void JpegDecoder::Close()
{
    if (m_Info != nullptr)
    {
        // Comes before m_Error is freed, since the library state still points to the error manager
        // inside it.
        jpeg_destroy_decompress(m_Info);
        ORVAN_FREE(kMemTempAlloc, m_Info);
    }
    if (m_Error != nullptr)
        ORVAN_FREE(kMemTempAlloc, m_Error);
    m_Info = nullptr;
    m_Error = nullptr;
}

void JpegDecoder::ReadHeader()
{
    Close();
    m_Info = static_cast<jpeg_decompress_struct*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, sizeof(jpeg_decompress_struct), 16));
    m_Error = static_cast<ErrorRecord*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, sizeof(ErrorRecord), 16));
    if (m_Info == nullptr || m_Error == nullptr)
    {
        Close();
        Fail();
        return;
    }
    // Zeroed so that Close can destroy the state even if creating it fails early.
    std::memset(m_Info, 0, sizeof(*m_Info));
    std::memset(m_Error, 0, sizeof(*m_Error));
    m_Info->err = jpeg_std_error(&m_Error->manager);
    m_Error->manager.error_exit = DecoderExitWithJump;
    if (!OpenAndReadHeader(m_Info, m_Error, this, width, height))
    {
        Close();
        Fail();
    }
}

void JpegDecoder::Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t textureFormat)
{
    if (failed)
        return;
    J_COLOR_SPACE space = JCS_UNKNOWN;
    uint32_t bytesPerPixel = 4;
    switch (textureFormat)
    {
        case kPixelRGB24: space = JCS_RGB; bytesPerPixel = 3; break;
        case kPixelRGBA32: space = JCS_EXT_RGBA; break;
        case kPixelARGB32: space = JCS_EXT_ARGB; break;
        case kPixelBGR24: space = JCS_EXT_BGR; bytesPerPixel = 3; break;
        case kPixelBGRA32: space = JCS_EXT_BGRA; break;
        // Other formats leave the space unknown, which skips decoding and ends in Fail().
        default: break;
    }
    const bool decoded = space != JCS_UNKNOWN && m_Info != nullptr && pixels != nullptr &&
                         DecompressRows(m_Info, m_Error, pixels, rowBytes, flipVertically, space, bytesPerPixel);
    Close();
    if (!decoded)
        Fail();
}
