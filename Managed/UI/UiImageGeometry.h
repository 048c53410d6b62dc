// The image graphic's layouts as plain geometry: each emits rectangles (position and uv corners, relative to what
// the caller gives) so the drawing and its tests share one path.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializationTypes.h"

namespace Managed::OrvanEngine::UI::image_geometry {

// What a layout needs of the sprite, in sprite pixels (border, padding, size) and texture coordinates (uvs).
struct SpriteSlices {
    Vector4 outer{};    // x min, y min, x max, y max
    Vector4 inner{};
    Vector4 padding{};  // left, bottom, right, top
    Vector4 border{};
    Vector2 size{};     // the sprite rect's width and height
};

// Mid-way values go to the even neighbour; NaN becomes 0 and huge values saturate.
float RoundHalfEven(float value);
int64_t SaturatingCeil(double value);
int64_t SaturatingFloor(double value);

// Shrinks r towards the sprite's aspect, keeping the rect transform's pivot in place.
Rect PreserveAspect(Rect r, Vector2 spriteSize, Vector2 pivot);
// Left, bottom, right, top of the area the sprite covers inside r once its padding is left out.
Vector4 DrawingDimensions(const SpriteSlices& sprite, Rect r, bool preserveAspect, Vector2 pivot);
// Borders in canvas units scaled to the snapped rect, then shrunk in proportion where they would overlap.
Vector4 AdjustedBorders(Vector4 border, Rect snapped, Rect own);

// Cuts a quad (and its uvs) to the part swept from the corner's edge; false when nothing of it is drawn.
bool RadialCut(Vector3 (&xy)[4], Vector3 (&uv)[4], float fill, bool invert, int32_t corner);

struct RepeatTiles {
    int64_t columns = 0;
    int64_t rows = 0;
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    bool capped = false;  // the tiles were enlarged to keep the mesh under the vertex limit
};
constexpr double kMaxRepeatVertices = 65000.0;
// Tile counts over a region of the given size; an empty or non-finite region has no tiles.
RepeatTiles PlanRepeatTiles(float regionWidth, float regionHeight, float tileWidth, float tileHeight, bool hasBorder,
                            bool fillCentre);

struct QuadCorners {
    Vector2 posMin, posMax, uvMin, uvMax;
};

// Nine rectangles (or eight without the centre); positions relative to snapped's origin are offset by it.
template<class Sink>
void EmitNineSlice(const SpriteSlices& s, Rect snapped, Rect own, float pixelsPerUnit, bool fillCentre, Sink&& sink) {
    const Vector4 ab = AdjustedBorders(s.border / pixelsPerUnit, snapped, own);
    const Vector4 p = s.padding / pixelsPerUnit;
    const float vx[4] = {p.x + snapped.m_XMin, ab.x + snapped.m_XMin, snapped.m_Width - ab.z + snapped.m_XMin,
                         snapped.m_Width - p.z + snapped.m_XMin};
    const float vy[4] = {p.y + snapped.m_YMin, ab.y + snapped.m_YMin, snapped.m_Height - ab.w + snapped.m_YMin,
                         snapped.m_Height - p.w + snapped.m_YMin};
    const float ux[4] = {s.outer.x, s.inner.x, s.inner.z, s.outer.z};
    const float uy[4] = {s.outer.y, s.inner.y, s.inner.w, s.outer.w};
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y) {
            if (!fillCentre && x == 1 && y == 1) continue;
            sink(QuadCorners{{vx[x], vy[y]}, {vx[x + 1], vy[y + 1]}, {ux[x], uy[y]}, {ux[x + 1], uy[y + 1]}});
        }
}

struct RepeatInput {
    SpriteSlices sprite;
    Rect snapped{};
    Rect own{};
    float pixelsPerUnit = 1.0f;
    bool hasBorder = false;
    bool textureRepeats = false;  // no border, not packed, and a repeating texture
    bool fillCentre = true;
};

