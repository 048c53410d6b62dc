/*
 * Encodes 8-bit RGB or RGBA pixels as a PNG and hands the bytes to a sink as libpng produces them.
 * WritePNG owns the library structures and the sink target, while WriteRows does the calls that
 * may jump on error. As output is streamed, the sink may have received part of a file when the
 * result is false.
 */
#include <csetjmp>
#include <png.h>

#include "Runtime/Image/ImageWriters.h"

namespace
{
struct PngSinkTarget
{
    void* output;
    ImageByteSink sink;
};

void WriteToSink(png_structp png, png_bytep bytes, png_size_t length)
{
    auto* target = static_cast<PngSinkTarget*>(png_get_io_ptr(png));
    target->sink(target->output, bytes, length);
}

// With a null flush callback libpng would use its default, which treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// Kept apart from the caller so that nothing with a destructor lives in the frame a library error
// jumps back into.
bool WriteRows(png_structp png, png_infop info, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Level 1 is zlib's fastest compression, at the price of larger files.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first and the pixels start with the bottom row, so the rows go out in
    // reverse.
    for (int32_t y = height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<intptr_t>(y) * rowBytes));
    png_write_end(png, info);
    return true;
}
}

bool WritePNG(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t channels, void* output, ImageByteSink sink)
{
    if (channels != 3 && channels != 4)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng keeps a pointer to this local, so it has to outlive the WriteRows call.
    PngSinkTarget target{output, sink};
    png_set_write_fn(png, &target, WriteToSink, FlushNothing);
    const bool written = WriteRows(png, info, pixels, width, height, rowBytes, channels);
    png_destroy_write_struct(&png, &info);
    return written;
}
