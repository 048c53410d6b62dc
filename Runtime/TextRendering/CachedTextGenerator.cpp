/*
 * Keeps laid-out texts between frames, so that a repeated request costs a search instead of a new
 * layout. GetCachedTextGenerator brings a request to a common form, searches the cache array, and
 * on a miss fills a new generator, runs Generate and stores it. The vertices, pen positions and
 * bounds from that layout then serve drawing and the caret queries. The cache owns the generators:
 * a returned pointer holds until PurgeUnusedTextGenerators or ClearTextGeneratorCache deletes its
 * object.
 */
#include "Runtime/TextRendering/CachedTextGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/DrawRangeRecord.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRendering
{
namespace
{
dynamic_array<CachedTextGenerator*>& Cache()
{
    static dynamic_array<CachedTextGenerator*> cache(kMemFont);
    return cache;
}

int32_t TextCacheFrame()
{
    GameClock* clock = GetGameClock();
    return clock != nullptr ? clock->GetFrameCount() : 0;
}

// The default font is looked up once; a missing one is asked for again next time.
Font* RememberedDefaultFont()
{
    // The instance ID is kept rather than a pointer: once the font is destroyed the ID no longer
    // resolves, and the lookup below runs again instead of a dangling pointer being returned.
    static int32_t defaultFontID = 0;
    if (defaultFontID != 0)
        if (Font* font = dynamic_object_cast<Font>(InstanceIdToObject(defaultFontID)))
            return font;
    Font* font = GetDefaultFont();
    defaultFontID = font != nullptr ? font->GetInstanceID() : 0;
    return font;
}

constexpr int kAlignmentOfColumn[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};

VertexChannelsInfo TextVertexLayout(uint32_t channelMask)
{
    VertexChannelsInfo layout{};
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kVertexFormatFloat, 3};
    if ((channelMask & (1u << kShaderChannelColor)) != 0)
        layout.channels[kShaderChannelColor] = ChannelInfo{0, uint8_t(offsetof(GlyphVertex, color)), kVertexFormatColor, 4};
    if ((channelMask & (1u << kShaderChannelTexCoord0)) != 0)
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, uint8_t(offsetof(GlyphVertex, uv)), kVertexFormatFloat, 2};
    return layout;
}
}

