/*
 * Answers glyph, kerning and texture queries for a font and prepares it after loading. The glyph
 * queries go through FindGlyph, a binary search of m_GlyphSet, which RebuildGlyphSet fills from
 * the stored records in key order. AwakeAfterLoad converts the records where needed, builds the
 * set, and for a dynamic font opens the faces before it rebuilds the glyph texture. RenderGlyph
 * gathers the face sources of this font and of the default font for the rasteriser.
 */
#include "Runtime/TextRendering/Font.h"

#include <algorithm>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/TextRendering/FontLibrary.h"
#include "Runtime/TextRendering/FontTextureEvents.h"
#include "Runtime/TextRendering/FontTextureServices.h"

namespace TextRendering
{
void InitializeFontClass()
{
    InitFontLibrary();
    RegisterRenamedField("CharacterInfo", "width", "advance");
}

void CleanupFontClass()
{
    ShutdownFontLibrary();
}

namespace
{
int32_t CurrentFrame()
{
    GameClock* clock = GetGameClock();
    return clock != nullptr ? clock->GetFrameCount() : 0;
}
}

ORVAN_IMPLEMENT_CLASS(Font, &InitializeFontClass, nullptr, &CleanupFontClass)

Font::Font(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_CharacterRects(kMemFont)
    , m_KerningValues(kMemFont)
    , m_FontData(kMemFont)
    , m_FallbackFonts(kMemFont)
    , m_GlyphSet(stl_allocator<CharacterInfo>(kMemFont))
    , m_PlacedRects(kMemFont)
    , m_FreePositions(stl_allocator<PackPosition>(kMemFont))
    , m_GlyphScratch(kMemFont)
{
    ResetPacker();
}

// Faces point into the font data, so the cache closes them before the bytes go.
Font::~Font()
{
    m_FaceCache.Clear();
}

void Font::Reset()
{
    NamedObject::Reset();
    m_Tracking = 1.0f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
    m_LineSpacing = 0.1f;
}

// Case conversion works on the low byte alone and sign-extends the result. With m_ConvertCase 2
// and a start offset of 32, 'A' (65) becomes 97 and then index 65, while 0xE9 becomes -23 before
// the offset. Other modes, the dynamic one included, keep the whole code.
int32_t Font::GlyphIndexOf(uint32_t character) const
{
    int32_t code = static_cast<int32_t>(character);
    uint8_t low = static_cast<uint8_t>(character & 0xFF);
    if (m_ConvertCase == 2)
        code = static_cast<int8_t>(low >= 'A' && low <= 'Z' ? low + 32 : low);
    else if (m_ConvertCase == 1)
        code = static_cast<int8_t>(low >= 'a' && low <= 'z' ? low - 32 : low);
    return code - m_AsciiStartOffset;
}

void Font::NormalizeRequest(int& size, uint32_t& style, uint32_t* flags) const
{
    if (IsDynamic())
        return;
    if (size != m_FontSize)
    {
        size = 0;
        if (flags != nullptr)
            *flags |= kFontSizeOverridden;
    }
    if (style != 0)
    {
        style = 0;
        if (flags != nullptr)
            *flags |= kFontStyleOverridden;
    }
}

// The key must be built by the same rules as the stored records, or the search misses. lower_bound
// yields the first record not less than the key, so if the key is not less than it either, the two
// are equal. The result points into the m_GlyphSet vector and is valid only until that set
// changes.
const CharacterInfo* Font::FindGlyph(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale) const
{
    CharacterInfo key;
    key.index = GlyphIndexOf(character);
    int requestedSize = std::min(size == 0 ? m_FontSize : size, kMaxFontSize);
    NormalizeRequest(requestedSize, style, flags);
    key.size = requestedSize;
    key.style = static_cast<int32_t>(style);
    key.scale = IsDynamic() ? scale : 1.0f;
    auto it = std::lower_bound(m_GlyphSet.begin(), m_GlyphSet.end(), key, GlyphKeyLess());
    if (it == m_GlyphSet.end() || GlyphKeyLess()(key, *it))
        return nullptr;
    return &*it;
}

bool Font::TouchGlyph(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale)
{
    const CharacterInfo* glyph = FindGlyph(character, size, style, flags, scale);
    if (glyph == nullptr)
        return false;
    // Writing through the const pointer is harmless to the order of the set, since lastUsedFrame
    // is no part of the key.
    const_cast<CharacterInfo*>(glyph)->lastUsedFrame = CurrentFrame();
    return true;
}

void Font::GetGlyphRects(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale, Rectf& vert, Rectf& uv,
                         bool& flipped) const
{
    const CharacterInfo* glyph = FindGlyph(character, size, style, flags, scale);
    vert = glyph != nullptr ? glyph->vert : Rectf(0, 0, 0, 0);
    uv = glyph != nullptr ? glyph->uv : Rectf(0, 0, 0, 0);
    flipped = glyph != nullptr && glyph->flipped;
}

// Tracking is applied here and not in the record, so a caller that reads advance through
// LookupGlyph must multiply by m_Tracking itself.
float Font::GetGlyphAdvance(uint32_t character, int size, uint32_t style, uint32_t* flags, float scale) const
{
    const CharacterInfo* glyph = FindGlyph(character, size, style, flags, scale);
    return glyph != nullptr ? glyph->advance * m_Tracking : 0.0f;
}

const KerningEntry* Font::FindKerning(uint16_t first, uint16_t second) const
{
    KerningEntry key;
    key.pair.first = first;
    key.pair.second = second;
    auto it = std::lower_bound(m_KerningValues.begin(), m_KerningValues.end(), key);
    if (it == m_KerningValues.end() || it->pair.first != first || it->pair.second != second)
        return nullptr;
    return &*it;
}

bool Font::HasCharacter(int32_t character)
{
    if (IsDynamic())
        return static_cast<uint32_t>(character) > 31;
    return TouchGlyph(static_cast<uint32_t>(character), 0, 0, nullptr, 1.0f);
}

int32_t Font::GetTextureID() const
{
    if (m_Texture != 0 && InstanceIdToObject(m_Texture) != nullptr)
        return m_Texture;
    if (m_DefaultMaterial != 0 && InstanceIdToObject(m_DefaultMaterial) != nullptr)
    {
        if (FontTextureServices* services = GetFontTextureServices())
            return services->GetMaterialMainTexture(m_DefaultMaterial);
    }
    return 0;
}

// Fills gaps in the stored records themselves, not just in the copies: a record with index -1
// takes its place in the table as index, and size 0 becomes the font's size. Inserting at the
// lower bound keeps the set sorted, which FindGlyph relies on.
void Font::RebuildGlyphSet()
{
    m_GlyphSet.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& record = m_CharacterRects[i];
        if (record.index == -1)
            record.index = static_cast<int32_t>(i);
        if (record.size == 0)
            record.size = m_FontSize;
        auto it = std::lower_bound(m_GlyphSet.begin(), m_GlyphSet.end(), record, GlyphKeyLess());
        if (it != m_GlyphSet.end() && !GlyphKeyLess()(record, *it))
            continue;   // the first record of a key is the one found
        m_GlyphSet.insert(it, record);
    }
}

void Font::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    NamedObject::AwakeAfterLoad(mode);
    // A negative pixel scale marks records still to be converted, and storing a positive one keeps
    // a later call from converting twice. With -64 and a texture 256 wide, x is 0.25, so an
    // advance of 8 becomes 32 and each quad 4 by -4. RebuildGlyphSet copies the records, so this
    // must come first.
    if (m_PixelScale < 0)
    {
        float x = 1.0f;
        int32_t texture = GetTextureID();
        FontTextureServices* services = GetFontTextureServices();
        int width = texture != 0 && services != nullptr ? services->GetTextureWidth(texture) : 0;
        if (width > 0)
            x = -m_PixelScale / static_cast<float>(width);
        m_PixelScale = x;
        for (CharacterInfo& record : m_CharacterRects)
        {
            record.vert = Rectf(0, 0, 1.0f / x, -1.0f / x);
            record.advance /= x;
        }
        m_LineSpacing /= x;
    }
    RebuildGlyphSet();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorStringObject("Font does not contain font names!", GetInstanceID());
            m_FontNames.emplace_back("Arial", kMemFont);
        }
        LoadFaces();
        RebuildGlyphTexture();
        // Mode 0 both notifies here and refreshes the text users below; a mode with bit 0 set only
        // notifies, and any other mode only refreshes.
        if (mode == 0 || (mode & 1) != 0)
            NotifyFontTextureRebuilt(*this);
    }
    if ((mode & 1) == 0)
        RefreshTextUsers();
}

