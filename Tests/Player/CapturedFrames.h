#pragma once
// The frames the player writes with --host-capture, read back as RGBA rows (top row first).
#include <png.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace orvan::test
{
struct CapturedFrame
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
    // Red, green and blue of a pixel.
    std::array<int, 3> At(int x, int y) const
    {
        const uint8_t* p = rgba.data() + (size_t(y) * width + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }
};

// Empty pixels when the file cannot be read.
inline CapturedFrame ReadCapturedFrame(const std::filesystem::path& path)
{
    CapturedFrame frame;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return frame;
    image.format = PNG_FORMAT_RGBA;
    frame.rgba.resize(PNG_IMAGE_SIZE(image));
    frame.width = image.width;
    frame.height = image.height;
    if (!png_image_finish_read(&image, nullptr, frame.rgba.data(), 0, nullptr))
        frame.rgba.clear();
    return frame;
}
}