// Returns whether the tiles were capped (the caller logs it).
template<class Sink>
bool EmitRepeat(const RepeatInput& in, Sink&& sink) {
    const SpriteSlices& s = in.sprite;
    const Rect& r = in.snapped;
    float tileW = (s.size.x - s.border.x - s.border.z) / in.pixelsPerUnit;
    float tileH = (s.size.y - s.border.y - s.border.w) / in.pixelsPerUnit;
    const Vector4 b = AdjustedBorders(s.border / in.pixelsPerUnit, r, in.own);
    const Vector2 uvMin{s.inner.x, s.inner.y};
    const Vector2 uvMax{s.inner.z, s.inner.w};
    const float xMin = b.x, xMax = r.m_Width - b.z, yMin = b.y, yMax = r.m_Height - b.w;
    if (tileW <= 0.0f) tileW = xMax - xMin;
    if (tileH <= 0.0f) tileH = yMax - yMin;
    const Vector2 at{r.m_XMin, r.m_YMin};
    auto quad = [&](float x1, float y1, float x2, float y2, Vector2 u1, Vector2 u2) {
        sink(QuadCorners{{x1 + at.x, y1 + at.y}, {x2 + at.x, y2 + at.y}, u1, u2});
    };
    if (in.textureRepeats) {
        if (in.fillCentre) {
            const Vector2 scale{(xMax - xMin) / tileW, (yMax - yMin) / tileH};
            quad(xMin, yMin, xMax, yMax, {uvMin.x * scale.x, uvMin.y * scale.y}, {uvMax.x * scale.x, uvMax.y * scale.y});
        }
        return false;
    }
    const RepeatTiles plan = PlanRepeatTiles(xMax - xMin, yMax - yMin, tileW, tileH, in.hasBorder, in.fillCentre);
    tileW = plan.tileWidth;
    tileH = plan.tileHeight;
    // Row j's span and the v its last, cut row reaches.
    auto rowSpan = [&](int64_t j, float& y1, float& y2, float& clippedV) {
        y1 = yMin + static_cast<float>(j) * tileH;
        y2 = yMin + static_cast<float>(j + 1) * tileH;
        clippedV = uvMax.y;
        if (y2 > yMax) {
            clippedV = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
            y2 = yMax;
        }
    };
    auto columnSpan = [&](int64_t i, float& x1, float& x2, float& clippedU) {
        x1 = xMin + static_cast<float>(i) * tileW;
        x2 = xMin + static_cast<float>(i + 1) * tileW;
        clippedU = uvMax.x;
        if (x2 > xMax) {
            clippedU = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
            x2 = xMax;
        }
    };
    float x1, x2, y1, y2, cu, cv;
    if (in.fillCentre)
        for (int64_t j = 0; j < plan.rows; ++j) {
            rowSpan(j, y1, y2, cv);
            for (int64_t i = 0; i < plan.columns; ++i) {
                columnSpan(i, x1, x2, cu);
                quad(x1, y1, x2, y2, uvMin, {cu, cv});
            }
        }
    if (in.hasBorder) {
        for (int64_t j = 0; j < plan.rows; ++j) {
            rowSpan(j, y1, y2, cv);
            quad(0.0f, y1, xMin, y2, {s.outer.x, uvMin.y}, {uvMin.x, cv});
            quad(xMax, y1, r.m_Width, y2, {uvMax.x, uvMin.y}, {s.outer.z, cv});
        }
        for (int64_t i = 0; i < plan.columns; ++i) {
            columnSpan(i, x1, x2, cu);
            quad(x1, 0.0f, x2, yMin, {uvMin.x, s.outer.y}, {cu, uvMin.y});
            quad(x1, yMax, x2, r.m_Height, {uvMin.x, uvMax.y}, {cu, s.outer.w});
        }
        quad(0.0f, 0.0f, xMin, yMin, {s.outer.x, s.outer.y}, {uvMin.x, uvMin.y});
        quad(xMax, 0.0f, r.m_Width, yMin, {uvMax.x, s.outer.y}, {s.outer.z, uvMin.y});
        quad(0.0f, yMax, xMin, r.m_Height, {s.outer.x, uvMax.y}, {uvMin.x, s.outer.w});
        quad(xMax, yMax, r.m_Width, r.m_Height, {uvMax.x, uvMax.y}, {s.outer.z, s.outer.w});
    }
    return plan.capped;
}

enum class ProgressShapeKind : int32_t { Horizontal = 0, Vertical = 1, Arc90 = 2, Arc180 = 3, Arc360 = 4 };

struct ProgressInput {
    Vector4 dims{};    // drawing dimensions: left, bottom, right, top
    Vector4 outer{};   // outer uv
    int32_t shape = 4;
    float amount = 1.0f;
    bool clockwise = true;
    int32_t origin = 0;
};