// Equal bytes leave the open faces alone. Otherwise the arrays are swapped without a copy, and the
// caller is left holding the old bytes.
void Font::AdoptFontData(dynamic_array<char>& data)
{
    // The faces point into the old bytes: close them before the bytes change, and let the next
    // load open the new ones.
    bool same = data.size() == m_FontData.size() && std::equal(data.begin(), data.end(), m_FontData.begin());
    if (same)
        return;
    m_FaceCache.Clear();
    m_FontData.swap(data);
}

// The returned sources hold a span over fallbackCaches and pointers into this font, so the
// caller's array must outlive them and must not grow meanwhile.
GlyphFontSources Font::CollectSources(dynamic_array<const FontFaceCache*>& fallbackCaches)
{
    for (int32_t id : m_FallbackFonts)
    {
        if (Font* fallback = dynamic_object_cast<Font>(InstanceIdToObject(id)))
        {
            if (fallback != this)
                fallbackCaches.push_back(&fallback->m_FaceCache);
        }
    }
    GlyphFontSources sources;
    sources.faces.cache = &m_FaceCache;
    sources.faces.fallbackCaches = std::span<const FontFaceCache* const>(fallbackCaches.data(), fallbackCaches.size());
    sources.names = &m_FontNames;
    return sources;
}

