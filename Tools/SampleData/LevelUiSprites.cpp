#include "Tools/SampleData/LevelUiSprites.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Math/Vector4.h"
#include "Tools/SampleData/LevelSprites.h"

namespace orvan::sample
{
namespace
{
// Distance from (x, y) to the segment from (ax, ay) to (bx, by).
float UiSegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}
}

std::vector<uint8_t> DrawLevelUiBox(uint8_t inside)
{
    constexpr int n = kLevelUiBoxTexels;
    std::vector<uint8_t> texels;
    texels.reserve(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            // Texels from the nearest edges: the corner texel is cut away, the outer ring and the texel inside each
            // corner draw the line, every other texel is white.
            const int ex = std::min(x, n - 1 - x), ey = std::min(y, n - 1 - y);
            const bool cut = ex == 0 && ey == 0;
            const bool line = ex == 0 || ey == 0 || (ex == 1 && ey == 1);
            const uint8_t grey = line ? kLevelUiBoxLine : inside;
            texels.insert(texels.end(), {grey, grey, grey, uint8_t(cut ? 0 : 255)});
        }
    return texels;
}

std::vector<uint8_t> DrawLevelUiCheck()
{
    constexpr int n = kLevelUiCheckTexels;
    // In units of the sprite's size from its middle, y up: a short stroke down to the elbow, a long one up to the
    // right, the long one passing close to the middle so a toggle's check covers its centre.
    constexpr float kHalfThickness = 0.14f;
    std::vector<uint8_t> texels;
    texels.reserve(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const float px = (float(x) + 0.5f) / float(n) - 0.5f, py = (float(y) + 0.5f) / float(n) - 0.5f;
            const float distance = std::min(UiSegmentDistance(px, py, -0.32f, 0.02f, -0.1f, -0.25f),
                                       UiSegmentDistance(px, py, -0.1f, -0.25f, 0.36f, 0.33f)) - kHalfThickness;
            // Edges smoothed over one texel.
            const float cover = std::clamp(0.5f - distance * float(n), 0.0f, 1.0f);
            texels.insert(texels.end(), {255, 255, 255, uint8_t(std::lround(255.0f * cover))});
        }
    return texels;
}

int32_t LevelUiBoxSprite(LevelSprites& sprites)
{
    const float b = kLevelUiBoxBorder;
    return sprites.SpriteFromTexels("UiBox", kLevelUiBoxTexels, kLevelUiBoxTexels, DrawLevelUiBox(),
        kLevelUiSpritePixelsPerUnit, Vector4f(b, b, b, b));
}

int32_t LevelUiPressedBoxSprite(LevelSprites& sprites)
{
    const float b = kLevelUiBoxBorder;
    return sprites.SpriteFromTexels("UiBoxPressed", kLevelUiBoxTexels, kLevelUiBoxTexels,
        DrawLevelUiBox(kLevelUiPressedBoxInside), kLevelUiSpritePixelsPerUnit, Vector4f(b, b, b, b));
}

int32_t LevelUiCheckSprite(LevelSprites& sprites)
{
    return sprites.SpriteFromTexels("UiCheck", kLevelUiCheckTexels, kLevelUiCheckTexels, DrawLevelUiCheck(),
        kLevelUiSpritePixelsPerUnit, Vector4f(0, 0, 0, 0));
}
}