uint32_t TextVertexChannelMask()
{
    return (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
}

CachedTextGenerator::CachedTextGenerator()
    : m_Vertices(kMemDynamicArray), m_CharactersPerMaterial(kMemDynamicArray), m_Text(kMemDynamicArray), m_CharacterPositions(kMemDynamicArray)
{
}

CachedTextGenerator::~CachedTextGenerator()
{
    ReleaseBuffers();
}

Font* CachedTextGenerator::ResolveFont() const
{
    return dynamic_object_cast<Font>(InstanceIdToObject(m_Font));
}

// Expects the request as GetCachedTextGenerator has adjusted it; a raw one could miss an entry
// that would serve it. framesToKeep takes no part, so a later request with another value shares
// the generator and leaves its first value in force.
bool CachedTextGenerator::Matches(const TextGeneratorRequest& request, int32_t fontInstanceID) const
{
    if (m_Font != fontInstanceID)
        return false;
    if (request.anchor != kTextAnchorAny && (m_Anchor != request.anchor || m_Alignment != request.alignment))
        return false;
    if (m_WrapWidth != request.wrapWidth || m_TabSize != request.tabSize || m_LineSpacing != request.lineSpacing)
        return false;
    if (int(m_Text.size()) != request.length || (request.length > 0 && std::memcmp(m_Text.data(), request.text, size_t(request.length) * 2) != 0))
        return false;
    return m_FontSize == request.fontSize && m_SnapScale == request.snapScale && m_Style == request.style && m_RichText == request.richText &&
           m_PixelCorrect == request.pixelCorrect && m_Color == request.color;
}

// Old results are cleared before the font is checked, so a font that is gone leaves an empty text
// with zero bounds: DrawSubmesh draws nothing and CharacterAtPosition returns 0.
void CachedTextGenerator::Generate()
{
    Font* font = ResolveFont();
    m_Vertices.clear();
    m_CharacterPositions.clear();
    m_CharactersPerMaterial.clear();
    m_Bounds = Rectf(0, 0, 0, 0);
    if (font == nullptr)
        return;
    TextLayoutSettings settings;
    settings.color = m_Color;
    settings.startSize = m_FontSize;
    settings.maxWidth = m_WrapWidth;
    settings.maxHeight = kLargeTextExtent;
    settings.richText = m_RichText;
    settings.style = uint32_t(m_Style);
    settings.lineSpacing = m_LineSpacing;
    settings.snap = m_PixelCorrect;
    settings.snapScale = m_SnapScale;
    settings.alignment = static_cast<LineAlignment>(m_Alignment);
    // Converting a float outside the integer's range is undefined, so an infinite, NaN or huge tab
    // size becomes 0; others lose their fraction, 4.7 giving 4.
    settings.tabSizeInSpaces = std::isfinite(m_TabSize) && std::fabs(m_TabSize) < 1e6f ? int32_t(m_TabSize) : 0;
    TextLayoutPass pass;
    pass.Init(m_Text.data(), int(m_Text.size()), *font, settings, m_Vertices, kMemTempAlloc);
    uint32_t errors = 0;
    pass.Prepare(errors);
    pass.LayOutCharacters(errors);
    // Each material's quads must lie together, because DrawSubmesh addresses a sub-mesh as one run
    // of vertices.
    pass.GroupVerticesByMaterial();
    m_Bounds = pass.ComputeBounds();
    m_CharacterPositions.assign(pass.GetPenPositions().begin(), pass.GetPenPositions().end());
    m_CharactersPerMaterial.assign(pass.GetMaterialCharacterCounts().begin(), pass.GetMaterialCharacterCounts().end());
}

// Only the vertical part depends on the text's size; horizontally the result is the rectangle's
// left edge, middle or right edge. With rect.y 10, rect.height 100 and a text 20 high, row 1 gives
// 10 + 40 = 50 and row 2 gives 10 + 80 = 90.
Vector2f CachedTextGenerator::OffsetInRect(const Rectf& rect) const
{
    if (m_Anchor < 0 || m_Anchor > 8)
        return Vector2f(0, 0);
    int column = AnchorColumn(m_Anchor), row = AnchorRow(m_Anchor);
    float x = rect.x + (column == 1 ? rect.width / 2 : column == 2 ? rect.width : 0.0f);
    float y = rect.y + (row == 1 ? (rect.height - m_Bounds.height) / 2 : row == 2 ? rect.height - m_Bounds.height : 0.0f);
    if (m_PixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

// Creates both buffers or neither. Index values are 16 bits wide, so the last vertex number must
// not pass 65535, which the limit of 65536 vertices ensures. On false, DrawSubmesh falls back to
// the dynamic buffer.
bool CachedTextGenerator::CreateBuffers(GfxDevice& device)
{
    uint32_t vertexCount = uint32_t(m_Vertices.size());
    if (vertexCount > kMaxTextGeneratorBufferVertices || vertexCount == 0)
        return false;
    GfxBufferDesc vertexDesc;
    vertexDesc.size = uint64_t(vertexCount) * sizeof(GlyphVertex);
    vertexDesc.target = kGfxBufferTargetVertex;
    vertexDesc.stride = sizeof(GlyphVertex);
    m_VertexBuffer = device.AllocateGpuBuffer(vertexDesc);
    if (m_VertexBuffer == nullptr)
        return false;
    device.FillNewGpuBuffer(m_VertexBuffer, m_Vertices.data(), 0);

    uint32_t quads = vertexCount / 4;
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    indices.resize_uninitialized(size_t(quads) * 6);
    for (uint32_t k = 0; k < quads; ++k)
    {
        uint16_t base = uint16_t(4 * k);
        uint16_t* quad = indices.data() + size_t(k) * 6;
        quad[0] = uint16_t(base + 1);
        quad[1] = uint16_t(base + 2);
        quad[2] = base;
        quad[3] = uint16_t(base + 2);
        quad[4] = uint16_t(base + 3);
        quad[5] = base;
    }
    GfxBufferDesc indexDesc;
    indexDesc.size = uint64_t(indices.size()) * 2;
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = 2;
    m_IndexBuffer = device.AllocateGpuBuffer(indexDesc);
    // DrawSubmesh tests m_VertexBuffer alone before it uses both buffers, so a vertex buffer must
    // not remain without its index buffer.
    if (m_IndexBuffer == nullptr)
    {
        device.ReleaseGpuBuffer(m_VertexBuffer);
        m_VertexBuffer = nullptr;
        return false;
    }
    device.FillNewGpuBuffer(m_IndexBuffer, indices.data(), 0);
    return true;
}

void CachedTextGenerator::ReleaseBuffers()
{
    if (m_VertexBuffer == nullptr && m_IndexBuffer == nullptr)
        return;
    if (GfxDevice* device = GetGfxDeviceInstancePointer())
    {
        if (m_VertexBuffer != nullptr)
            device->ReleaseGpuBuffer(m_VertexBuffer);
        if (m_IndexBuffer != nullptr)
            device->ReleaseGpuBuffer(m_IndexBuffer);
    }
    m_VertexBuffer = m_IndexBuffer = nullptr;
}

// The first draw goes through the dynamic buffer and later ones use the generator's own buffers,
// so a one-material text drawn once allocates none. m_DrawnOnce belongs to the generator, not the
// sub-mesh: drawing a second sub-mesh right after the first already creates buffers for the whole
// text.
void CachedTextGenerator::DrawSubmesh(GfxDevice& device, uint32_t channelMask, int submesh)
{
    if (submesh < 0 || size_t(submesh) >= m_CharactersPerMaterial.size() || m_CharactersPerMaterial[size_t(submesh)] == 0)
        return;
    // Summing the sub-meshes before this one gives its first character. With counts 3, 0 and 5,
    // sub-mesh 2 starts at character 3, which is vertex 12 and index byte 36, and draws 30 indices
    // over 20 vertices.
    uint32_t first = 0;
    for (int m = 0; m < submesh; ++m)
        first += uint32_t(m_CharactersPerMaterial[size_t(m)]);
    uint32_t count = uint32_t(m_CharactersPerMaterial[size_t(submesh)]);
    VertexDeclaration* declaration = device.LookupVertexLayout(TextVertexLayout(channelMask));

    if (m_DrawnOnce && (m_VertexBuffer != nullptr || CreateBuffers(device)))
    {
        DrawRangeRecord range;
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = 12 * first;
        range.indexCount = 6 * count;
        range.firstVertex = 4 * first;
        range.vertexCount = 4 * count;
        GfxBuffer* streams[1] = {m_VertexBuffer};
        int strides[1] = {int(sizeof(GlyphVertex))};
        device.DrawGeometry(m_IndexBuffer, 2, streams, strides, 1, &range, 1, declaration);
        return;
    }
    DynamicVBO& vbo = device.EnsureDynamicVBO();
    ChunkPointers chunk;
    if (!vbo.AcquireChunk16(sizeof(GlyphVertex), 4 * count, 0, PrimQuadList, chunk))
        return;
    std::memcpy(chunk.vertices, m_Vertices.data() + size_t(first) * 4, size_t(count) * 4 * sizeof(GlyphVertex));
    vbo.SubmitChunk(4 * count, 0);
    vbo.DrawSubmittedChunk(declaration);
    m_DrawnOnce = true;
}

Vector2f CachedTextGenerator::CursorPosition(const Rectf& rect, int characterIndex) const
{
    if (m_CharacterPositions.empty())
        return OffsetInRect(rect);
    int position = characterIndex < 0 ? 0 : std::min(characterIndex, int(m_Text.size()));
    // Holds the index to characters whose four vertices end within 65535: 16382 gives 65532 and
    // stays, 16383 gives 65536 and drops to 16382.
    if (4 * int64_t(position) + 4 > 65535)
        position = 16382;
    position = std::min(position, int(m_CharacterPositions.size()) - 1);
    Vector2f offset = OffsetInRect(rect);
    const Vector2f& p = m_CharacterPositions[size_t(position)];
    return Vector2f(p.x + offset.x, p.y + offset.y);
}

// A binary search over the pen positions, which must run line by line with y growing, and left to
// right within a line. Subtracting the offset that CursorPosition adds moves the point into the
// layout's own space.
int CachedTextGenerator::CharacterAtPosition(const Rectf& rect, const Vector2f& point) const
{
    Vector2f offset = OffsetInRect(rect);
    float x = point.x - offset.x, y = point.y - offset.y;
    Font* font = ResolveFont();
    float h = font != nullptr ? font->m_LineSpacing : 0.0f;
    // Scales the font's line spacing from its own size to the requested one: 18 at size 16 becomes
    // 36 at size 32. The zero checks also keep the division valid.
    if (font != nullptr && m_FontSize != 0 && font->m_FontSize != 0)
        h = h * float(std::min(m_FontSize, kMaxFontSize)) / float(font->m_FontSize);
    if (m_PixelCorrect)
        h = std::floor(h + 0.5f);
    int lo = 0, hi = int(m_CharacterPositions.size()) - 1;
    if (hi < 0)
        return 0;
    for (;;)
    {
        int mid = (lo + hi) / 2;
        const Vector2f& c = m_CharacterPositions[size_t(mid)];
        bool goRight = false, goLeft = false;
        // A line covers c.y up to but not including c.y + h: with c.y 20 and h 10, y 29 is on the
        // line, while y 30 moves on to later positions.
        if (c.y <= y - h)
            goRight = true;
        else if (c.y > y)
            goLeft = true;
        else
        {
            // Borders lie halfway between neighbours: with positions 0, 10 and 20 on a line, x 14
            // falls between 5 and 15 and gives the second. A neighbour on another line is replaced
            // by a far-off x, so a point somewhat beyond a line's end still finds that line's last
            // position.
            const Vector2f& next = m_CharacterPositions[size_t(std::min(mid + 1, int(m_CharacterPositions.size()) - 1))];
            float nextX = next.y == c.y ? next.x : 10000.0f;
            if ((c.x + nextX) / 2 < x)
                goRight = true;
            else
            {
                const Vector2f& previous = m_CharacterPositions[size_t(std::max(mid - 1, 0))];
                float previousX = previous.y == c.y ? previous.x : -10000.0f;
                if ((c.x + previousX) / 2 <= x)
                    return mid;
                goLeft = true;
            }
        }
        // Whichever way the search runs out, hi is left on the last position before the point.
        // Going left from position 0 makes it -1, which is returned as 0.
        if (goRight)
        {
            lo = mid + 1;
            if (mid >= hi)
                break;
        }
        else if (goLeft)
        {
            hi = mid - 1;
            if (lo >= mid)
                break;
        }
    }
    return hi < 0 ? 0 : hi;
}

CachedTextGenerator* GetCachedTextGenerator(const TextGeneratorRequest& original, Font* font)
{
    if (font == nullptr)
        font = RememberedDefaultFont();
    if (font == nullptr)
        return nullptr;
    TextGeneratorRequest request = original;
    bool overridden = false;
    // Size and style are zeroed for a static font so that requests differing only in them share
    // one generator. The wish is remembered for the warning, which comes only on a cache miss and
    // so does not repeat while the text is found again.
    if (!font->IsDynamic())
    {
        overridden = request.fontSize != 0 || request.style != 0;
        request.fontSize = 0;
        request.style = 0;
    }
    request.fontSize = std::min(request.fontSize, kMaxFontSize);
    // The alignment is settled before the search, so that this request and one naming the same
    // alignment outright find the same generator. Anchor 5 gives alignment 2.
    if (request.anchor >= 0 && request.anchor <= 8 && request.alignment == kLineAlignmentFromAnchor)
        request.alignment = kAlignmentOfColumn[request.anchor];
    request.length = std::max(request.length, 0);

    int32_t fontID = font->GetInstanceID();
    dynamic_array<CachedTextGenerator*>& cache = Cache();
    for (CachedTextGenerator* generator : cache)
    {
        if (generator->Matches(request, fontID))
        {
            generator->m_LastUsedFrame = TextCacheFrame();
            return generator;
        }
    }

    if (overridden)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    // Whoever fills the cache, the engine's clean-up empties it: a process that lays text out without the text
    // module still frees its generators before the fonts go.
    CallbackArray<>& cleanup = GetGlobalCallbacks().engineCleanupBegin;
    if (!cleanup.Contains(&ClearTextGeneratorCache))
        cleanup.Register(&ClearTextGeneratorCache);
    CachedTextGenerator* generator = ORVAN_NEW(CachedTextGenerator, kMemFont);
    generator->m_Font = fontID;
    generator->m_Anchor = request.anchor == kTextAnchorAny ? 0 : request.anchor;
    generator->m_Alignment = request.alignment;
    generator->m_PixelCorrect = request.pixelCorrect;
    generator->m_WrapWidth = request.wrapWidth;
    generator->m_LineSpacing = request.lineSpacing;
    generator->m_TabSize = request.tabSize;
    generator->m_RichText = request.richText;
    generator->m_FontSize = request.fontSize;
    generator->m_SnapScale = request.snapScale;
    generator->m_Style = request.style;
    generator->m_Color = request.color;
    generator->m_FramesToKeep = request.framesToKeep;
    generator->m_Text.assign(request.text, request.text + request.length);
    generator->Generate();
    generator->m_LastUsedFrame = TextCacheFrame();
    cache.push_back(generator);
    return generator;
}

void PurgeUnusedTextGenerators()
{
    dynamic_array<CachedTextGenerator*>& cache = Cache();
    int32_t frame = TextCacheFrame();
    size_t kept = 0;
    for (size_t i = 0; i < cache.size(); ++i)
    {
        CachedTextGenerator* generator = cache[i];
        // With m_FramesToKeep 5 and a last use in frame 100, the generator survives frame 105 and
        // is deleted in frame 106. Survivors move forward in the same array and keep their order.
        if (generator->m_FramesToKeep < frame - generator->m_LastUsedFrame)
            ORVAN_DELETE(generator, kMemFont);
        else
            cache[kept++] = generator;
    }
    cache.resize_uninitialized(kept);
}

// Serves as the engine clean-up callback too. The array gives up its memory but stays usable, so a
// later request can fill it again.
void ClearTextGeneratorCache()
{
    dynamic_array<CachedTextGenerator*>& cache = Cache();
    for (size_t i = cache.size(); i-- > 0;)
        ORVAN_DELETE(cache[i], kMemFont);
    cache.clear_dealloc();
}

size_t GetCachedTextGeneratorCount()
{
    return Cache().size();
}
}
