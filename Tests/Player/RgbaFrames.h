#pragma once
// A captured frame read back from its PNG file as RGBA rows, top-down, and the file name the player gives it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>

namespace orvan::test
{
struct RgbaFrame
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    const uint8_t* At(uint32_t x, uint32_t y) const { return rgba.data() + (size_t(y) * width + x) * 4; }
};

// Empty when the file cannot be read.
inline RgbaFrame ReadRgbaFrame(const std::filesystem::path& path)
{
    RgbaFrame frame;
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

// The name of the player's capture of the frame.
inline std::string CapturedFrameName(int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "frame-%06d.png", frame);
    return name;
}
}
