// Image files against their baselines in the same run: the resampler against the blitter's
// bilinear blit (and sRGB against linear), EncodeTo PNG against a raw libpng write at level 1, the
// JPEG writer and both decoders against the raw library calls, and each EXR compression against
// zlib's compress of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>
#include <zlib.h>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/ImageEncoders.h"
#include "Runtime/Image/ImageResampler.h"
#include "Runtime/Image/ImageWriters.h"
#include "Runtime/Image/PixelFormats.h"
#include "Runtime/ImageConversion/TextureEncoding.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// A fixed pattern, so both sides of a pair work on the same bytes. The i * 7 part repeats every
// 256 bytes, and each further 1024 bytes shift it by 13: byte 0 is 0, byte 1024 is 13.
Bytes Pixels(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((i * 7 + (i >> 10) * 13) & 0xFF);
    return bytes;
}

// Allocation and release must come from the same heap, so the two callbacks are set as a pair. The
// second argument of each is ignored.
ResizeAllocationCallbacks MallocCallbacks()
{
    ResizeAllocationCallbacks callbacks;
    callbacks.allocate = [](size_t size, void*) { return std::malloc(size); };
    callbacks.free = [](void* block, void*) { std::free(block); };
    return callbacks;
}

void BM_BlitBilinear1024To512(benchmark::State& state)
{
    // 1024 pixels of 4 bytes make the source stride of 4096, and 512 pixels the destination stride
    // of 2048. ResizeImage below gets the same source bytes and the same sizes.
    Bytes source = Pixels(1024 * 1024 * 4), destination(512 * 512 * 4);
    ImageReference from, to;
    InitImageReference(from, 1024, 1024, 4096, kPixelRGBA32, source.data());
    InitImageReference(to, 512, 512, 2048, kPixelRGBA32, destination.data());
    for (auto _ : state)
    {
        Blit(from, to, kBlitModeBilinear);
        benchmark::DoNotOptimize(destination.data());
    }
}
BENCHMARK(BM_BlitBilinear1024To512);

