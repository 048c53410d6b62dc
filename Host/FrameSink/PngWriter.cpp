#include "Host/FrameSink/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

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
    // has no alpha channel and every viewer shows the frame as the screen would.
    std::vector<uint8_t> rgb(bytes / 4 * 3);
    for (size_t source = 0, target = 0; source < bytes; source += 4, target += 3)
        std::copy_n(frame.pixels.data() + source, 3, rgb.data() + target);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(frame.width);
    image.height = png_uint_32(frame.height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride reads the rows bottom-up, which turns the GL image the right way up.
    const png_int_32 stride = -png_int_32(frame.width) * 3;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), stride, nullptr))
    {
        foundation::Log("Can't write %s: %s", path.c_str(), image.message);
        png_image_free(&image);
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
