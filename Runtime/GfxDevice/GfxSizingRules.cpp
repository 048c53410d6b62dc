/*
 * Turns masks and sizes into shader levels, rectangles, mip counts and formats with integer
 * arithmetic, keeping no state of its own. The shader level is a table lookup on the model index.
 * The mip and format rules also read the shared GraphicsCaps, so their answers follow its current
 * contents.
 */
#include "Runtime/GfxDevice/GfxSizingRules.h"

#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
bool Has(uint32_t value, uint32_t mask) { return (value & mask) == mask; }
}

int ShaderModelIndexForRequirements(uint32_t r)
{
    int index = -1;
    if (Has(r, 0x13DEEB))
        index = 7;
    else if (Has(r, 0x1EEB))
        index = 4;
    else if (Has(r, 0xEEB))
        index = 3;
    else if (Has(r, 0xE3))
        index = 2;
    else if (Has(r, 0x21))
        index = 1;
    else if (r & 1u)
        index = 0;

    if (index <= 3 && Has(r, 0x10CEEB))
        index = 5;
    // The exact masks above pick a base index; from here on a bit can only raise it. 0x1001 starts
    // at 0 through bit 0, then bit 0x1000 lifts it to 4, which is level 40.
    if (index < 7)
    {
        if (Has(r, 0x131EEB))
            index = 6;
        if (Has(r, 0x24000))
            index = 7;
        else
        {
            if ((r & 0x8u) && index < 2)
                index = 2;
            if ((r & 0xC00u) && index < 3)
                index = 3;
            if ((r & 0x1000u) && index < 4)
                index = 4;
            if ((r & 0x104000u) && index < 5)
                index = 5;
            if ((r & 0x20000u) && index < 6)
                index = 6;
            if ((r & 0x40000u) && index < 7)
                index = 7;
        }
    }
    // A mask that matched nothing gets 2, so 0 maps to level 30, above the 20 that bit 0 alone
    // gives.
    return index == -1 ? 2 : index;
}

int ShaderLevelForRequirements(uint32_t requirements)
{
    static const int kLevels[8] = {20, 25, 30, 35, 40, 45, 46, 50};
    return kLevels[ShaderModelIndexForRequirements(requirements)];
}

RectInt FitRectKeepingAspect(int32_t sw, int32_t sh, int32_t dw, int32_t dh)
{
    RectInt rect;
    if (sw == 0 || sh == 0)
        return rect;
    // Cross-multiplying compares the aspects without rounding. 1920x1080 into 1000x1000 takes the
    // full width, height 1000 * 1080 / 1920 = 562 and y = 219.
    if (sw * dh >= sh * dw)
    {
        rect.width = dw;
        rect.height = dw * sh / sw;
    }
    else
    {
        rect.width = dh * sw / sh;
        rect.height = dh;
    }
    rect.x = (dw - rect.width) / 2;
    rect.y = (dh - rect.height) / 2;
    return rect;
}

int ComputeMipSkip(int s, int n, int w, int h, bool giveBack)
{
    bool found = false;
    // A 64x64 texture with a request of 5 backs off to 3, where the level is 8x8. With a side
    // under 8 the loop ends at 0 and found stays false, which keeps giveBack from making the skip
    // -1.
    while (s >= 1)
    {
        if ((w >> s) >= 8 && (h >> s) >= 8)
        {
            found = true;
            break;
        }
        --s;
    }
    const int skip = (found && giveBack) ? s - 1 : s;
    int result = std::min(n - 1, skip);
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    int levelWidth = std::max(1, w >> s);
    int levelHeight = std::max(1, h >> s);
    while (result < n - 1)
    {
        if (levelWidth <= maxSize && levelHeight <= maxSize)
            break;
        levelWidth = std::max(1, levelWidth / 2);
        levelHeight = std::max(1, levelHeight / 2);
        ++result;
    }
    return result;
}

TextureFormat PickDecodedFormat(TextureFormat format)
{
    if (format == static_cast<TextureFormat>(24)
        && IsGraphicsFormatUsageSupported(GetGraphicsCaps(), static_cast<GraphicsFormat>(48), kUsageSample))
        return static_cast<TextureFormat>(17);
    return static_cast<TextureFormat>(4);
}
