#include "Host/QuartzCore/GlesLayer.h"

#include <cmath>

namespace host::quartzcore
{
namespace
{
// Pixel counts beyond any screen are refused rather than converted out of range.
constexpr double kMaxPixels = 32768.0;

int32_t ToPixels(double points, double scale)
{
    double pixels = std::round(points * scale);
    if (!(pixels > 0.0) || pixels > kMaxPixels)
        return 0;
    return int32_t(pixels);
}
}

PixelSize GlesLayer::DrawableSize() const
{
    return {ToPixels(Bounds().Width(), ContentsScale()), ToPixels(Bounds().Height(), ContentsScale())};
}
}
