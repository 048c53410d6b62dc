#pragma once
// The frames the player writes with --host-capture, read back as RGBA rows (top row first), with a
// pixel's colour as three ints.
#include <array>
#include <filesystem>

#include "Tests/Player/RgbaFrames.h"

namespace orvan::test
{
struct CapturedFrame : RgbaFrame
{
    // Red, green and blue of a pixel.
    std::array<int, 3> At(int x, int y) const
    {
        const uint8_t* p = RgbaFrame::At(uint32_t(x), uint32_t(y));
        return {p[0], p[1], p[2]};
    }
};

// Empty pixels when the file cannot be read.
inline CapturedFrame ReadCapturedFrame(const std::filesystem::path& path) { return CapturedFrame{ReadRgbaFrame(path)}; }
}
