#pragma once
// Fixture files for the codec tests, made with the libraries' own calls so that the engine's
// writers and decoders are checked against them rather than against themselves.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

namespace codec_test
{
using Bytes = std::vector<uint8_t>;

struct PngSpec
{
    uint32_t width = 2;
    uint32_t height = 2;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    int interlace = PNG_INTERLACE_NONE;
    // Rows as stored in the file, top row first, packed as libpng expects them.
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes transparency;
    double gamma = 0.0;
};

inline void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes MakePng(const PngSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType, spec.interlace, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), int(spec.palette.size()));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()), nullptr);
    if (spec.gamma > 0.0)
        png_set_gAMA(png, info, spec.gamma);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (const Bytes& row : spec.rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Decodes with libpng's simplified API at its defaults, into 8-bit RGBA or RGB, top row first.
inline Bytes DecodePngWithLibrary(const Bytes& file, uint32_t format, uint32_t& width, uint32_t& height)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    image.format = format;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = image.width;
    height = image.height;
    return pixels;
}

// Decodes with libjpeg-turbo's memory source at its defaults into RGB, top row first.
inline Bytes DecodeJpegWithLibrary(const Bytes& file, uint32_t& width, uint32_t& height)
{
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    Bytes pixels(size_t(width) * height * info.output_components);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = pixels.data() + size_t(info.output_scanline) * width * info.output_components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// The chunks of a PNG file after its signature: type and data.
struct PngChunk
{
    std::string type;
    Bytes data;
};

inline std::vector<PngChunk> ReadPngChunks(const Bytes& file)
{
    std::vector<PngChunk> chunks;
    size_t at = 8;
    while (at + 12 <= file.size())
    {
        const uint32_t length = (uint32_t(file[at]) << 24) | (uint32_t(file[at + 1]) << 16) | (uint32_t(file[at + 2]) << 8) | file[at + 3];
        if (at + 12 + length > file.size())
            break;
        chunks.push_back({std::string(reinterpret_cast<const char*>(&file[at + 4]), 4), Bytes(file.begin() + at + 8, file.begin() + at + 8 + length)});
        at += 12 + length;
    }
    return chunks;
}
}
