#include "Host/FrameSink/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "Host/Foundation/Log.h"

namespace host::framesink
{
std::string FrameFileName(int screen, uint64_t tick)
{
    char name[64];
    if (screen == 0)
        std::snprintf(name, sizeof(name), "frame-%06llu.png", static_cast<unsigned long long>(tick));
    else
        std::snprintf(name, sizeof(name), "frame-%06llu-display%d.png", static_cast<unsigned long long>(tick), screen);
    return name;
}

namespace
{
void ThrowPngError(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// A capture is written while frames run, so it is written fast: zlib's fastest level and the cheap
// "up" filter, which keeps flat and repeated rows small. Any libpng error comes back here by longjmp
// before anything with a destructor is made.
bool WriteRgbaRowsAsRgb(const std::filesystem::path& path, int width, int height, std::vector<png_bytep>& rows,
                        std::string& failure)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        failure = std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, ThrowPngError, IgnorePngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        failure = "out of memory";
        return false;
    }
    bool written = false;
    if (setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        // The rows are the surface's RGBA: libpng drops the fourth byte of each pixel as it writes the row.
        png_set_filler(png, 0, PNG_FILLER_AFTER);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0 && written)
    {
        failure = std::strerror(errno);
        written = false;
    }
    return written;
}
}

bool WritePng(const std::filesystem::path& path, const Frame& frame)
{
    const size_t bytes = Rgba8ByteCount(frame.width, frame.height);
    if (bytes == 0 || frame.pixels.size() < bytes)
    {
        foundation::Log("Can't write %s: the frame is %dx%d with %zu bytes of pixels", path.c_str(), frame.width,
                        frame.height, frame.pixels.size());
        return false;
    }
    // A screen shows colour only: what the surface holds in alpha does not show through, so the file
    // has no alpha channel and every viewer shows the frame as the screen would. libpng only reads
    // the rows (it transforms a copy of each), so they point into the frame itself, bottom-up, which
    // turns the GL image the right way up.
    std::vector<png_bytep> rows(size_t(frame.height));
    const size_t rowBytes = size_t(frame.width) * 4;
    uint8_t* pixels = const_cast<uint8_t*>(frame.pixels.data());
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = pixels + (rows.size() - 1 - row) * rowBytes;
    std::string failure;
    if (!WriteRgbaRowsAsRgb(path, frame.width, frame.height, rows, failure))
    {
        foundation::Log("Can't write %s: %s", path.c_str(), failure.c_str());
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

PngWriter::PngWriter(std::filesystem::path folder, CaptureSelection selection, std::optional<uint64_t> lastTick)
    : m_Folder(std::move(folder)), m_Selection(selection), m_LastTick(lastTick)
{
}

bool PngWriter::WantsFrame(int, uint64_t tick) const
{
    if (m_Selection.GetKind() == CaptureSelection::Kind::Last && !m_LastTick)
        return true;
    return m_Selection.Selects(tick, m_LastTick);
}

void PngWriter::Receive(const Frame& frame)
{
    if (m_Selection.GetKind() == CaptureSelection::Kind::Last && !m_LastTick)
    {
        auto it = std::find_if(m_Latest.begin(), m_Latest.end(),
                               [&](const Kept& k) { return k.frame.screen == frame.screen; });
        if (it == m_Latest.end())
            it = m_Latest.insert(m_Latest.end(), Kept{});
        it->pixels.assign(frame.pixels.begin(), frame.pixels.end());
        it->frame = frame;
        it->frame.pixels = it->pixels;
        return;
    }
    if (!WritePng(m_Folder / FrameFileName(frame.screen, frame.tick), frame))
        ++m_Failed;
}

void PngWriter::Finish()
{
    for (const Kept& kept : m_Latest)
        if (!WritePng(m_Folder / FrameFileName(kept.frame.screen, kept.frame.tick), kept.frame))
            ++m_Failed;
    m_Latest.clear();
}
}
