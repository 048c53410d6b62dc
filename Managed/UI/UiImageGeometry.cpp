/*
 * Computes the rectangles, borders, radial cuts and tile counts that the image graphic's meshes
 * are made from, with no access to sprites, canvases or mesh builders. The functions keep no
 * state: each takes plain values and returns new ones, except the radial cut, which edits the
 * caller's corner arrays in place. The Emit templates in the header call the border, cut and tile
 * functions and pass the resulting quads to a sink.
 */
#include "Managed/UI/UiImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Managed::OrvanEngine::UI::image_geometry {

float RoundHalfEven(float value) {
    // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4.
    // Infinities pass through unchanged.
    if (!std::isfinite(value)) return std::isnan(value) ? 0.0f : value;
    return std::nearbyint(value);
}

namespace {
// Converting a double outside the int64 range is undefined in C++, so both ends and NaN are
// handled before the cast. The lower test is strict because -2^63 itself fits.
int64_t SaturateToInt64(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9.2233720368547748e18;  // 2^63, the first double past the range
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}
}  // namespace

int64_t SaturatingCeil(double value) { return SaturateToInt64(std::ceil(value)); }
int64_t SaturatingFloor(double value) { return SaturateToInt64(std::floor(value)); }

// Only the side that is too long shrinks, and the origin moves by the pivot's share of the loss. A
// 200x100 sprite in a 100x100 rect with pivot 0.5 gives height 50 and raises the bottom edge by
// 25.
Rect PreserveAspect(Rect r, Vector2 spriteSize, Vector2 pivot) {
    const float spriteRatio = spriteSize.x / spriteSize.y;
    const float rectRatio = r.m_Width / r.m_Height;
    if (spriteRatio > rectRatio) {
        const float old = r.m_Height;
        r.m_Height = r.m_Width * (1.0f / spriteRatio);
        r.m_YMin += (old - r.m_Height) * pivot.y;
    } else {
        const float old = r.m_Width;
        r.m_Width = r.m_Height * spriteRatio;
        r.m_XMin += (old - r.m_Width) * pivot.x;
    }
    return r;
}

Vector4 DrawingDimensions(const SpriteSlices& sprite, Rect r, bool preserveAspect, Vector2 pivot) {
    const Vector4 p = sprite.padding;
    const Vector2 size = sprite.size;
    const float w = RoundHalfEven(size.x);
    const float h = RoundHalfEven(size.y);
    // Padding as fractions of the sprite. With width 64, left padding 4 and right padding 8, the
    // fractions are 0.0625 and 0.875, so a rect 128 wide starting at 0 is drawn from 8 to 112.
    const Vector4 v{p.x / w, p.y / h, (w - p.z) / w, (h - p.w) / h};
    // A zero-sized sprite has no ratio, so the aspect step is left out for it.
    if (preserveAspect && size.x * size.x + size.y * size.y > 0.0f) r = PreserveAspect(r, size, pivot);
    return Vector4{r.m_XMin + r.m_Width * v.x, r.m_YMin + r.m_Height * v.y, r.m_XMin + r.m_Width * v.z,
                   r.m_YMin + r.m_Height * v.w};
}

Vector4 AdjustedBorders(Vector4 border, Rect snapped, Rect own) {
    const float snappedSize[2] = {snapped.m_Width, snapped.m_Height};
    const float ownSize[2] = {own.m_Width, own.m_Height};
    // Axis 0 pairs left with right (indices 0 and 2), axis 1 bottom with top (1 and 3).
    for (int32_t a = 0; a < 2; ++a) {
        if (ownSize[a] != 0.0f) {
            const float ratio = snappedSize[a] / ownSize[a];
            border[a] *= ratio;
            border[a + 2] *= ratio;
        }
        const float sum = border[a] + border[a + 2];
        // Borders of 10 and 10 on a side 15 long sum to 20, so both are scaled by 0.75 to 7.5 and
        // meet without crossing.
        if (sum != 0.0f && snappedSize[a] < sum) {
            const float ratio = snappedSize[a] / sum;
            border[a] *= ratio;
            border[a + 2] *= ratio;
        }
    }
    return border;
}

