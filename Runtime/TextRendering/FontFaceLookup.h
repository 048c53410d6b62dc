#pragma once
// Which face draws a character: the font's own faces, the faces its fallback fonts have opened,
// then installed faces, for each of its names and then for each system fallback family.
#include <cstdint>
#include <span>

#include "Runtime/TextRendering/FontFaceCache.h"
#include "Runtime/TextRendering/FontFallbackNames.h"

namespace TextRendering
{
// What a font brings to a lookup: its own cache, and the caches of its fallback fonts (already
// resolved and loaded by the caller).
struct FontFaceSources
{
    FontFaceCache* cache = nullptr;
    std::span<const FontFaceCache* const> fallbackCaches;
};

FT_Face FindFace(const FontFaceSources& sources, const FontFaceKey& key);
FT_Face FindFaceWithGlyph(const FontFaceSources& sources, const FontFaceKey& key, uint32_t character);
FT_Face FindFaceForCharacter(const FontFaceSources& sources, const FontNameList& names, uint32_t style, uint32_t character);
}
