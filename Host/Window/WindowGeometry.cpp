/*
 * Stateless arithmetic between window pixels and the device image: the rectangle FitImage gives is
 * what ToImage needs to turn a cursor position into a fraction of the image.
 */
#include "Host/Window/WindowGeometry.h"

#include <algorithm>
#include <cmath>

namespace host::window
{
PixelRect FitImage(int32_t windowWidth, int32_t windowHeight, int32_t imageWidth, int32_t imageHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return {};
    // Compared in 64 bits: which side bounds the image.
    const int64_t wideWindow = int64_t(windowWidth) * imageHeight;
    const int64_t wideImage = int64_t(imageWidth) * windowHeight;
    PixelRect rect;
    // A 1000 x 600 window and a 400 x 300 image compare as 300000 > 240000: height 600, width
    // 240000 / 300 = 800, x = 100.
    if (wideWindow > wideImage)
    {
        rect.height = windowHeight;
        rect.width = std::max<int32_t>(1, int32_t(wideImage / imageHeight));
    }
    else
    {
        rect.width = windowWidth;
        rect.height = std::max<int32_t>(1, int32_t(int64_t(imageHeight) * windowWidth / imageWidth));
    }
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}

WindowSize InitialWindowSize(int32_t imageWidth, int32_t imageHeight, int32_t desktopWidth, int32_t desktopHeight,
                             double scale)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return {1, 1};
    // Written as a negation so that NaN also falls to the desktop fit. A 2048 x 1536 image on a
    // 1920 x 1080 desktop gets 0.6328, bound by the height: 1296 x 972.
    if (!(scale > 0.0))
    {
        scale = 1.0;
        if (desktopWidth > 0 && desktopHeight > 0)
            scale = std::min({1.0, 0.9 * desktopWidth / imageWidth, 0.9 * desktopHeight / imageHeight});
    }
    const auto side = [scale](int32_t pixels) {
        return int32_t(std::clamp(std::lround(pixels * scale), 1L, 16384L));
    };
    return {side(imageWidth), side(imageHeight)};
}

ImagePoint ToImage(const PixelRect& image, double windowX, double windowY)
{
    // An empty rectangle, as FitImage gives for a zero size, would mean dividing by zero; the
    // answer is the top left corner instead.
    if (image.width <= 0 || image.height <= 0)
        return {};
    // Pixel centres: the window pixel under the cursor, as a fraction of the image.
    const double x = (windowX + 0.5 - image.x) / image.width;
    const double y = (windowY + 0.5 - image.y) / image.height;
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}
}
