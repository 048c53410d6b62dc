/*
 * Decodes a PNG through libpng in two stages: ReadHeader creates the library structures and learns
 * the image size, then Decode sets up the transforms and reads rows into the caller's buffer.
 * Bytes come from the decoder's own read function by way of a callback. Library errors jump back
 * to the setjmp of the stage that is running, which returns false, and the method then closes the
 * structures and calls Fail. ReadHeader must have succeeded before Decode can do anything.
 */
#include <cstdio>
#include <cstring>
#include <png.h>

#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/PixelFormats.h"

namespace
{
void IgnoreWarning(png_structp, png_const_charp) {}

// libpng requires that an error handler never returns, hence the jump. The text is cut to 127
// characters and a terminator, so the buffer given to png_create_read_struct must hold 128 bytes.
void RecordErrorAndJump(png_structp png, png_const_charp message)
{
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, 128, "%s", message != nullptr ? message : "");
    png_longjmp(png, 1);
}

// libpng expects the full length or an error, so a short read ends in png_error, which doesn't
// return.
void ReadFromDecoder(png_structp png, png_bytep destination, png_size_t length)
{
    auto* decoder = static_cast<ImageDecoder*>(png_get_io_ptr(png));
    if (decoder->readFunction == nullptr || decoder->readFunction(decoder->readerData, destination, length) < length)
        png_error(png, "Read Error");
}

bool ReadInfo(png_structp png, png_infop info, uint32_t& width, uint32_t& height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    return width != 0 && height != 0;
}

bool ReadPixels(png_structp png, png_infop info, uint8_t* pixels, int32_t rowBytes, bool flip, int32_t format, bool strictCrc)
{
    // The jump point set in ReadInfo ended with that call, so a new one is needed before libpng
    // can report an error here.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    // This looks at the colour type alone, so a palette or grey image whose transparency sits in a
    // tRNS chunk counts as having no alpha here. Its alpha comes from the tRNS expansion below,
    // and the filler then applies only to rows still without alpha.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    switch (format)
    {
        case kPixelBGRA32:
            png_set_bgr(png);
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            break;
        case kPixelARGB32:
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
            // Moves alpha from the last byte to the first in rows that have it. Rows without alpha
            // already got their 0xFF in front from the filler.
            png_set_swap_alpha(png);
            break;
        case kPixelRGBA32:
            if (!hasAlpha)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            break;
        default:
            return false;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    if (!strictCrc)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // The output is made for a display gamma of 2.0. A file gamma of 0.5 gives a product of 1 and
    // leaves the samples as they are.
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma) != 0)
        png_set_gamma(png, 2.0, fileGamma);
    // An interlaced image takes several passes over the same rows, and each pass adds pixels to
    // what the earlier ones left in the buffer.
    const int passes = png_set_interlace_handling(png);
    // Makes the info structure describe the transformed rows, so the row size checked below is the
    // output size and not the file's.
    png_read_update_info(png, info);

    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    // Every accepted target has four bytes per pixel; refuse anything the transforms did not reach.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4 || rowBytes < 0 || static_cast<size_t>(rowBytes) < size_t(width) * 4)
        return false;
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t i = 0; i < height; ++i)
        {
            const size_t row = flip ? height - 1 - i : i;
            png_read_row(png, pixels + row * static_cast<size_t>(rowBytes), nullptr);
        }
    png_read_end(png, nullptr);
    return true;
}
}

PngDecoder::~PngDecoder() { Close(); }

// Can be called repeatedly, since the pointers are cleared. Error paths use it too, after which
// Decode fails until ReadHeader has run again.
void PngDecoder::Close()
{
    if (m_Png != nullptr)
    {
        png_structp png = m_Png;
        png_infop info = m_Info;
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    m_Png = nullptr;
    m_Info = nullptr;
}

void PngDecoder::ReadHeader()
{
    Close();
    m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, m_LastError, RecordErrorAndJump, IgnoreWarning);
    if (m_Png != nullptr)
        m_Info = png_create_info_struct(m_Png);
    if (m_Png == nullptr || m_Info == nullptr)
    {
        Close();
        Fail();
        return;
    }
    // The decoder itself is the io pointer, so it must stay at the same address while the
    // structures are open.
    png_set_read_fn(m_Png, this, ReadFromDecoder);
    // The header chunks pass with a bad CRC as well as the data does.
    if (!strictCrc)
        png_set_crc_action(m_Png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (!ReadInfo(m_Png, m_Info, width, height))
    {
        Close();
        Fail();
    }
}

// After a successful decode the structures stay open until Close or the destructor. After a
// failure the buffer may already hold some rows.
void PngDecoder::Decode(uint8_t* pixels, int32_t rowBytes, bool flipVertically, int32_t textureFormat)
{
    if (failed)
        return;
    if (m_Png == nullptr || pixels == nullptr || !ReadPixels(m_Png, m_Info, pixels, rowBytes, flipVertically, textureFormat, strictCrc))
    {
        Close();
        Fail();
    }
}
