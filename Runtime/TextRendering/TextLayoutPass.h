#pragma once
// One layout pass over a UTF-16 text: glyph quads with kerning, markup, tab stops, word wrap,
// line alignment and stacking, and the measured block. Layout space has x to the right and y
// downward; the first line's base line ends at y = its ascent.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/TextRendering/RichTextMarkup.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"

namespace TextRendering
{
class Font;

struct GlyphVertex
{
    Vector3f position{0, 0, 0};
    ColorRGBA32 color{0, 0, 0, 0};
    Vector2f uv{0, 0};
};
static_assert(sizeof(GlyphVertex) == 24);

inline constexpr int kMaxTextMaterials = 8;

struct TextLayoutSettings
{
    ColorRGBA32 color{255, 255, 255, 255};
    // 0: the font's own size.
    int32_t startSize = 0;
    float maxWidth = 0;
    float maxHeight = kLargeTextExtent;
    bool richText = false;
    uint32_t style = 0;
    float unitScale = 1.0f;
    float lineSpacing = 1.0f;
    float snapScale = 1.0f;
    float sizeRatio = 1.0f;
    LineAlignment alignment = kLineAlignmentLeft;
    int32_t tabSizeInSpaces = 4;
    bool snap = false;
    bool keepLinesBelow = false;
    bool alignToGlyphs = false;
};

class TextLayoutPass
{
public:
    TextLayoutPass();

    void Init(const uint16_t* text, int length, Font& font, const TextLayoutSettings& settings, dynamic_array<GlyphVertex>& vertices,
        MemLabelId label);
    // Markup, glyph requests, tab stops and the per-position arrays. Error bits collect in errors.
    void Prepare(uint32_t& errors);
    // False when markup failed or a line was cut off; else whether everything fit.
    bool LayOutCharacters(uint32_t& errors);
    Rectf ComputeBounds() const;
    // Vertices of drawn positions only, material by material.
    void GroupVerticesByMaterial();

    int32_t GetPassSize() const { return m_PassSize; }
    int GetMaterialCount() const { return m_MaterialCount; }
    // After grouping: how many positions each material draws.
    const dynamic_array<int32_t>& GetMaterialCharacterCounts() const { return m_MaterialCounts; }
    const dynamic_array<Vector2f>& GetPenPositions() const { return m_PenPositions; }
    const dynamic_array<float>& GetAdvances() const { return m_Advances; }
    const dynamic_array<UILineInfo>& GetLines() const { return m_Lines; }
    bool Fits() const { return m_Fits; }

private:
    float Snap(float value) const;
    float MetricAt(float metric, float size) const;
    float AscentAt(float size);
    const TextFormatState& Format() const { return m_FormatStack.back(); }
    GlyphVertex* VerticesOf(int position) { return m_Vertices->data() + size_t(position) * 4; }
    void SetAllVertices(int position, const Vector3f& point);
    void MoveRange(int first, int lastInclusive, float dx, float dy);

    bool ApplyMarkupAt(int& i, uint32_t& errors);
    bool PlaceGlyph(uint16_t ch, int i, uint32_t& errors);
    void PlaceSpace(int i);
    bool PlaceTab(int i);
    bool PlaceLineEnd(int i);
    bool PlaceQuad(const MarkupTag& tag, int i);
    void BeginWordIfAfterSpace(int i);
    bool WrapLine(int i);
    void AlignLine(int first, int last, int lastMoved);
    bool FinishLine(int first, int end, float& yOffset);

    MemLabelId m_Label;
    dynamic_array<MarkupTag> m_Tags;
    dynamic_array<TextFormatState> m_FormatStack;
    dynamic_array<int8_t> m_MaterialOfPosition;
    dynamic_array<int32_t> m_MaterialCounts;
    dynamic_array<Vector2f> m_PenPositions;
    dynamic_array<float> m_Advances;
    dynamic_array<float> m_Sizes;
    dynamic_array<UILineInfo> m_Lines;
    dynamic_array<GlyphVertex>* m_Vertices = nullptr;
    Font* m_Font = nullptr;
    const uint16_t* m_Text = nullptr;
    int m_Length = 0;
    TextLayoutSettings m_Settings;
    int32_t m_PassSize = 0;
    float m_TabWidth = 0;
    int m_MaterialCount = 1;

    int m_TagCursor = 0;
    int32_t m_PreviousCharacter = -1;
    int m_WordStart = 0;
    int m_LineStart = 0;
    int m_LastWordEnd = 0;
    int m_LinesFinished = 0;
    float m_MinY = 0;
    float m_MaxY = 0;
    float m_PreviousDescent = 0;
    float m_LineWidth = 0;
    float m_WordWidth = 0;
    float m_WordStartX = 0;
    int m_SpaceRun = 0;
    float m_WidestLine = 0;
    Vector3f m_Pen{0, 0, 0};
    float m_AscentSize = -1;
    float m_Ascent = 0;
    bool m_Fits = true;
};
}
