/*
 * Turns one text and its settings into UI vertices, character records and line records. Scaled
 * sizes feed a layout pass, which is repeated at other sizes while a best fit is searched; the
 * results are then read from the pass that ran last. Layout has y growing downwards and the UI has
 * it growing upwards, so the anchor offset is added first and y negated afterwards. The valid flag
 * is cleared at the start and set again once the arrays are filled.
 */
#include "Runtime/TextRendering/PopulateTextGenerator.h"

#include <algorithm>
#include <cmath>

#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayoutPass.h"

namespace TextRendering
{
namespace
{
TextPassObserver gPassObserver = nullptr;

// Rounds down and limits to plus or minus kMaxFontSize: size 13 at scale 1.5 gives 19.5, hence 19.
// The negated comparison also sends NaN to the maximum, so the integer cast never sees it.
int32_t ScaledSize(int32_t size, float unitScale)
{
    float scaled = std::floor(float(size) * unitScale);
    if (!(scaled < float(kMaxFontSize)))
        return kMaxFontSize;
    return scaled > -float(kMaxFontSize) ? int32_t(scaled) : -kMaxFontSize;
}
}

void SetTextPassObserver(TextPassObserver observer)
{
    gPassObserver = observer;
}

// Works in layout space, y down. For a 100 x 50 rectangle, bounds (0, 0, 40, 20), middle column
// and row, x is 50 and y is 15; a pivot of (0.5, 0.5) takes off 50 and 25, leaving (0, -10). The
// column ignores the bounds because the lines are already aligned by the same anchor.
Vector3f ComputeAnchorOffset(float width, float height, const Rectf& bounds, int anchor, const Vector2f& pivot, bool round)
{
    float x = 0, y = 0;
    if (anchor >= 0 && anchor <= 8)
    {
        int column = AnchorColumn(anchor);
        x = column == 1 ? width * 0.5f : column == 2 ? width : 0.0f;
        int row = AnchorRow(anchor);
        y = row == 0 ? -bounds.y : row == 1 ? (height - bounds.height) * 0.5f - bounds.y : height - (bounds.y + bounds.height);
    }
    x -= pivot.x * width;
    y -= (1 - pivot.y) * height;
    if (round)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector3f(x, y, 0);
}

bool PopulateTextGenerator(TextGeneratorResults& results, const uint16_t* text, int length, const TextGenerationSettings& settings,
    uint32_t& errors)
{
    errors = kTextLayoutNoError;
    results.valid = false;
    Font* font = settings.font;
    if (font == nullptr)
    {
        errors = kTextLayoutFontMissing;
        return false;
    }

    LineAlignment alignment = LineAlignmentFromAnchor(settings.anchor);
    float width = settings.extents.x * settings.unitScale + kTextExtentSlack;
    float height = settings.extents.y * settings.unitScale + kTextExtentSlack;
    TextLayoutSettings layout;
    layout.maxWidth = settings.widthMode == kWidthModeUnbounded ? kLargeTextExtent : width;
    layout.maxHeight = settings.heightMode == kHeightModeUnbounded ? kLargeTextExtent : height;

    int32_t requested = settings.fontSize != 0 ? settings.fontSize : (font->IsDynamic() ? font->m_FontSize : 0);
    int32_t start = ScaledSize(requested, settings.unitScale);
    int32_t low = ScaledSize(settings.bestFitMinSize, settings.unitScale);
    int32_t high = ScaledSize(std::max(settings.bestFitMinSize, settings.bestFitMaxSize), settings.unitScale);
    // With both directions unbounded there is no limit to fit against, so the search is off.
    bool bestFit = settings.bestFit && !(settings.widthMode == kWidthModeUnbounded && settings.heightMode == kHeightModeUnbounded);
    if (bestFit)
        start = start < low ? low : (start > high ? high : start);

    layout.color = settings.color;
    layout.startSize = start;
    layout.unitScale = settings.unitScale;
    layout.lineSpacing = settings.lineSpacing;
    layout.style = uint32_t(settings.fontStyle);
    layout.richText = settings.richText;
    layout.alignment = alignment;
    layout.tabSizeInSpaces = 4;
    layout.snap = true;
    layout.snapScale = 1.0f;
    layout.keepLinesBelow = settings.keepLinesBelow;
    layout.alignToGlyphs = settings.alignToGlyphs;

    dynamic_array<GlyphVertex> vertices(kMemTempAlloc);
    TextLayoutPass pass;
    int32_t trial = start;
    // Binary search for the largest fitting size. With low 10, high 20, start 14 and a true limit
    // of 15, the trials are 14, 17, 15, 16, 15. Rounding the midpoint up keeps two neighbouring
    // sizes from looping forever. The exit test follows the layout, so the final size has been
    // laid out; low is used even if it does not fit.
    for (;;)
    {
        layout.sizeRatio = start != 0 ? float(trial) / float(start) : 1.0f;
        if (gPassObserver != nullptr)
            gPassObserver(trial);
        pass.Init(text, length, *font, layout, vertices, kMemTempAlloc);
        pass.Prepare(errors);
        bool fits = pass.LayOutCharacters(errors);
        if (!bestFit || low >= high)
            break;
        if (fits)
            low = trial;
        else
            high = trial - 1;
        trial = (low + high + 1) / 2;
    }

    results.usedFontSize = trial;
    Rectf bounds = pass.ComputeBounds();
    bool measureWidth = settings.measureUnbounded && settings.widthMode == kWidthModeUnbounded;
    bool measureHeight = settings.measureUnbounded && settings.heightMode == kHeightModeUnbounded;
    // Unbounded directions still report the settings' extent unless measuring was asked for.
    results.extentWidth = measureWidth ? bounds.width : width;
    results.extentHeight = measureHeight ? bounds.height : height;
    Vector3f offset = ComputeAnchorOffset(results.extentWidth, results.extentHeight, bounds, settings.anchor, settings.pivot, true);

    results.vertices.resize_uninitialized(vertices.size());
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        UIVertex& out = results.vertices[v];
        // The array was resized without initialising, so this gives the fields not set below their
        // defaults.
        out = UIVertex();
        const GlyphVertex& in = vertices[v];
        out.position = Vector3f(in.position.x + offset.x, -(in.position.y + offset.y), in.position.z + offset.z);
        out.color = in.color;
        out.uv0 = in.uv;
    }
    const dynamic_array<Vector2f>& pens = pass.GetPenPositions();
    const dynamic_array<float>& advances = pass.GetAdvances();
    results.characters.resize_uninitialized(pens.size());
    for (size_t c = 0; c < pens.size(); ++c)
    {
        results.characters[c].cursorPosition = Vector2f(pens[c].x + offset.x, -(pens[c].y + offset.y));
        results.characters[c].advance = advances[c];
    }
    const dynamic_array<UILineInfo>& lines = pass.GetLines();
    results.lines.resize_uninitialized(lines.size());
    for (size_t l = 0; l < lines.size(); ++l)
    {
        results.lines[l] = lines[l];
        results.lines[l].top = -(lines[l].top + offset.y);
    }
    results.valid = true;
    return true;
}
}
