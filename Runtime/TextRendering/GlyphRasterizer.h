#pragma once
// Loading a dynamic font's own faces and line metrics, and rasterising one character into an
// 8-bit coverage bitmap with its placement rectangle and advance.
#include <cstdint>
#include <span>

#include "Runtime/Math/Rect.h"
#include "Runtime/TextRendering/FontFaceLookup.h"

namespace TextRendering
{
// What a font brings to rasterisation: its faces, names and fallbacks.
struct GlyphFontSources
{
    FontFaceSources faces;
    const FontNameList* names = nullptr;
};

// Opens the font file bytes (which must outlive the cache) into the empty cache and puts the
// face's family in front of the names. Logs "Failed to load font from memory" for bytes FreeType
// cannot open. Returns whether a face was stored.
bool LoadFontDataFaces(FontFaceCache& cache, std::span<const uint8_t> fontData, FontNameList& names);

struct LineMetrics
{
    bool found = false;
    float ascent = 0;
    float lineSpacing = 0;
};
LineMetrics ComputeLineMetrics(const FontFaceSources& sources, const FontNameList& names, int pixelSize);

struct RenderedGlyph
{
    // Null when the glyph has no pixels (a space) or could not be rendered; rows of pitch bytes.
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    Rectf vert{0, 0, 0, 0};
    float advance = 0;
};

struct GlyphRequest
{
    uint32_t character = 0;
    // In pixels; the font resolves 0 to its own size before asking.
    int pixelSize = 0;
    float scale = 1.0f;
    uint32_t style = 0;
    int renderingMode = 0;
};

// False when no face has the glyph, or FreeType cannot load or render it. The bitmap stays valid
// until the next call. The default font, when given, is searched after the font's own sources.
bool RenderGlyph(const GlyphFontSources& font, const GlyphFontSources* defaultFont, const GlyphRequest& request, RenderedGlyph& out);
}
