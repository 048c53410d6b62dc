#pragma once
// A captured frame read back from its PNG file as RGBA rows, top-down, and the file name the player gives it.
#include <algorithm>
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

// Where a colour is drawn: the bounds of its pixels (first and last column and row), or all -1 when it is not.
struct ColourBounds
{
    int left = -1, right = -1, top = -1, bottom = -1;
};

inline ColourBounds BoundsOf(const RgbaFrame& frame, const uint8_t colour[4])
{
    ColourBounds bounds;
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
        {
            const uint8_t* p = frame.At(x, y);
            if (p[0] != colour[0] || p[1] != colour[1] || p[2] != colour[2])
                continue;
            if (bounds.left < 0)
                bounds = {int(x), int(x), int(y), int(y)};
            bounds.left = std::min(bounds.left, int(x));
            bounds.right = std::max(bounds.right, int(x));
            bounds.bottom = int(y);
        }
    return bounds;
}
}
