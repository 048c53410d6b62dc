// The dynamic font's glyph cache: rasterising requested glyphs and packing them into the glyph
// texture, and rebuilding, compacting and growing that texture when they do not fit.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontTextureEvents.h"
#include "Runtime/TextRendering/FontTextureServices.h"

namespace TextRendering
{
namespace
{
constexpr uint32_t kMaxGlyphTextureSize = 4096;
constexpr size_t kStackClearBytes = 2000;

// Without a clock the frame is 0, both for the stamp on new glyphs and for the comparison during
// compaction.
int32_t CurrentFrameCount()
{
    GameClock* clock = GetGameClock();
    return clock != nullptr ? clock->GetFrameCount() : 0;
}

// Rounds up, so 100 gives 128, and stops at 2^31, the largest power of two the result type holds.
uint32_t PowerOfTwoAtLeast(uint64_t value)
{
    if (value <= 1)
        return 1;
    return static_cast<uint32_t>(std::min<uint64_t>(std::bit_ceil(value), 0x80000000u));
}

// A device limit of 2048 gives 2048 and one of 16384 gives 4096. A limit of zero or less counts as
// unknown and gives 4096.
uint32_t MaximumGlyphTextureSize(FontTextureServices& services)
{
    int device = services.GetMaxTextureSize();
    return device > 0 ? std::min(static_cast<uint32_t>(device), kMaxGlyphTextureSize) : kMaxGlyphTextureSize;
}

float KeySizeSquared(const CharacterInfo& key)
{
    return static_cast<float>(key.size) * static_cast<float>(key.size);
}
}

// Starts an empty tile whose one candidate corner is its origin. The scan iterator must be set
// again here, because clearing the set invalidates it.
void Font::ResetPacker()
{
    m_FreePositions.clear();
    m_PlacedRects.clear();
    m_ScanPosition = m_FreePositions.insert(PackPosition{0, 0}).first;
}

// Coordinates are relative to the current tile, not to the texture.
bool Font::IsPackRectFree(const PackRect& rect) const
{
    if (rect.x < 0 || rect.y < 0)
        return false;
    // Summed in 64 bits so that a large width or height cannot wrap round and pass the test.
    int64_t side = m_RegionSide;
    if (static_cast<int64_t>(rect.x) + rect.width > side || static_cast<int64_t>(rect.y) + rect.height > side)
        return false;
    for (const PackRect& placed : m_PlacedRects)
    {
        // Edges are half-open: a rectangle ending at x 10 and one starting at x 10 do not overlap,
        // so neighbours may touch.
        bool overlapX = rect.x < placed.x + placed.width && placed.x < rect.x + rect.width;
        bool overlapY = rect.y < placed.y + placed.height && placed.y < rect.y + rect.height;
        if (overlapX && overlapY)
            return false;
    }
    return true;
}

// Changes only the sizes; RebuildGlyphTexture has to follow to apply them to the texture. A square
// grows in height first, so 256x256 becomes 256x512 and then 512x512.
void Font::GrowGlyphTexture(int glyphPixelSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    // Leaves room for about four glyphs along a tile's side: 50 pixels give 200, rounded up to
    // 256. A tile is never wider than the texture.
    uint32_t wanted = PowerOfTwoAtLeast(4ull * static_cast<uint64_t>(std::max(glyphPixelSize, 0)));
    m_RegionSide = std::min(m_TextureWidth, std::max(m_RegionSide, wanted));
}

void Font::AddGlyph(uint32_t character, const Rectf& uv, const Rectf& vert, float advance, bool flipped, int size, uint32_t style,
                    float scale)
{
    CharacterInfo record;
    record.index = static_cast<int32_t>(character) - m_AsciiStartOffset;
    record.uv = uv;
    record.vert = vert;
    record.advance = advance;
    record.flipped = flipped;
    record.size = size;
    record.style = static_cast<int32_t>(style);
    record.scale = scale;
    record.lastUsedFrame = CurrentFrameCount();
    m_CharacterRects.push_back(record);
    // The set stays sorted by GlyphKeyLess, so the insertion point also shows whether the key is
    // already there.
    auto it = std::lower_bound(m_GlyphSet.begin(), m_GlyphSet.end(), record, GlyphKeyLess());
    if (it == m_GlyphSet.end() || GlyphKeyLess()(record, *it))
        m_GlyphSet.insert(it, record);
}

// Empties the texture and forgets the packed glyphs, so callers must pack again whatever they
// still need. A font that is not dynamic has nothing to rebuild and succeeds.
bool Font::RebuildGlyphTexture()
{
    if (!IsDynamic())
        return true;
    FontTextureServices* services = GetFontTextureServices();
    if (services == nullptr)
        return false;
    uint32_t maximum = MaximumGlyphTextureSize(*services);
    // GrowGlyphTexture does not check the limit, so it is enforced here. The sizes are pulled back
    // to the maximum so that a later attempt does not start above it.
    if (m_TextureWidth > maximum || m_TextureHeight > maximum)
    {
        core::string message = FormatString(
            "Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a single texture (max size %i). "
            "Try using less text or a smaller font size.",
            GetName(), static_cast<int>(maximum));
        ErrorStringObject(message.c_str(), GetInstanceID());
        m_TextureWidth = maximum;
        m_TextureHeight = maximum;
        m_RegionSide = std::min(m_RegionSide, maximum);
        return false;
    }
    m_CharacterRects.clear_dealloc();
    m_GlyphSet.clear();

    int32_t texture = GetTextureID();
    if (texture == 0)
        return false;
    int width = static_cast<int>(m_TextureWidth);
    int height = static_cast<int>(m_TextureHeight);
    if (!services->PrepareGlyphTexture(texture, width, height))
        return false;

    // One upload of zeros clears the whole texture.
    size_t bytes = static_cast<size_t>(m_TextureWidth) * m_TextureHeight;
    uint8_t stackZeros[kStackClearBytes];
    uint8_t* zeros = stackZeros;
    dynamic_array<uint8_t> heapZeros(kMemTempAlloc);
    // Small clears avoid the heap: 32x32 takes 1024 bytes of the stack buffer, while 64x64 needs
    // 4096 and goes to the temporary block.
    if (bytes >= kStackClearBytes)
    {
        heapZeros.resize_initialized(bytes, 0);
        zeros = heapZeros.data();
    }
    else
    {
        std::memset(stackZeros, 0, bytes);
    }
    services->WriteGlyphPixels(texture, 0, 0, width, height, zeros);
    if (services->WritesGlyphsThroughCPUImage())
        services->UploadGlyphTextureImage(texture);

    ResetPacker();
    m_TileIndex = 0;
    // Font size 20 asks for 160, so the tile side is at least 256 unless the texture is narrower.
    uint32_t wanted = PowerOfTwoAtLeast(8ull * static_cast<uint64_t>(std::max(m_FontSize, 0)));
    m_RegionSide = std::min(m_TextureWidth, std::max(m_RegionSide, wanted));
    return true;
}

// Searches from the last scan position to the end, then from the first candidate, then in the next
// tile with an empty packer. Earlier tiles are not visited again. False means that no tile is
// left, and the caller has to rebuild.
bool Font::FindPackPosition(int32_t width, int32_t height, PackPosition& taken)
{
    for (;;)
    {
        bool startedAtFirst = m_ScanPosition == m_FreePositions.begin();
        for (auto it = m_ScanPosition; it != m_FreePositions.end(); ++it)
        {
            PackRect rect{it->x, it->y, width, height};
            if (!IsPackRectFree(rect))
                continue;
            // Slides the rectangle left, then up, until it meets a neighbour or the tile edge,
            // which closes gaps beside the candidate corner.
            while (IsPackRectFree(PackRect{rect.x - 1, rect.y, width, height}))
                --rect.x;
            while (IsPackRectFree(PackRect{rect.x, rect.y - 1, width, height}))
                --rect.y;
            m_PlacedRects.push_back(rect);
            // The used corner is dropped and the next search resumes behind it. The iterator must
            // come from erase, as the old one is no longer valid.
            m_ScanPosition = m_FreePositions.erase(it);
            int64_t side = m_RegionSide;
            // New corners are taken from the slid position, to the right of the rectangle and
            // below it. A corner on the tile edge could hold nothing and is left out.
            if (static_cast<int64_t>(rect.x) + width < side)
                m_FreePositions.insert(PackPosition{rect.x + width, rect.y});
            if (static_cast<int64_t>(rect.y) + height < side)
                m_FreePositions.insert(PackPosition{rect.x, rect.y + height});
            taken = PackPosition{rect.x, rect.y};
            return true;
        }
        if (!startedAtFirst)
        {
            m_ScanPosition = m_FreePositions.begin();
            continue;
        }
        // A 512x1024 texture with a side of 256 has 4 * 2 = 8 tiles, so the index ends at 7. A
        // glyph larger than a tile fails in each remaining one and ends here.
        uint64_t tiles = static_cast<uint64_t>(m_TextureHeight / m_RegionSide) * (m_TextureWidth / m_RegionSide);
        if (m_TileIndex + 1ull >= tiles)
            return false;
        ++m_TileIndex;
        ResetPacker();
    }
}

void Font::UploadGlyphBitmap(int x, int y, int width, int height, const uint8_t* pixels)
{
    FontTextureServices* services = GetFontTextureServices();
    int32_t texture = GetTextureID();
    if (services != nullptr && texture != 0)
        services->WriteGlyphPixels(texture, x, y, width, height, pixels);
}

// Renders, stores and records one glyph. On false nothing was uploaded or recorded, so the call
// can be repeated after a rebuild.
bool Font::PackGlyph(uint32_t character, int size, uint32_t style, float scale)
{
    RenderedGlyph glyph;
    // The default style affects the rendering only; the record keeps the requested style, which is
    // what the keys in EnsureGlyphs carry.
    RenderGlyph(character, size, scale, style | m_DefaultStyle, glyph);
    float advance = m_ShouldRoundAdvanceValue ? std::floor(glyph.advance + 0.5f) : glyph.advance;
    int sourceWidth = glyph.width;
    int sourceHeight = glyph.height;
    if (glyph.pixels == nullptr && sourceWidth * sourceHeight != 0)
    {
        // Pixels that did not come: an empty glyph, so later requests find it and do not retry.
        sourceWidth = 0;
        sourceHeight = 0;
        advance = 0;
    }

    // Wide glyphs are stored turned, with the longer side vertical, and the record carries the
    // flag.
    bool flipped = sourceWidth > sourceHeight;
    int storedWidth = flipped ? sourceHeight : sourceWidth;
    int storedHeight = flipped ? sourceWidth : sourceHeight;
    const uint8_t* stored = glyph.pixels;
    size_t storedBytes = static_cast<size_t>(storedWidth) * static_cast<size_t>(storedHeight);
    // The upload takes no pitch, so rows must be tightly packed. Only an unturned glyph without
    // row padding can be used where it lies.
    if (storedBytes != 0 && (flipped || glyph.pitch != sourceWidth))
    {
        m_GlyphScratch.resize_uninitialized(storedBytes);
        for (int y = 0; y < storedHeight; ++y)
        {
            for (int x = 0; x < storedWidth; ++x)
            {
                // For a 3x2 source stored as 2x3, stored (0,0) comes from source (2,1) and stored
                // (1,2) from source (0,0).
                int sx = flipped ? sourceWidth - 1 - y : x;
                int sy = flipped ? sourceHeight - 1 - x : y;
                m_GlyphScratch[static_cast<size_t>(y) * storedWidth + x] = glyph.pixels[static_cast<ptrdiff_t>(sy) * glyph.pitch + sx];
            }
        }
        stored = m_GlyphScratch.data();
    }

    int p = m_CharacterPadding;
    // Padding is in texels and the quad in unscaled units: padding 2 at scale 2 moves each edge by
    // 1. The signs below widen a quad whose height runs negative from its top edge.
    float d = static_cast<float>(p) / scale;
    Rectf vert = glyph.vert;
    vert.x -= d;
    vert.y += d;
    vert.width += 2 * d;
    vert.height -= 2 * d;

    // Padding counts on both sides, spacing only once: a width of 10 with padding 1 and spacing 1
    // takes 13.
    int32_t packWidth = storedWidth + m_CharacterSpacing + 2 * p;
    int32_t packHeight = storedHeight + m_CharacterSpacing + 2 * p;
    PackPosition place;
    if (!FindPackPosition(packWidth, packHeight, place))
        return false;

    // Tiles are numbered along a row, then downwards. With side 256 and texture width 512, tile 3
    // starts at 768, which gives x 256 and y 256.
    uint64_t tileStart = static_cast<uint64_t>(m_RegionSide) * m_TileIndex;
    int tx = place.x + static_cast<int>(tileStart % m_TextureWidth);
    int ty = place.y + static_cast<int>(m_RegionSide * (tileStart / m_TextureWidth));
    if (storedBytes != 0)
        UploadGlyphBitmap(tx + p, ty + p, storedWidth, storedHeight, stored);

    float textureWidth = static_cast<float>(m_TextureWidth);
    float textureHeight = static_cast<float>(m_TextureHeight);
    // Covers the glyph and its padding but not the spacing, from the bottom edge with a negative
    // height. In a texture 256 high, 14 rows with padding 1 at the top give y 0.0625 and height
    // -0.0625.
    Rectf uv(static_cast<float>(tx) / textureWidth, static_cast<float>(ty + storedHeight + 2 * p) / textureHeight,
             static_cast<float>(storedWidth + 2 * p) / textureWidth, -static_cast<float>(storedHeight + 2 * p) / textureHeight);
    AddGlyph(character, uv, vert, advance, flipped, size == 0 ? m_FontSize : size, style, scale);
    return true;
}

// Gathers the distinct keys of the text, packs those not yet present, and tells the text users if
// the texture was rebuilt. The changes must be in order of position, since they are read once in
// step with the text.
bool Font::EnsureGlyphs(const uint16_t* characters, int count, int size, uint32_t style, const GlyphFormatChange* changes,
                        int changeCount, float scale)
{
    if (!IsDynamic())
        return true;
    if (GetTextureID() == 0 && !RebuildGlyphTexture())
        return false;
    FontTextureServices* services = GetFontTextureServices();
    if (services == nullptr)
        return false;

    // The request's keys, in one temporary block with room for the whole text.
    dynamic_array<CharacterInfo> keys(kMemTempAlloc);
    keys.reserve(static_cast<size_t>(std::max(count, 0)));
    struct Format
    {
        int32_t size;
        uint32_t style;
    };
    Format stack[32];
    int depth = 0;
    stack[0] = Format{size, style};
    int nextChange = 0;
    for (int i = 0; i < count; ++i)
    {
        bool skipped = false;
        while (nextChange < changeCount && changes[nextChange].position <= i)
        {
            const GlyphFormatChange& change = changes[nextChange++];
            if (change.pop)
                depth = std::max(depth - 1, 0);
            else if (depth + 1 < static_cast<int>(std::size(stack)))
                stack[++depth] = Format{change.size, change.style};
            // A change can cover characters that need no glyph: position 3 with length 4 moves i
            // to 6, and the loop goes on at 7.
            if (change.length > 0 && i < change.position + change.length)
            {
                i = change.position + change.length - 1;
                skipped = true;
            }
        }
        if (skipped || i >= count)
            continue;
        CharacterInfo key;
        key.index = GlyphIndexOf(characters[i]);
        // Size 0 is resolved here, so that text asking for the font's own size by 0 or by number
        // shares one glyph.
        key.size = std::min(stack[depth].size == 0 ? m_FontSize : stack[depth].size, kMaxFontSize);
        key.style = static_cast<int32_t>(stack[depth].style);
        key.scale = scale;
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), GlyphKeyLess());
    // Keys are equal when neither sorts before the other, which matches the sort order that unique
    // relies on.
    auto same = [](const CharacterInfo& a, const CharacterInfo& b) { return !GlyphKeyLess()(a, b) && !GlyphKeyLess()(b, a); };
    keys.resize_uninitialized(static_cast<size_t>(std::unique(keys.begin(), keys.end(), same) - keys.begin()));
    double areaNeeded = 0;
    // In pixels at each key's own scale (kept glyphs may have another scale than this call's).
    float largest = 0;
    for (const CharacterInfo& key : keys)
    {
        areaNeeded += KeySizeSquared(key);
        largest = std::max(largest, static_cast<float>(key.size) * key.scale);
    }