// The argument picks the colour space and nothing else, so the two runs differ by the cost of the
// sRGB handling. The filter here is Mitchell on both axes, which is wider than the blitter's
// bilinear one.
void BM_ResizeImage1024To512(benchmark::State& state)
{
    const int32_t colorSpace = int32_t(state.range(0));
    Bytes source = Pixels(1024 * 1024 * 4), destination(512 * 512 * 4);
    const ResizeAllocationCallbacks callbacks = MallocCallbacks();
    for (auto _ : state)
    {
        ResizeImage(source.data(), 1024, 1024, 0, destination.data(), 512, 512, 0, kResizeUInt8, 4, 3, 0, kResizeEdgeClamp, kResizeEdgeClamp,
                    kResizeFilterMitchell, kResizeFilterMitchell, colorSpace, callbacks);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetLabel(colorSpace == kResizeSRGB ? "sRGB" : "linear");
}
BENCHMARK(BM_ResizeImage1024To512)->Arg(kResizeLinear)->Arg(kResizeSRGB);

// The shared sink of the writers: output must point to a Bytes, and each call appends to it, so a
// file may arrive in any number of pieces.
void AppendBytes(void* output, const uint8_t* bytes, size_t count) { static_cast<Bytes*>(output)->insert(static_cast<Bytes*>(output)->end(), bytes, bytes + count); }
// png_get_io_ptr returns the pointer given to png_set_write_fn, here the address of out, which
// makes this an adapter to AppendBytes.
void PngToVector(png_structp png, png_bytep data, png_size_t length) { AppendBytes(png_get_io_ptr(png), data, length); }

// The raw libpng write of the same rows at level 1: the baseline of EncodeTo PNG.
void BM_RawLibpngWrite512(benchmark::State& state)
{
    const Bytes pixels = Pixels(512 * 512 * 4);
    for (auto _ : state)
    {
        Bytes out;
        out.reserve(4096);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports an error by jumping back to this point with a non-zero value. The write
        // is then skipped and control goes on to the destroy call, so the structs are freed on
        // both paths.
        if (setjmp(png_jmpbuf(png)) == 0)
        {
            png_set_write_fn(png, &out, PngToVector, nullptr);
            png_set_compression_level(png, 1);
            png_set_IHDR(png, info, 512, 512, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            // Writes the last row in memory first, which flips the image. A row is 512 * 4 = 2048
            // bytes, so the first one written starts at 511 * 2048 = 1046528.
            for (int y = 511; y >= 0; --y)
                png_write_row(png, const_cast<uint8_t*>(pixels.data()) + size_t(y) * 2048);
            png_write_end(png, info);
        }
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RawLibpngWrite512);

// Holds a 512 x 512 texture together with the device it was created under. Construction installs
// the device before the texture exists; destruction deletes the texture first and then restores
// the previous device. The destructor body runs before the members are destroyed, so the device is
// still alive for DeleteObject.
class TextureScope
{
public:
    TextureScope()
    {
        EnsureObjectSystemStarted();
        m_Previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&m_Device);
        texture = CreateObject<Texture2D>();
        texture->InitTexture(512, 512, kPixelRGBA32, 0, 1);
        ImageReference image;
        texture->GetWritableImage(image, 0, 0);
        const Bytes pixels = Pixels(512 * 512 * 4);
        // Copies 512 * 512 * 4 = 1048576 bytes in one go, which relies on the image having no
        // padding between its rows.
        std::memcpy(image.data, pixels.data(), pixels.size());
    }
    ~TextureScope()
    {
        DeleteObject(texture);
        SetGfxDeviceInstance(m_Previous);
    }
    Texture2D* texture = nullptr;

private:
    orvan::test::RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
};

void BM_EncodeToPNG512(benchmark::State& state)
{
    TextureScope scope;
    for (auto _ : state)
    {
        // A new array in each pass, so growing the output is part of the measured time, as it is
        // for the raw libpng write.
        dynamic_array<uint8_t> output(kMemTempAlloc);
        EncodeTo(*scope.texture, output, kTextureEncodePNG, 0);
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_EncodeToPNG512);

void BM_WriteJPEG512(benchmark::State& state)
{
    const Bytes pixels = Pixels(512 * 512 * 3);
    for (auto _ : state)
    {
        Bytes out;
        // The stride is 512 * 3 = 1536, and the quality of 75 must stay equal to the one in
        // RawJpeg for the pair to compare.
        WriteJPEG(pixels.data(), 512, 512, 1536, 75, &out, AppendBytes);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WriteJPEG512);

// libjpeg-turbo's own memory destination on the same rows: the baseline of WriteJPEG.
Bytes RawJpeg(const Bytes& pixels)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The standard handler exits the process on a fatal error, so the calls below need no result
    // checks. It has to be set before jpeg_create_compress, which may already report through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and a size of zero the library allocates the output itself and enlarges
    // it as needed; the caller then has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 512;
    info.image_height = 512;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set beforehand. It also resets the quantisation tables, so
    // jpeg_set_quality has to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, FALSE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < 512)
    {
        // jpeg_write_scanlines advances next_scanline, which ends the loop and picks the row from
        // the bottom up: scanline 0 reads row 511, at byte 784896.
        JSAMPROW row = const_cast<uint8_t*>(pixels.data()) + size_t(511 - info.next_scanline) * 1536;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the last bytes and stores the final buffer and size, so neither variable is read
    // before this call.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    // The library's memory destination allocates with malloc, hence free here, once the bytes have
    // been copied out.
    std::free(buffer);
    return out;
}

void BM_RawLibjpegWrite512(benchmark::State& state)
{
    const Bytes pixels = Pixels(512 * 512 * 3);
    for (auto _ : state)
        benchmark::DoNotOptimize(RawJpeg(pixels).data());
}
BENCHMARK(BM_RawLibjpegWrite512);

void BM_JpegDecoder512(benchmark::State& state)
{
    // Encoded before timing by the same RawJpeg call as in the raw decode benchmark, so both
    // decoders read identical files.
    const Bytes file = RawJpeg(Pixels(512 * 512 * 3));
    Bytes out(512 * 512 * 3);
    for (auto _ : state)
    {
        JpegDecoder decoder;
        // The decoder and the reader are made anew in each pass, so decoding starts from the first
        // byte of the file and the decoder's set-up is timed too.
        MemoryImageReader reader{file.data(), file.size()};
        decoder.Start(&reader, MemoryImageReader::Read);
        decoder.Decode(out.data(), 1536, true, kPixelRGB24);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegDecoder512);

void BM_RawLibjpegDecode512(benchmark::State& state)
{
    const Bytes file = RawJpeg(Pixels(512 * 512 * 3));
    Bytes out(512 * 512 * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        // output_height is known once jpeg_start_decompress has run. Each read advances
        // output_scanline, and scanline 0 lands in row 511, so the image is stored bottom-up.
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = out.data() + size_t(511 - info.output_scanline) * 1536;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RawLibjpegDecode512);

// The input of both PNG decoders, written by WritePNG rather than by the raw libpng calls. It is
// made outside the timed loops.
Bytes PngFile()
{
    Bytes out;
    const Bytes pixels = Pixels(512 * 512 * 4);
    WritePNG(pixels.data(), 512, 512, 2048, 4, &out, AppendBytes);
    return out;
}

void BM_PngDecoder512(benchmark::State& state)
{
    const Bytes file = PngFile();
    Bytes out(512 * 512 * 4);
    for (auto _ : state)
    {
        PngDecoder decoder;
        MemoryImageReader reader{file.data(), file.size()};
        decoder.Start(&reader, MemoryImageReader::Read);
        decoder.Decode(out.data(), 2048, true, kPixelRGBA32);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PngDecoder512);

void BM_RawLibpngDecode512(benchmark::State& state)
{
    const Bytes file = PngFile();
    Bytes out(512 * 512 * 4);
    for (auto _ : state)
    {
        png_image image;
        // The simplified libpng API requires the struct zeroed and its version set before the
        // first call.
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, file.data(), file.size());
        // Set after the header is read, because that call stores the file's own format here. The
        // new value asks for 8-bit RGBA, 4 bytes per pixel, to fit out.
        image.format = PNG_FORMAT_RGBA;
        // A negative stride stores the rows bottom-up while the pointer still names the start of
        // the buffer. This call also frees what the begin call allocated.
        png_image_finish_read(&image, nullptr, out.data(), -2048, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_RawLibpngDecode512);

// Half floats with a fixed exponent and a varying 10-bit mantissa: 0x3000 is 0.125 and 0x33FF lies
// just below 0.25, so there are no infinities or NaNs. A row is 512 * 4 = 2048 values, and i >> 11
// adds one per row: value 2048 is 0x3001.
std::vector<uint16_t> HalfImage()
{
    std::vector<uint16_t> halves(512 * 512 * 4);
    for (size_t i = 0; i < halves.size(); ++i)
        halves[i] = uint16_t(0x3000 + ((i * 5 + (i >> 11)) & 0x3FF));
    return halves;
}

void BM_EncodeImageToEXR512(benchmark::State& state)
{
    const auto options = uint32_t(state.range(0));
    std::vector<uint16_t> halves = HalfImage();
    ImageReference image;
    // Four halves make 8 bytes per pixel, hence the stride of 512 * 8 = 4096. The view points into
    // halves, which must outlive it.
    InitImageReference(image, 512, 512, 512 * 8, kPixelRGBAHalf, halves.data());
    for (auto _ : state)
    {
        dynamic_array<uint8_t> output(kMemTempAlloc);
        EncodeImageToEXR(image, output, options);
        benchmark::DoNotOptimize(output.data());
    }
    // The chain names PIZ as the remaining case, so another option added to the argument list
    // needs its own test here or it would be labelled PIZ.
    state.SetLabel(options == 0 ? "NO" : options == kExrEncodeRLE ? "RLE" : options == kExrEncodeZIP ? "ZIP" : "PIZ");
}
BENCHMARK(BM_EncodeImageToEXR512)->Arg(0)->Arg(kExrEncodeRLE)->Arg(kExrEncodeZIP)->Arg(kExrEncodePIZ);

// zlib's compress of the same raw half bytes: the baseline of the EXR encodings.
void BM_ZlibCompressHalfImage512(benchmark::State& state)
{
    const std::vector<uint16_t> halves = HalfImage();
    // compressBound gives the worst-case output size for the 2097152 input bytes, so compress
    // cannot run out of room.
    std::vector<uint8_t> out(compressBound(uLong(halves.size() * 2)));
    for (auto _ : state)
    {
        // compress takes the buffer's capacity in length and overwrites it with the compressed
        // size, so it is set again in each pass. Otherwise the second pass would be told the
        // buffer is only as large as the first result.
        uLongf length = uLongf(out.size());
        compress(out.data(), &length, reinterpret_cast<const Bytef*>(halves.data()), uLong(halves.size() * 2));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ZlibCompressHalfImage512);
}
