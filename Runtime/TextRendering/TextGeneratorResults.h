#pragma once
// What a text generation hands out: the layout settings, the UI vertex, per-character and per-line
// records, the error bits, and the results object a managed text generator owns.
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

namespace TextRendering
{
class Font;

enum TextAnchor : int32_t
{
    kTextAnchorUpperLeft = 0,
    kTextAnchorUpperCenter,
    kTextAnchorUpperRight,
    kTextAnchorMiddleLeft,
    kTextAnchorMiddleCenter,
    kTextAnchorMiddleRight,
    kTextAnchorLowerLeft,
    kTextAnchorLowerCenter,
    kTextAnchorLowerRight,
    // Cached generators: any anchor (and alignment) matches.
    kTextAnchorAny = 9,
};

enum WidthMode : int32_t
{
    kWidthModeWrap = 0,
    kWidthModeUnbounded = 1,
};

enum HeightMode : int32_t
{
    kHeightModeCut = 0,
    kHeightModeUnbounded = 1,
};

enum LineAlignment : int32_t
{
    kLineAlignmentLeft = 0,
    kLineAlignmentCenter = 1,
    kLineAlignmentRight = 2,
    // Cached generators: take the alignment from the anchor's column.
    kLineAlignmentFromAnchor = 3,
};

enum TextLayoutErrors : uint32_t
{
    kTextLayoutNoError = 0,
    kTextLayoutSizeOverrideIgnored = 1,
    kTextLayoutStyleOverrideIgnored = 2,
    kTextLayoutFontMissing = 4,
};

inline constexpr float kLargeTextExtent = 3.4028235e38f;
// The reported rectangle is a hair larger than the given one, so text exactly as wide still fits.
inline constexpr float kTextExtentSlack = 0.0001f;

inline int AnchorRow(int anchor) { return anchor / 3; }
inline int AnchorColumn(int anchor) { return anchor % 3; }
inline LineAlignment LineAlignmentFromAnchor(int anchor)
{
    if (anchor < 0 || anchor > 8)
        return kLineAlignmentLeft;
    return static_cast<LineAlignment>(AnchorColumn(anchor));
}

struct TextGenerationSettings
{
    Font* font = nullptr;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float lineSpacing = 1.0f;
    bool richText = false;
    float unitScale = 1.0f;
    int32_t fontStyle = 0; // bit 0 bold, bit 1 italic
    int32_t anchor = kTextAnchorUpperLeft;
    bool alignToGlyphs = false;
    bool bestFit = false;
    int32_t bestFitMinSize = 0;
    int32_t bestFitMaxSize = 0;
    bool measureUnbounded = false;
    int32_t heightMode = kHeightModeCut;
    int32_t widthMode = kWidthModeWrap;
    Vector2f extents{0, 0};
    Vector2f pivot{0, 0};
    bool keepLinesBelow = false;
};

// The UI vertex: one record per corner, laid out as managed code sees it.
struct UIVertex
{
    Vector3f position{0, 0, 0};
    Vector3f normal{0, 0, -1};
    Vector4f tangent{1, 0, 0, -1};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector2f uv0{0, 0};
    Vector2f uv1{0, 0};
    Vector2f uv2{0, 0};
    Vector2f uv3{0, 0};
};
static_assert(sizeof(UIVertex) == 76);
static_assert(offsetof(UIVertex, normal) == 12 && offsetof(UIVertex, tangent) == 24 && offsetof(UIVertex, color) == 40);
static_assert(offsetof(UIVertex, uv0) == 44 && offsetof(UIVertex, uv1) == 52 && offsetof(UIVertex, uv2) == 60 && offsetof(UIVertex, uv3) == 68);

struct UICharInfo
{
    Vector2f cursorPosition{0, 0};
    float advance = 0;
};
static_assert(sizeof(UICharInfo) == 12);

struct UILineInfo
{
    int32_t firstCharIndex = 0;
    int32_t height = 0;
    float top = 0;
    float leading = 0;
};
static_assert(sizeof(UILineInfo) == 16);

struct TextGeneratorResults
{
    dynamic_array<UIVertex> vertices{kMemDynamicArray};
    dynamic_array<UICharInfo> characters{kMemDynamicArray};
    dynamic_array<UILineInfo> lines{kMemDynamicArray};
    bool valid = false;
    float extentWidth = 0;
    float extentHeight = 0;
    int32_t usedFontSize = 0;
};
}