// Emits each drawn piece as four positions and four uvs in quad order.
template<class Sink>
void EmitProgress(const ProgressInput& in, Sink&& sink) {
    if (!(in.amount >= 0.001f)) return;
    Vector4 v = in.dims;
    float tx0 = in.outer.x, ty0 = in.outer.y, tx1 = in.outer.z, ty1 = in.outer.w;
    const float amount = in.amount;
    const auto shape = static_cast<ProgressShapeKind>(in.shape);
    if (shape == ProgressShapeKind::Horizontal) {
        const float fill = (tx1 - tx0) * amount;
        if (in.origin == 1) {
            v.x = v.z - (v.z - v.x) * amount;
            tx0 = tx1 - fill;
        } else {
            v.z = v.x + (v.z - v.x) * amount;
            tx1 = tx0 + fill;
        }
    } else if (shape == ProgressShapeKind::Vertical) {
        const float fill = (ty1 - ty0) * amount;
        if (in.origin == 1) {
            v.y = v.w - (v.w - v.y) * amount;
            ty0 = ty1 - fill;
        } else {
            v.w = v.y + (v.w - v.y) * amount;
            ty1 = ty0 + fill;
        }
    }
    Vector3 xy[4] = {{v.x, v.y, 0.0f}, {v.x, v.w, 0.0f}, {v.z, v.w, 0.0f}, {v.z, v.y, 0.0f}};
    Vector3 uv[4] = {{tx0, ty0, 0.0f}, {tx0, ty1, 0.0f}, {tx1, ty1, 0.0f}, {tx1, ty0, 0.0f}};
    if (amount >= 1.0f || shape == ProgressShapeKind::Horizontal || shape == ProgressShapeKind::Vertical) {
        sink(xy, uv);
        return;
    }
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    auto clamp01 = [](float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); };
    auto subRect = [&](float fx0, float fx1, float fy0, float fy1) {
        const float x0 = lerp(v.x, v.z, fx0), x1 = lerp(v.x, v.z, fx1);
        const float y0 = lerp(v.y, v.w, fy0), y1 = lerp(v.y, v.w, fy1);
        const float u0 = lerp(tx0, tx1, fx0), u1 = lerp(tx0, tx1, fx1);
        const float w0 = lerp(ty0, ty1, fy0), w1 = lerp(ty0, ty1, fy1);
        xy[0] = {x0, y0, 0.0f}; xy[1] = {x0, y1, 0.0f}; xy[2] = {x1, y1, 0.0f}; xy[3] = {x1, y0, 0.0f};
        uv[0] = {u0, w0, 0.0f}; uv[1] = {u0, w1, 0.0f}; uv[2] = {u1, w1, 0.0f}; uv[3] = {u1, w0, 0.0f};
    };
    if (shape == ProgressShapeKind::Arc90) {
        if (RadialCut(xy, uv, amount, in.clockwise, in.origin)) sink(xy, uv);
    } else if (shape == ProgressShapeKind::Arc180) {
        for (int32_t side = 0; side < 2; ++side) {
            const int32_t even = in.origin > 1 ? 1 : 0;
            float fx0, fx1, fy0, fy1;
            if (in.origin == 0 || in.origin == 2) {
                fy0 = 0.0f; fy1 = 1.0f;
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            } else {
                fx0 = 0.0f; fx1 = 1.0f;
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            subRect(fx0, fx1, fy0, fy1);
            const float value = in.clockwise ? amount * 2.0f - side : amount * 2.0f - (1 - side);
            if (RadialCut(xy, uv, clamp01(value), in.clockwise, (side + in.origin + 3) % 4)) sink(xy, uv);
        }
    } else if (shape == ProgressShapeKind::Arc360) {
        for (int32_t c = 0; c < 4; ++c) {
            const bool left = c < 2;
            const bool low = c == 0 || c == 3;
            subRect(left ? 0.0f : 0.5f, left ? 0.5f : 1.0f, low ? 0.0f : 0.5f, low ? 0.5f : 1.0f);
            const int32_t k = (c + in.origin) % 4;
            const float value = in.clockwise ? amount * 4.0f - k : amount * 4.0f - (3 - k);
            if (RadialCut(xy, uv, clamp01(value), in.clockwise, (c + 2) % 4)) sink(xy, uv);
        }
    }
}

}  // namespace Managed::OrvanEngine::UI::image_geometry
