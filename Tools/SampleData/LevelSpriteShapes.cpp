/*
 * Turns a look into RGBA texels by measuring distances instead of filling areas. DrawLevelShape
 * walks the texel grid and hands each centre to ShadeTexel, which asks ShapeDistance how far the
 * point is from the outer edge, picks rim, fill, ring or mark colours from that, and last scales
 * the alpha by the edge's coverage. Distances stay in world units until Coverage scales them to
 * texels. No state is kept between calls, so equal looks give equal bytes.
 */
#include "Tools/SampleData/LevelSpriteShapes.h"

#include <algorithm>
#include <cmath>

namespace orvan::sample
{
namespace
{
// A position in world units from the sprite's middle, with y up, not a texel index.
struct TexelPoint
{
    float x, y;
};

float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

// Signed distances in world units: negative inside, positive outside.
float BoxDistance(TexelPoint p, float halfWidth, float halfHeight, float radius)
{
    // Measures to a box shrunk by radius, then takes radius off again, which rounds the corners.
    // Outside, the positive parts give the distance; inside, they clip to zero and the nearer
    // side's negative value counts. The radius must not exceed either half size.
    const float qx = std::fabs(p.x) - halfWidth + radius;
    const float qy = std::fabs(p.y) - halfHeight + radius;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float DiscDistance(TexelPoint p, float radius)
{
    return Length(p.x, p.y) - radius;
}

// A triangle pointing right, its back edge at x = back, its tip at x = tip, half as high as spread.
float TriangleDistance(TexelPoint p, float back, float tip, float spread)
{
    const float length = Length(tip - back, spread);
    // (nx, ny) is the unit normal of the upper slanted edge, and the lower edge mirrors it in y.
    // Both edges pass through the tip and meet the back edge at y = spread and -spread. The
    // largest of the three edge distances is negative only inside all three.
    const float nx = spread / length, ny = (tip - back) / length;
    const float upper = (p.x - tip) * nx + p.y * ny;
    const float lower = (p.x - tip) * nx - p.y * ny;
    return std::max({back - p.x, upper, lower});
}

// A seven-segment digit filling most of a width by height tile.
float DigitDistance(int digit, TexelPoint p, float width, float height)
{
    // Segments a to g: top, upper right, lower right, bottom, lower left, upper left, middle.
    static constexpr uint8_t kLit[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // w and h span the segments' centre lines and t is their thickness. A 0.4 by 0.56 tile gives w
    // = 0.22, h = 0.392 and t = 0.08.
    const float w = 0.55f * width, h = 0.7f * height, t = 0.2f * std::min(width, height);
    const TexelPoint centres[7] = {{0, h / 2}, {w / 2, h / 4}, {w / 2, -h / 4}, {0, -h / 2}, {-w / 2, -h / 4}, {-w / 2, h / 4}, {0, 0}};
    float distance = 1e9f;
    for (int segment = 0; segment < 7; ++segment)
    {
        // Bit n of the digit's entry lights centres[n], so the two tables must keep the same
        // order. The digit must be 0 to 9, as nothing here checks it.
        if ((kLit[digit] & (1u << segment)) == 0)
            continue;
        const bool across = segment == 0 || segment == 3 || segment == 6;
        const TexelPoint q{p.x - centres[segment].x, p.y - centres[segment].y};
        // Each bar is longer than its span by t / 2 at both ends, so neighbouring bars overlap at
        // the corners and leave no notch.
        distance = std::min(distance, across ? BoxDistance(q, w / 2 + t / 2, t / 2, 0.0f) : BoxDistance(q, t / 2, h / 4 + t / 2, 0.0f));
    }
    return distance;
}

float MarkDistance(ButtonMark mark, TexelPoint p, float size)
{
    switch (mark)
    {
    case ButtonMark::Cross:
    {
        // Turns the point by 45 degrees each way, so two upright boxes serve as the cross's
        // diagonal arms.
        const float c = std::sqrt(0.5f);
        const TexelPoint a{(p.x + p.y) * c, (p.y - p.x) * c};
        const TexelPoint b{(p.x - p.y) * c, (p.x + p.y) * c};
        return std::min(BoxDistance(a, 0.28f * size, 0.06f * size, 0.0f), BoxDistance(b, 0.28f * size, 0.06f * size, 0.0f));
    }
    case ButtonMark::Bars1:
    case ButtonMark::Bars2:
    case ButtonMark::Bars4:
    case ButtonMark::Bars6:
    {
        const int count = mark == ButtonMark::Bars1 ? 1 : mark == ButtonMark::Bars2 ? 2 : mark == ButtonMark::Bars4 ? 4 : 6;
        // Bars share the span evenly and narrow when crowded. At size 1, two bars keep the half
        // width 0.05, while six get 0.03, which leaves gaps of 0.04 at a pitch of 0.1.
        const float span = 0.6f * size, halfWidth = std::min(0.05f * size, 0.3f * span / float(count));
        float distance = 1e9f;
        for (int i = 0; i < count; ++i)
        {
            const float centre = -span / 2.0f + (float(i) + 0.5f) * span / float(count);
            distance = std::min(distance, BoxDistance({p.x - centre, p.y}, halfWidth, 0.25f * size, 0.0f));
        }
        return distance;
    }
    // The distance to a circle line, thickened by 0.05 each way: at size 1 the ring runs from
    // radius 0.17 to 0.27.
    case ButtonMark::Ring: return std::fabs(DiscDistance(p, 0.22f * size)) - 0.05f * size;
    case ButtonMark::Dot: return DiscDistance(p, 0.15f * size);
    case ButtonMark::Triangle: return TriangleDistance(p, -0.15f * size, 0.25f * size, 0.22f * size);
    case ButtonMark::TwoTriangles:
        return std::min(TriangleDistance({p.x + 0.12f * size, p.y}, -0.12f * size, 0.1f * size, 0.18f * size),
            TriangleDistance({p.x - 0.12f * size, p.y}, -0.12f * size, 0.1f * size, 0.18f * size));
    case ButtonMark::Digit0:
    case ButtonMark::Digit1:
    case ButtonMark::Digit2:
    case ButtonMark::Digit3:
    case ButtonMark::Digit4:
    case ButtonMark::Digit5:
    case ButtonMark::Digit6:
    case ButtonMark::Digit7:
    case ButtonMark::Digit8:
    case ButtonMark::Digit9:
    case ButtonMark::None: break;
    }
    // Far outside everything, so Coverage gives 0 and no mark is drawn. Digits end here too,
    // because ShadeTexel sends them to DigitDistance.
    return 1e9f;
}

bool IsDigit(ButtonMark mark)
{
    // Relies on the ten digits being consecutive in ButtonMark.
    return mark >= ButtonMark::Digit0 && mark <= ButtonMark::Digit9;
}

// How much of a texel a shape of that distance covers, over one texel of edge.
float Coverage(float distance)
{
    return std::clamp(0.5f - distance * float(kLevelSpritePixelsPerUnit), 0.0f, 1.0f);
}

Rgba Darker(Rgba colour)
{
    return {uint8_t(colour.r * 11 / 20), uint8_t(colour.g * 11 / 20), uint8_t(colour.b * 11 / 20), colour.a};
}

Rgba Mix(Rgba under, Rgba over, float amount)
{
    // Works in floats because the difference of two channels may be negative. The amount must be 0
    // to 1, as Coverage returns, or the result may not fit a byte.
    auto mix = [amount](uint8_t a, uint8_t b) { return uint8_t(std::lround(float(a) + (float(b) - float(a)) * amount)); };
    return {mix(under.r, over.r), mix(under.g, over.g), mix(under.b, over.b), mix(under.a, over.a)};
}

constexpr float kRim = 0.07f;
constexpr Rgba kLight{245, 245, 240, 255};

// The outer shape's distance for a look.
float ShapeDistance(const LevelSpriteLook& look, TexelPoint p)
{
    const float hw = look.width / 2.0f, hh = look.height / 2.0f;
    switch (look.shape)
    {
    case LevelShape::Disc:
    case LevelShape::RingOutline:
    case LevelShape::Target: return DiscDistance(p, std::min(hw, hh));
    case LevelShape::LShape:
        // The union of the lower half at full width and the left half at full height; the nearer
        // box wins.
        return std::min(BoxDistance({p.x, p.y + hh / 2.0f}, hw, hh / 2.0f, 0.05f),
            BoxDistance({p.x + hw / 2.0f, p.y}, hw / 2.0f, hh, 0.05f));
    case LevelShape::Button: return BoxDistance(p, hw, hh, 0.15f * std::min(look.width, look.height));
    // The radius shrinks with thin boxes: a side of 0.2 gets 0.04 instead of 0.1.
    case LevelShape::Box:
    case LevelShape::Outline: return BoxDistance(p, hw, hh, std::min(0.1f, 0.2f * std::min(look.width, look.height)));
    }
    return 1e9f;
}

Rgba ShadeTexel(const LevelSpriteLook& look, TexelPoint p)
{
    const float distance = ShapeDistance(look, p);
    Rgba colour;
    switch (look.shape)
    {
    case LevelShape::Outline:
    case LevelShape::RingOutline:
    {
        Rgba inside = look.fill;
        inside.a = 60;
        // Coverage is negated here: the amount is 1 within kRim of the edge, giving the full fill,
        // and falls to 0 deeper in, giving the faint one.
        colour = Mix(inside, look.fill, Coverage(-distance - kRim));
        break;
    }
    case LevelShape::Target:
    {
        // Rings of the fill and light, the centre filled.
        const float radius = std::min(look.width, look.height) / 2.0f;
        // Four bands of equal width, even ones filled. With radius 0.5, a point 0.2 from the
        // middle gives 1.6, band 1, light. Bands past 3 lie outside the disc and end up
        // transparent.
        const int band = int(Length(p.x, p.y) / radius * 4.0f);
        colour = band % 2 == 0 ? look.fill : kLight;
        colour = Mix(Darker(look.fill), colour, Coverage(distance + kRim));
        break;
    }
    default:
        // Full fill deeper than kRim, the darker colour nearer the edge.
        colour = Mix(Darker(look.fill), look.fill, Coverage(distance + kRim));
        if (look.shape == LevelShape::Button)
        {
            const float mark = IsDigit(look.mark) ? DigitDistance(int(look.mark) - int(ButtonMark::Digit0), p, look.width, look.height)
                                                  : MarkDistance(look.mark, p, std::min(look.width, look.height));
            colour = Mix(colour, kLight, Coverage(mark));
        }
        break;
    }
    // Only alpha fades. The colour channels keep the rim's colour outside the edge, so filtering
    // between texels brings in no foreign colour.
    colour.a = uint8_t(std::lround(float(colour.a) * Coverage(distance)));
    return colour;
}
}

int LevelShapeTexelsWide(const LevelSpriteLook& look)
{
    // Rounds to whole texels, so 0.85 units become 27, and never returns an empty size.
    return std::max(1, int(std::lround(look.width * float(kLevelSpritePixelsPerUnit))));
}

int LevelShapeTexelsHigh(const LevelSpriteLook& look)
{
    return std::max(1, int(std::lround(look.height * float(kLevelSpritePixelsPerUnit))));
}

std::vector<uint8_t> DrawLevelShape(const LevelSpriteLook& look)
{
    const int wide = LevelShapeTexelsWide(look), high = LevelShapeTexelsHigh(look);
    const float unit = 1.0f / float(kLevelSpritePixelsPerUnit);
    std::vector<uint8_t> texels;
    texels.reserve(size_t(wide) * size_t(high) * 4);
    for (int y = 0; y < high; ++y)
        for (int x = 0; x < wide; ++x)
        {
            // The texel's centre, from the sprite's middle.
            const TexelPoint p{(float(x) + 0.5f) * unit - float(wide) * unit / 2.0f, (float(y) + 0.5f) * unit - float(high) * unit / 2.0f};
            const Rgba colour = ShadeTexel(look, p);
            texels.insert(texels.end(), {colour.r, colour.g, colour.b, colour.a});
        }
    return texels;
}

Rgba LevelButtonMarkColour()
{
    return kLight;
}
}
