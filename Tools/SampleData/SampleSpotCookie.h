#pragma once
// The built-in default spot cookie "Soft.psd" (10001): a 32 x 32 Alpha8 disc that fades from full
// at its centre to nothing at its rim, bilinear and clamped, its border texels empty so that
// nothing lights outside the cone.
#include <cstdint>
#include <vector>

class Texture2D;

namespace orvan::sample
{
class SampleFileBuilder;

inline constexpr int64_t kSoftSpotCookieLocalID = 10001;
inline constexpr int32_t kSoftSpotCookieSize = 32;

// The cookie's texels, row 0 first, one byte each.
std::vector<uint8_t> SoftSpotCookieTexels();
bool FillSoftSpotCookie(Texture2D& texture);
bool AddSoftSpotCookie(SampleFileBuilder& resources);
}
