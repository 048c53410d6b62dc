#pragma once
// Where the device's screen image sits in the desktop window: the image keeps its aspect and is
// centred, with bars on the sides that are too long. The image's own pixels never change size.
#include <cstdint>

namespace host::window
{
struct PixelRect
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The largest rectangle of the image's aspect centred in a window of that size; empty when either is.
PixelRect FitImage(int32_t windowWidth, int32_t windowHeight, int32_t imageWidth, int32_t imageHeight);

struct WindowSize
{
    int32_t width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The window's first size for an image of that size: `scale` window pixels per image pixel when
// given (> 0), else the largest size up to the image's own that fits nine tenths of the desktop.
// Never smaller than one pixel a side.
WindowSize InitialWindowSize(int32_t imageWidth, int32_t imageHeight, int32_t desktopWidth, int32_t desktopHeight,
                             double scale);

// A window position in the image, from 0 to 1 across it (kept inside, so a drag that leaves the
// image holds on to its edge).
struct ImagePoint
{
    double x = 0.0, y = 0.0;
};
ImagePoint ToImage(const PixelRect& image, double windowX, double windowY);
}
