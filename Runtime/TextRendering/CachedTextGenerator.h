#pragma once
// The process-wide cache of laid-out texts for native text users (text meshes, screen text, the
// immediate-mode GUI). A request with the same parameters finds the same generator; generators
// nobody asked for during their frames to keep are dropped once per frame. A generator draws one
// sub-mesh per material and answers caret queries.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/TextRendering/TextLayoutPass.h"

class GfxDevice;
struct GfxBuffer;

namespace TextRendering
{
class Font;

struct TextGeneratorRequest
{
    const uint16_t* text = nullptr;
    int length = 0;
    int32_t anchor = kTextAnchorUpperLeft;
    int32_t alignment = kLineAlignmentLeft;
    bool richText = false;
    bool pixelCorrect = false;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float wrapWidth = 0;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    float snapScale = 1.0f;
    int32_t style = 0;
    int32_t framesToKeep = 5;
};

// Generators with more vertices than this draw through the per-frame dynamic buffer only.
inline constexpr uint32_t kMaxTextGeneratorBufferVertices = 65536;

class CachedTextGenerator
{
public:
    CachedTextGenerator();
    ~CachedTextGenerator();
    CachedTextGenerator(const CachedTextGenerator&) = delete;
    CachedTextGenerator& operator=(const CachedTextGenerator&) = delete;

    // Whether a request (already adjusted) is answered by this generator.
    bool Matches(const TextGeneratorRequest& request, int32_t fontInstanceID) const;
    void Generate();

    Vector2f OffsetInRect(const Rectf& rect) const;
    void DrawSubmesh(GfxDevice& device, uint32_t channelMask, int submesh);
    Vector2f CursorPosition(const Rectf& rect, int characterIndex) const;
    int CharacterAtPosition(const Rectf& rect, const Vector2f& point) const;

    const dynamic_array<GlyphVertex>& GetVertices() const { return m_Vertices; }
    const dynamic_array<int32_t>& GetCharactersPerMaterial() const { return m_CharactersPerMaterial; }
    const dynamic_array<Vector2f>& GetCharacterPositions() const { return m_CharacterPositions; }
    const Rectf& GetBounds() const { return m_Bounds; }
    int32_t GetFontInstanceID() const { return m_Font; }
    int32_t GetAnchor() const { return m_Anchor; }
    int32_t GetLastUsedFrame() const { return m_LastUsedFrame; }
    int32_t GetFramesToKeep() const { return m_FramesToKeep; }
    bool WasDrawnOnce() const { return m_DrawnOnce; }
    bool HasOwnBuffers() const { return m_VertexBuffer != nullptr; }

private:
    friend CachedTextGenerator* GetCachedTextGenerator(const TextGeneratorRequest& request, Font* font);
    friend void PurgeUnusedTextGenerators();
    friend void ClearTextGeneratorCache();

    Font* ResolveFont() const;
    bool CreateBuffers(GfxDevice& device);
    void ReleaseBuffers();

    dynamic_array<GlyphVertex> m_Vertices;
    dynamic_array<int32_t> m_CharactersPerMaterial;
    int32_t m_Font = 0;
    Rectf m_Bounds{0, 0, 0, 0};
    int32_t m_Anchor = 0;
    bool m_PixelCorrect = false;
    bool m_DrawnOnce = false;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    float m_WrapWidth = 0;
    int32_t m_Alignment = 0;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    bool m_RichText = false;
    int32_t m_FontSize = 0;
    float m_SnapScale = 1.0f;
    int32_t m_Style = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    dynamic_array<uint16_t> m_Text;
    dynamic_array<Vector2f> m_CharacterPositions;
    int32_t m_LastUsedFrame = 0;
    int32_t m_FramesToKeep = 5;
};

// No font: the default font. Null when there is no font at all.
CachedTextGenerator* GetCachedTextGenerator(const TextGeneratorRequest& request, Font* font);
void PurgeUnusedTextGenerators();
void ClearTextGeneratorCache();
size_t GetCachedTextGeneratorCount();

// The text vertex's channels: position, colour and one texture coordinate pair.
uint32_t TextVertexChannelMask();
}