namespace {
float ClampedLerp(float a, float b, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + (b - a) * t;
}

// Corner i0 stays fixed and i2 lies opposite it. The larger of cos and sin is scaled to 1, which
// pushes the cut line out to the quad's edge. On a unit quad with corner 0, no invert and an angle
// of 22.5 degrees, sin becomes 0.414, and i1 and i2 both land on the right edge at height 0.414,
// leaving a triangle above the bottom edge.
void CutQuad(Vector3 (&p)[4], float cos, float sin, bool invert, int32_t corner) {
    const int32_t i0 = corner, i1 = (corner + 1) % 4, i2 = (corner + 2) % 4, i3 = (corner + 3) % 4;
    if ((corner & 1) == 1) {
        if (sin > cos) {
            cos /= sin;
            sin = 1.0f;
            if (invert) {
                p[i1].x = ClampedLerp(p[i0].x, p[i2].x, cos);
                p[i2].x = p[i1].x;
            }
        } else if (cos > sin) {
            sin /= cos;
            cos = 1.0f;
            if (!invert) {
                p[i2].y = ClampedLerp(p[i0].y, p[i2].y, sin);
                p[i3].y = p[i2].y;
            }
        } else {
            cos = sin = 1.0f;
        }
        // Reads the axis of p[i2] that the branches above left alone, so the far corner's original
        // coordinate is still there.
        if (!invert)
            p[i3].x = ClampedLerp(p[i0].x, p[i2].x, cos);
        else
            p[i1].y = ClampedLerp(p[i0].y, p[i2].y, sin);
    } else {
        if (cos > sin) {
            sin /= cos;
            cos = 1.0f;
            if (!invert) {
                p[i1].y = ClampedLerp(p[i0].y, p[i2].y, sin);
                p[i2].y = p[i1].y;
            }
        } else if (sin > cos) {
            cos /= sin;
            sin = 1.0f;
            if (invert) {
                p[i2].x = ClampedLerp(p[i0].x, p[i2].x, cos);
                p[i3].x = p[i2].x;
            }
        } else {
            cos = sin = 1.0f;
        }
        if (invert)
            p[i3].y = ClampedLerp(p[i0].y, p[i2].y, sin);
        else
            p[i1].x = ClampedLerp(p[i0].x, p[i2].x, cos);
    }
}
}  // namespace

bool RadialCut(Vector3 (&xy)[4], Vector3 (&uv)[4], float fill, bool invert, int32_t corner) {
    // Written as a negated comparison so that NaN also draws nothing.
    if (!(fill >= 0.001f)) return false;
    // Neighbouring corners have their two edges in swapped order, so odd corners flip the
    // direction to keep the sweep turning the same way.
    if ((corner & 1) == 1) invert = !invert;
    if (!invert && fill > 0.999f) return true;
    float f = fill > 1.0f ? 1.0f : fill;
    if (invert) f = 1.0f - f;
    // The fill is a share of the quarter turn, not of the area: 0.5 gives 45 degrees.
    const float angle = f * 1.5707964f;
    const float cos = std::cos(angle);
    const float sin = std::sin(angle);
    CutQuad(xy, cos, sin, invert, corner);
    CutQuad(uv, cos, sin, invert, corner);
    return true;
}

RepeatTiles PlanRepeatTiles(float regionWidth, float regionHeight, float tileWidth, float tileHeight, bool hasBorder,
                            bool fillCentre) {
    RepeatTiles plan;
    plan.tileWidth = tileWidth;
    plan.tileHeight = tileHeight;
    if (!fillCentre && !hasBorder) return plan;
    const double w = regionWidth, h = regionHeight;
    const double columns = w / tileWidth, rows = h / tileHeight;
    // An empty or non-finite region, or tiles that give no finite count, has nothing to tile.
    if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(columns) || !std::isfinite(rows) || !(columns > 0.0) ||
        !(rows > 0.0))
        return plan;
    // Rounded up, so 2.5 tiles count as 3 and EmitRepeat cuts the last one at the region's edge.
    int64_t nW = SaturatingCeil(columns);
    int64_t nH = SaturatingCeil(rows);
    // The products below are formed in double, where large counts cannot overflow as they could in
    // int64.
    const double dW = static_cast<double>(nW), dH = static_cast<double>(nH);
    double targetW = 0.0, targetH = 0.0;
    if (fillCentre) {
        // Four vertices a tile, with a border adding one ring of quads around the grid: 10 by 5
        // tiles give 200 vertices without a border and 12 * 7 * 4 = 336 with one.
        const double vertices = (hasBorder ? (dW + 2.0) * (dH + 2.0) : dW * dH) * 4.0;
        if (vertices <= kMaxRepeatVertices) {
            plan.columns = nW;
            plan.rows = nH;
            return plan;
        }
        const double ratio = hasBorder ? (dW + 2.0) / (dH + 2.0) : dW / dH;
        targetW = std::sqrt(16250.0 / ratio);
        targetH = targetW * ratio;
        if (hasBorder) {
            targetW -= 2.0;
            targetH -= 2.0;
        }
    } else {
        // Without the centre, two rows and two columns of edge quads and four corners remain: 10
        // by 5 tiles give 17 * 2 * 4 = 136 vertices.
        const double vertices = (dW + dH + 2.0) * 2.0 * 4.0;
        if (vertices <= kMaxRepeatVertices) {
            plan.columns = nW;
            plan.rows = nH;
            return plan;
        }
        const double ratio = dW / dH;
        targetW = 16246.0 / (2.0 * (1.0 + ratio));
        targetH = targetW * ratio;
    }
    plan.capped = true;
    // At least one tile each way, so the enlarged tiles stay finite.
    plan.columns = std::max<int64_t>(1, SaturatingFloor(targetW));
    plan.rows = std::max<int64_t>(1, SaturatingFloor(targetH));
    // The tile size is worked out again from the final count, so that whole tiles span the region.
    plan.tileWidth = static_cast<float>(w / static_cast<double>(plan.columns));
    plan.tileHeight = static_cast<float>(h / static_cast<double>(plan.rows));
    return plan;
}

}  // namespace Managed::OrvanEngine::UI::image_geometry
