/*
 * Compresses bottom-up RGB rows into a JPEG stream and passes it to a sink through one fixed
 * buffer. WriteJPEG owns the buffer and the library state, while Compress makes every library call
 * that may jump out on an error. The library calls the destination functions: full buffers are
 * sent as they fill, and the remainder is only counted at the end, for Compress to send.
 */
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

#include "Runtime/Image/ImageWriters.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr size_t kJpegOutputBufferSize = 65535;

struct JpegDestination
{
    // First member, so that info->dest can be cast back to the whole struct.
    jpeg_destination_mgr manager;
    uint8_t* buffer;
    size_t bufferSize;
    size_t lastBytes;
    void* output;
    ImageByteSink sink;
};

// The library's standard error manager ends the process on a fatal error; this one jumps back.
struct JpegWriteError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void InitDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = destination->bufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    // Sends the full bufferSize and ignores free_in_buffer, as the library requires here. An
    // output of 150,000 bytes leaves as two pieces of 65,535 and a rest of 18,930.
    destination->sink(destination->output, destination->buffer, destination->bufferSize);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = destination->bufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    auto* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->lastBytes = destination->bufferSize - destination->manager.free_in_buffer;
}

void WriterExitWithJump(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JpegWriteError*>(info->err)->jump, 1);
}

bool Compress(jpeg_compress_struct& info, JpegDestination& destination, const uint8_t* pixels, int32_t width, int32_t height,
              int32_t rowBytes, int32_t quality)
{
    auto* error = reinterpret_cast<JpegWriteError*>(info.err);
    if (setjmp(error->jump))
        return false;
    jpeg_create_compress(&info);
    // Set after jpeg_create_compress, which clears the struct except for its error pointer and
    // client data.
    info.dest = &destination.manager;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // FALSE lets quantisation steps exceed 255 at low quality.
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // Scanline 0 of a 4-row image reads row 3. The widening comes before the multiplication,
        // so large images don't overflow 32 bits.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<intptr_t>(height - 1 - static_cast<int32_t>(info.next_scanline)) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // Set by TermDestination during jpeg_finish_compress; zero when the stream ended exactly on a
    // full buffer.
    if (destination.lastBytes != 0)
        destination.sink(destination.output, destination.buffer, destination.lastBytes);
    return true;
}
}

bool WriteJPEG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t quality, void* output, ImageByteSink sink)
{
    auto* buffer = static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemMallocFree, kJpegOutputBufferSize, 16));
    if (buffer == nullptr)
        return false;
    // Zeroed so that jpeg_destroy_compress also works after a failed create.
    jpeg_compress_struct info{};
    JpegWriteError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = WriterExitWithJump;
    JpegDestination destination{};
    destination.manager.init_destination = InitDestination;
    destination.manager.empty_output_buffer = EmptyOutputBuffer;
    destination.manager.term_destination = TermDestination;
    destination.buffer = buffer;
    destination.bufferSize = kJpegOutputBufferSize;
    destination.output = output;
    destination.sink = sink;
    // A jump ends inside Compress, so both releases below run on success and failure alike.
    const bool written = Compress(info, destination, pixels, width, height, rowBytes, quality);
    jpeg_destroy_compress(&info);
    ORVAN_FREE(kMemMallocFree, buffer);
    return written;
}
