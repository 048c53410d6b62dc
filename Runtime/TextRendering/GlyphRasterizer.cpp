/*
 * Opens faces from a font's own bytes, computes line metrics and renders single glyphs as 8-bit
 * gray. Faces keep their size and transform between calls, so the metrics and rendering functions
 * set what they need before reading anything back. The pixels of a rendered glyph are borrowed
 * from the face's glyph slot or from the shared conversion bitmap, so they must be copied before
 * the next glyph is rendered.
 */
#include "Runtime/TextRendering/GlyphRasterizer.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include FT_BITMAP_H

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/TextRendering/FontLibrary.h"

namespace TextRendering
{
namespace
{
const char kUnreadableFontName[] = "Unreadeable font name.";

// FreeType does not copy the bytes: fontData must stay alive and in place for as long as the face
// is open.
FT_Face OpenMemoryFace(std::span<const uint8_t> fontData)
{
    FT_Library library = GetFontLibrary();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Memory_Face(library, fontData.data(), static_cast<FT_Long>(fontData.size()), 0, &face) != 0)
        return nullptr;
    return face;
}

// 8-bit gray rows of the slot's bitmap, converting other pixel modes into the shared bitmap.
const FT_Bitmap* GrayBitmapOf(FT_GlyphSlot slot)
{
    if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        return &slot->bitmap;
    FT_Bitmap* gray = GetGrayConversionBitmap();
    // Rows are padded to a multiple of 4 bytes, so the pitch can be larger than the width.
    if (FT_Bitmap_Convert(GetFontLibrary(), &slot->bitmap, gray, 4) != 0)
        return nullptr;
    int levels = gray->num_grays;
    // The conversion yields values from 0 to levels - 1, which are stretched to 0 to 255. With 2
    // levels a 1 becomes 255; with 4 levels the factor is 85 and a 2 becomes 170.
    if (levels != 256 && levels > 1)
    {
        // Only the pixels: the row padding of the reused bitmap is not cleared by the conversion.
        float factor = 1.0f / static_cast<float>(levels - 1) * 255.0f;
        size_t pitch = static_cast<size_t>(std::abs(gray->pitch));
        for (size_t row = 0; row < gray->rows; ++row)
        {
            uint8_t* pixels = gray->buffer + row * pitch;
            for (size_t x = 0; x < gray->width; ++x)
                pixels[x] = static_cast<uint8_t>(std::min(factor * static_cast<float>(pixels[x]), 255.0f));
        }
    }
    return gray;
}
}

bool LoadFontDataFaces(FontFaceCache& cache, std::span<const uint8_t> fontData, FontNameList& names)
{
    // Expects an empty cache, so the faces of one font's data are not mixed with those of another.
    if (fontData.empty() || !cache.IsEmpty())
        return false;
    FT_Face face = OpenMemoryFace(fontData);
    if (face == nullptr)
    {
        ErrorString("Failed to load font from memory");
        return false;
    }
    std::string_view family = face->family_name != nullptr ? std::string_view(face->family_name) : std::string_view(kUnreadableFontName);
    // The file's own family goes to the front of the list, since ComputeLineMetrics takes the
    // first name that yields a face.
    if (names.empty() || std::string_view(names.front().c_str(), names.front().size()) != family)
        names.insert(names.begin(), core::string(family.data(), family.size(), kMemFont));
    uint32_t style = StyleBitsOfFace(face);
    cache.Set(FontFaceKey(family, style), face);
    // Plain requests for the family must find a file whose only face is bold or italic too.
    if (style != 0)
    {
        // A second face is opened instead of storing one handle under two keys, so each cache
        // entry has a face to itself. Failing here is not an error.
        if (FT_Face plain = OpenMemoryFace(fontData))
            cache.Set(FontFaceKey(family, 0), plain);
    }
    return true;
}