void Font::LoadFaces()
{
    if (!m_FontData.empty() && m_FaceCache.IsEmpty())
        LoadFontDataFaces(m_FaceCache, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(m_FontData.data()), m_FontData.size()),
                          m_FontNames);
    // A non-zero ascent means the metrics are known. Otherwise they are sought under the font's
    // own names, then under the fallback names, and at last copied from the default font, unless
    // this is that font.
    if (m_Ascent != 0)
        return;
    dynamic_array<const FontFaceCache*> fallbackCaches(kMemTempAlloc);
    GlyphFontSources sources = CollectSources(fallbackCaches);
    LineMetrics metrics = ComputeLineMetrics(sources.faces, m_FontNames, m_FontSize);
    if (!metrics.found)
        metrics = ComputeLineMetrics(sources.faces, GetFallbackFontNames(), m_FontSize);
    if (metrics.found)
    {
        m_Ascent = metrics.ascent;
        m_LineSpacing = metrics.lineSpacing;
    }
    else if (Font* defaultFont = GetDefaultFont(); defaultFont != nullptr && defaultFont != this)
    {
        m_Ascent = defaultFont->m_Ascent;
        m_LineSpacing = defaultFont->m_LineSpacing;
    }
}

bool Font::RenderGlyph(uint32_t character, int size, float scale, uint32_t style, RenderedGlyph& out)
{
    dynamic_array<const FontFaceCache*> fallbackCaches(kMemTempAlloc);
    GlyphFontSources sources = CollectSources(fallbackCaches);
    GlyphFontSources defaultSources;
    // Declared outside the branch below because defaultSources keeps a span into it that
    // RenderGlyph still reads at the end.
    dynamic_array<const FontFaceCache*> defaultFallbacks(kMemTempAlloc);
    GlyphFontSources* defaultPointer = nullptr;
    Font* defaultFont = GetDefaultFont();
    if (defaultFont != nullptr && defaultFont != this)
    {
        defaultSources = defaultFont->CollectSources(defaultFallbacks);
        defaultPointer = &defaultSources;
    }
    GlyphRequest request{character, size == 0 ? m_FontSize : size, scale, style, m_FontRenderingMode};
    return TextRendering::RenderGlyph(sources, defaultPointer, request, out);
}

Font* GetDefaultFont()
{
    return GetBuiltinResource<Font>("Arial.ttf");
}
}