    bool rebuilt = false;
    bool packed = false;
    uint32_t maximum = MaximumGlyphTextureSize(*services);
    // A key is passed only when it is skipped, found or packed. A rebuild forgets the glyphs, so
    // the loop then starts again at the first key.
    for (size_t k = 0; k < keys.size();)
    {
        const CharacterInfo key = keys[k];
        uint32_t code = static_cast<uint16_t>(key.index + m_AsciiStartOffset);
        // Codes below 32 are control characters and get no glyph.
        if (code < 32 || TouchGlyph(code, key.size, static_cast<uint32_t>(key.style), nullptr, key.scale))
        {
            ++k;
            continue;
        }
        // Kept glyphs are packed again at their own scale, so other users' keys stay valid.
        if (PackGlyph(code, key.size, static_cast<uint32_t>(key.style), key.scale))
        {
            packed = true;
            ++k;
            continue;
        }
        int growth = static_cast<int>(std::floor(largest + 0.5f));
        // Compaction was already tried, so only a larger texture can help. This repeats until the
        // keys fit or the rebuild meets the maximum.
        if (rebuilt)
        {
            GrowGlyphTexture(growth);
        }
        else
        {
            // Compaction: keep what this frame uses, and size the texture for it.
            double areaInUse = 0;
            int32_t frame = CurrentFrameCount();
            size_t requested = keys.size();
            for (const CharacterInfo& record : m_GlyphSet)
            {
                areaInUse += KeySizeSquared(record);
                if (record.lastUsedFrame != frame)
                    continue;
                // Searches only the sorted front part; records added by this loop lie behind it. A
                // glyph already requested must not be added again, or its area would count twice.
                if (std::binary_search(keys.begin(), keys.begin() + static_cast<ptrdiff_t>(requested), record, GlyphKeyLess()))
                    continue;
                keys.push_back(record);
                areaNeeded += KeySizeSquared(record);
                largest = std::max(largest, static_cast<float>(record.size) * record.scale);
            }
            std::sort(keys.begin(), keys.end(), GlyphKeyLess());
            growth = static_cast<int>(std::floor(largest + 0.5f));
            double textureArea = static_cast<double>(m_TextureWidth) * m_TextureHeight;
            // Density is the glyph area this texture held per pixel. With 32768 in use on 256x256
            // it is 0.5, so a need of 40000 gives a target of 88000 and one doubling, while 20000
            // gives 44000 and no growth.
            double density = areaInUse == 0 ? 2.0 : areaInUse / textureArea;
            double target = std::trunc(areaNeeded / density * 1.1 + 0.5);
            // In 64 bits, and no further than the maximum: the rebuild reports a texture too large.
            while (target > static_cast<double>(m_TextureWidth) * m_TextureHeight && m_TextureWidth <= maximum && m_TextureHeight <= maximum)
                GrowGlyphTexture(growth);
        }
        if (!RebuildGlyphTexture())
            return false;
        rebuilt = true;
        k = 0;
    }

    // The glyphs were written to the CPU image one by one; a single upload here sends them all.
    if (packed && services->WritesGlyphsThroughCPUImage())
    {
        if (int32_t texture = GetTextureID())
            services->UploadGlyphTextureImage(texture);
    }
    if (rebuilt)
    {
        // The depth is held across the managed call too, so glyph requests it causes do not send
        // a notification of their own.
        ++m_NotificationDepth;
        RefreshTextUsers();
        // Only the outermost call notifies; a nested one sees a depth above 1 and just refreshes
        // the text users.
        if (m_NotificationDepth == 1)
            NotifyFontTextureRebuilt(*this);
        --m_NotificationDepth;
    }
    return true;
}

// A font whose rebuild fails does not stop the others, and text users are refreshed once, after
// the last font.
void RebuildAllDynamicFonts()
{
    dynamic_array<Object*> fonts(kMemTempAlloc);
    CollectLiveObjectsOfType(Font::GetClassTypeStatic(), fonts, true);
    for (Object* font : fonts)
        static_cast<Font*>(font)->RebuildGlyphTexture();
    RefreshTextUsers();
}
}