LineMetrics ComputeLineMetrics(const FontFaceSources& sources, const FontNameList& names, int pixelSize)
{
    LineMetrics metrics;
    for (const core::string& name : names)
    {
        FT_Face face = FindFace(sources, FontFaceKey(std::string_view(name.c_str(), name.size()), 0));
        if (face == nullptr)
            continue;
        // The size must be set before the metrics are read, because y_ppem and the scaled metrics
        // follow from it.
        FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(std::max(pixelSize, 0)), 0);
        metrics.found = true;
        uint16_t unitsPerEM = face->units_per_EM;
        if (unitsPerEM == 0)
        {
            // A bitmap-only face has no design units: its size metrics are already in pixels (26.6).
            metrics.ascent = static_cast<float>(face->size->metrics.ascender) / 64.0f;
            metrics.lineSpacing = static_cast<float>(face->size->metrics.height) / 64.0f;
            return metrics;
        }
        float ppem = static_cast<float>(static_cast<uint16_t>(face->size->metrics.y_ppem));
        // Scales design units to pixels without rounding: an ascender of 1900 at 2048 units per em
        // and 16 pixels per em gives 14.84.
        metrics.ascent = static_cast<float>(static_cast<int16_t>(face->ascender)) * ppem / static_cast<float>(unitsPerEM);
        metrics.lineSpacing = static_cast<float>(static_cast<int16_t>(face->height)) * ppem / static_cast<float>(unitsPerEM);
        return metrics;
    }
    return metrics;
}

bool RenderGlyph(const GlyphFontSources& font, const GlyphFontSources* defaultFont, const GlyphRequest& request, RenderedGlyph& out)
{
    // Reset first, so a failed call leaves an empty glyph and not the previous one.
    out = RenderedGlyph();
    if (GetFontLibrary() == nullptr)
        return false;
    int pixelSize = request.pixelSize;
    FT_Face face = FindFaceForCharacter(font.faces, *font.names, request.style, request.character);
    // The default font is tried only when none of the font's own faces was found for the
    // character.
    if (face == nullptr && defaultFont != nullptr)
        face = FindFaceForCharacter(defaultFont->faces, *defaultFont->names, request.style, request.character);
    if (face == nullptr)
        return false;

    FT_Matrix matrix = {0x10000, 0, 0, 0x10000};
    // A slant for faces that are not italic themselves: 0x4000 is 0.25 in 16.16, so a point 8
    // pixels up moves 2 to the right.
    if ((request.style & kFontStyleItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC))
        matrix.xy = 0x4000;
    // Set for upright glyphs too, since the slant of an earlier request would otherwise remain on
    // the face.
    FT_Set_Transform(face, &matrix, nullptr);

    float scaledSize = static_cast<float>(pixelSize) * request.scale;
    // Sizes are in 26.6 fixed point, and at 72 dpi a point is a pixel: size 16 at scale 2 gives 32
    // * 64 = 2048.
    FT_F26Dot6 height = static_cast<FT_F26Dot6>(scaledSize * 64.0f);
    FT_Set_Char_Size(face, 0, height, 72, 72);

    FT_UInt glyphIndex = FT_Get_Char_Index(face, request.character);
    // Index 0 is the face's missing-glyph symbol, which is reported as a failure and not drawn.
    if (glyphIndex == 0)
        return false;
    FT_Int32 loadFlags = GetLoadFlagsForRenderingMode(request.renderingMode);
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    // A glyph loaded as an embedded bitmap is already rendered.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, RenderModeOfLoadFlags(loadFlags)) != 0)
        return false;

    float strength = 0;
    if ((request.style & kFontStyleBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD))
    {
        // The added thickness grows with the size but is at least one pixel: 1 at size 40, 2 at
        // size 110.
        strength = std::max(scaledSize / 55.0f, 1.0f);
        FT_Pos strength26Dot6 = static_cast<FT_Pos>(strength * 64.0f);
        FT_Bitmap_Embolden(GetFontLibrary(), &slot->bitmap, strength26Dot6, strength26Dot6);
    }

    const FT_Bitmap* bitmap = GrayBitmapOf(slot);
    if (bitmap == nullptr)
        return false;

    // Measurements are divided by the scale to return to the requested size: a bitmap 20 pixels
    // wide at scale 2 gives a quad 10 wide.
    float k = 1.0f / request.scale;
    out.width = static_cast<int>(bitmap->width);
    out.height = static_cast<int>(bitmap->rows);
    out.pitch = bitmap->pitch;
    out.vert.x = static_cast<float>(slot->bitmap_left) * k;
    // Emboldening enlarges the bitmap without moving bitmap_top, so the strength is added to raise
    // the top edge.
    out.vert.y = (strength + static_cast<float>(slot->bitmap_top)) * k;
    out.vert.width = static_cast<float>(bitmap->width) * k;
    out.vert.height = -(static_cast<float>(bitmap->rows) * k);
    out.advance = static_cast<float>(slot->metrics.horiAdvance) / 64.0f * k;
    // A blank glyph such as a space still succeeds: it has an advance but no pixels.
    if (bitmap->width * bitmap->rows != 0)
        out.pixels = bitmap->buffer;
    return true;
}
}
