#pragma once
// The font asset. A static font carries a fixed glyph table over a prepared texture; a dynamic
// font (convert case -2) carries a font file whose glyphs are rasterised on demand.
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StlAllocator.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/TextRendering/CharacterInfo.h"
#include "Runtime/TextRendering/FontFaceCache.h"
#include "Runtime/TextRendering/FontFallbackNames.h"
#include "Runtime/TextRendering/GlyphRasterizer.h"

class StreamWriteTransfer;
class StreamReadTransfer;
class ReferenceRemapTransfer;
class TypeTreeBuilderTransfer;
class ConvertingReadTransfer;

namespace TextRendering
{
inline constexpr int32_t kDynamicFontConvertCase = -2;
inline constexpr int kMaxFontSize = 500;

// Bits of the caller's override flags that NormalizeRequest sets for static fonts.
enum FontRequestOverride : uint32_t
{
    kFontSizeOverridden = 1,
    kFontStyleOverridden = 2,
};

using GlyphSet = std::vector<CharacterInfo, stl_allocator<CharacterInfo>>;

// A rich-text format change of the requested text: from position, length characters are the tag
// itself; the format (size 0: the font's size) is pushed, or the top one popped.
struct GlyphFormatChange
{
    int32_t position = 0;
    int32_t length = 0;
    bool pop = false;
    int32_t size = 0;
    uint32_t style = 0;
};

struct PackRect
{
    int32_t x, y, width, height;
};

struct PackPosition
{
    int32_t x, y;
};

// Free positions toward the top-left corner first: by x + y, then by x.
struct PackPositionLess
{
    bool operator()(const PackPosition& a, const PackPosition& b) const
    {
        int64_t sumA = static_cast<int64_t>(a.x) + a.y;
        int64_t sumB = static_cast<int64_t>(b.x) + b.y;
        return sumA != sumB ? sumA < sumB : a.x < b.x;
    }
};

class Font : public NamedObject
{
    ORVAN_DECLARE_OBJECT_CLASS(Font)
public:
    static constexpr int kVersion = 5;

    Font(MemLabelId label, ObjectCreationMode mode);
    ~Font() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    bool IsDynamic() const { return m_ConvertCase == kDynamicFontConvertCase; }

    // Glyph queries: size 0 means the font's size; flags (optional) collect override bits.
    int32_t GlyphIndexOf(uint32_t character) const;
    void NormalizeRequest(int& size, uint32_t& style, uint32_t* flags) const;
    bool TouchGlyph(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale);
    void GetGlyphRects(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale, Rectf& vert, Rectf& uv,
                       bool& flipped) const;
    float GetGlyphAdvance(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale) const;
    // The glyph record of the request (null when missing): rectangles and advance in one lookup.
    const CharacterInfo* LookupGlyph(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale) const
    {
        return FindGlyph(character, size, style, flags, scale);
    }
    const KerningEntry* FindKerning(uint16_t first, uint16_t second) const;
    bool HasCharacter(int32_t character);
    int32_t GetTextureID() const;

    // Dynamic fonts: opens the own font file's faces and, when the ascent is unset, the metrics.
    void LoadFaces();
    // Rasterises one character with this font's faces, names and fallbacks, then the default font.
    bool RenderGlyph(uint32_t character, int size, float scale, uint32_t style, RenderedGlyph& out);
    FontFaceCache& GetFaceCache() { return m_FaceCache; }

    // Dynamic fonts: makes sure every glyph of the text is in the glyph texture, rebuilding and
    // growing it when they do not fit. False when the texture cannot be made or grown enough.
    bool EnsureGlyphs(const uint16_t* characters, int count, int size, uint32_t style, const GlyphFormatChange* changes,
                      int changeCount, float scale);
    bool PackGlyph(uint32_t character, int size, uint32_t style, float scale);
    bool RebuildGlyphTexture();
    void GrowGlyphTexture(int glyphPixelSize);
    void ResetPacker();
    bool IsPackRectFree(const PackRect& rect) const;
    void AddGlyph(uint32_t character, const Rectf& uv, const Rectf& vert, float advance, bool flipped, int size, uint32_t style,
                  float scale);
    uint32_t GetTextureWidth() const { return m_TextureWidth; }
    uint32_t GetTextureHeight() const { return m_TextureHeight; }
    uint32_t GetRegionSide() const { return m_RegionSide; }
    uint32_t GetTileIndex() const { return m_TileIndex; }

    // The glyph set in key order (the lookup structure).
    const GlyphSet& GetGlyphSet() const { return m_GlyphSet; }
    void RebuildGlyphSet();

    // Serialized state.
    float m_LineSpacing = 0;
    int32_t m_FontSize = 0;
    int32_t m_DefaultMaterial = 0;
    int32_t m_Texture = 0;
    float m_Tracking = 1.0f;
    int32_t m_CharacterSpacing = 0;
    int32_t m_CharacterPadding = 1;
    int32_t m_AsciiStartOffset = 0;
    bool m_UseLegacyBoundsCalculation = false;
    bool m_ShouldRoundAdvanceValue = true;
    int32_t m_ConvertCase = 0;
    float m_PixelScale = 0.1f;
    dynamic_array<CharacterInfo> m_CharacterRects;
    // Sorted, each pair once.
    dynamic_array<KerningEntry> m_KerningValues;
    dynamic_array<char> m_FontData;
    FontNameList m_FontNames;
    dynamic_array<int32_t> m_FallbackFonts;
    uint32_t m_DefaultStyle = 0;
    float m_Ascent = 0;
    float m_Descent = 0;
    int32_t m_FontRenderingMode = 0;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void ConvertStoredData(ConvertingReadTransfer& transfer);
    void ConvertGridFont(ConvertingReadTransfer& transfer);
    void AdoptFontData(dynamic_array<char>& data);
    const CharacterInfo* FindGlyph(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale) const;
    // This font's faces with its fallback fonts' caches (loading those fonts as needed).
    GlyphFontSources CollectSources(dynamic_array<const FontFaceCache*>& fallbackCaches);

    // Searches the free positions from the scan position; true when a place was taken.
    bool FindPackPosition(int32_t width, int32_t height, PackPosition& taken);
    void UploadGlyphBitmap(int x, int y, int width, int height, const uint8_t* pixels);

    GlyphSet m_GlyphSet;
    FontFaceCache m_FaceCache;

    // The dynamic glyph texture's packer.
    using FreePositions = std::set<PackPosition, PackPositionLess, stl_allocator<PackPosition>>;
    dynamic_array<PackRect> m_PlacedRects;
    FreePositions m_FreePositions;
    FreePositions::iterator m_ScanPosition;
    uint32_t m_TextureWidth = 256;
    uint32_t m_TextureHeight = 256;
    uint32_t m_RegionSide = 1;
    uint32_t m_TileIndex = 0;
    int32_t m_NotificationDepth = 0;
    dynamic_array<uint8_t> m_GlyphScratch;
};

// The font class's start-up and clean-up (the type registry calls them): the font library, and
// the former name "width" of the glyph field "advance".
void InitializeFontClass();
void CleanupFontClass();

// After the graphics device (re)creates its resources: every live dynamic font rebuilds its glyph
// texture, then the text users refresh. Scripts are not notified.
void RebuildAllDynamicFonts();

// The built-in default font "Arial.ttf", or null.
Font* GetDefaultFont();
}
