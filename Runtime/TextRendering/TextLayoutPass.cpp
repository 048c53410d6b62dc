/*
 * Places a text one character position at a time with a single pen, giving each position four
 * vertices and one entry in the per-position arrays. Init resets the state, Prepare requests the
 * glyphs and sizes the arrays, and LayOutCharacters does the placing; ComputeBounds and
 * GroupVerticesByMaterial then work on its result. Characters are first set at the current pen
 * height. When a line ends or wraps, it is aligned around x = 0 and moved down to its own base
 * line, and a word carried over moves along.
 */
#include "Runtime/TextRendering/TextLayoutPass.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"

namespace TextRendering
{
namespace
{
constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kSpace = 32;

// Immediate destruction is forbidden while glyph requests may call back into scripts.
class NoImmediateDestructionScope
{
public:
    // Adds the flag to those already set and keeps the old value, so nested scopes each restore
    // what they found.
    NoImmediateDestructionScope() : m_Previous(SetRestrictedCallbackFlags(GetRestrictedCallbackFlags() | kNoImmediateDestruction)) {}
    ~NoImmediateDestructionScope() { SetRestrictedCallbackFlags(m_Previous); }

private:
    int m_Previous;
};
}

TextLayoutPass::TextLayoutPass()
    : m_Label(kMemTempAlloc), m_Tags(kMemTempAlloc), m_FormatStack(kMemTempAlloc), m_MaterialOfPosition(kMemTempAlloc),
      m_MaterialCounts(kMemTempAlloc), m_PenPositions(kMemTempAlloc), m_Advances(kMemTempAlloc), m_Sizes(kMemTempAlloc),
      m_Lines(kMemTempAlloc)
{
}

// Resets what an earlier run left behind, so one object can lay out several texts. Text, font and
// vertex array are held by pointer and must outlive the pass.
void TextLayoutPass::Init(const uint16_t* text, int length, Font& font, const TextLayoutSettings& settings,
    dynamic_array<GlyphVertex>& vertices, MemLabelId label)
{
    m_Label = label;
    m_Text = text;
    m_Length = std::max(length, 0);
    m_Font = &font;
    m_Settings = settings;
    m_Vertices = &vertices;
    // The pass size is rounded to a whole number: a start size of 15 with sizeRatio 0.5 gives 7.5
    // and so 8.
    float size = settings.startSize != 0 ? float(settings.startSize) : float(font.m_FontSize);
    m_PassSize = int32_t(std::floor(size * settings.sizeRatio + 0.5f));
    m_FormatStack.clear();
    m_FormatStack.push_back(TextFormatState{settings.style, settings.color, m_PassSize, 0});
    m_Tags.clear();
    m_TagCursor = 0;
    m_PreviousCharacter = -1;
    m_WordStart = m_LineStart = m_LastWordEnd = m_LinesFinished = m_SpaceRun = 0;
    m_MinY = m_MaxY = m_PreviousDescent = m_LineWidth = m_WordWidth = m_WordStartX = m_WidestLine = 0;
    m_Pen = Vector3f(0, 0, 0);
    // No real size is -1, so the first AscentAt call computes the ascent instead of reusing the
    // previous font's.
    m_AscentSize = -1;
    m_Fits = true;
}

float TextLayoutPass::Snap(float value) const
{
    if (!m_Settings.snap)
        return value;
    // Rounds to the nearest multiple of 1 / snapScale, halves going up: at snapScale 2, 1.3
    // becomes floor(3.1) / 2 = 1.5.
    return std::floor(value * m_Settings.snapScale + 0.5f) / m_Settings.snapScale;
}

float TextLayoutPass::MetricAt(float metric, float size) const
{
    // Metrics are stored for the font's own size: below the cap, 12 at font size 16 becomes 24 at
    // size 32. A zero size on either side leaves the metric unscaled.
    if (size != 0 && m_Font->m_FontSize != 0)
        metric = metric * std::min(size, float(kMaxFontSize)) / float(m_Font->m_FontSize);
    return Snap(metric);
}

float TextLayoutPass::AscentAt(float size)
{
    // Sizes change only at markup: the last one's ascent is kept.
    if (size != m_AscentSize)
    {
        m_AscentSize = size;
        m_Ascent = MetricAt(m_Font->m_Ascent, size);
    }
    return m_Ascent;
}

void TextLayoutPass::Prepare(uint32_t& errors)
{
    if (m_Settings.richText)
        ParseMarkup(m_Text, m_Length, m_Tags);
    m_MaterialCount = 1;
    for (MarkupTag& tag : m_Tags)
    {
        if ((tag.flags & kMarkupFlagSize) != 0)
        {
            // Tag sizes are truncated, not rounded: 15 with unitScale 1 and sizeRatio 0.5 becomes
            // 7. A size of 0 falls back to the pass size, which already includes sizeRatio.
            tag.size = tag.size != 0 ? int32_t(float(tag.size) * m_Settings.unitScale * m_Settings.sizeRatio)
                                     : int32_t(float(m_PassSize) * m_Settings.unitScale);
        }
        // The unsigned cast turns a negative index into a huge one, so one test rejects both ends.
        if (uint32_t(tag.material) >= uint32_t(kMaxTextMaterials))
        {
            WarningString(FormatString("Only %d materials are allowed per TextMesh.", kMaxTextMaterials).c_str());
            tag.material = 0;
        }
        if ((tag.flags & (kMarkupFlagMaterial | kMarkupFlagQuad)) != 0)
            m_MaterialCount = std::max(m_MaterialCount, tag.material + 1);
    }
    m_MaterialCounts.resize_initialized(size_t(m_MaterialCount));
    std::fill(m_MaterialCounts.begin(), m_MaterialCounts.end(), 0);

    // The whole text's glyphs in one request, each run at its own size and style.
    {
        dynamic_array<GlyphFormatChange> changes(kMemTempAlloc);
        changes.reserve(m_Tags.size());
        // The tags are replayed on a separate stack, because m_FormatStack must still hold the
        // base format when LayOutCharacters walks the same tags.
        dynamic_array<TextFormatState> stack(kMemTempAlloc);
        stack.push_back(m_FormatStack.front());
        for (const MarkupTag& tag : m_Tags)
        {
            PushOrPopFormat(stack, tag);
            bool pop = (tag.flags & kMarkupFlagClosing) != 0;
            changes.push_back(GlyphFormatChange{tag.start, tag.length, pop, stack.back().size, stack.back().style});
        }
        NoImmediateDestructionScope restricted;
        const uint16_t space = kSpace;
        // The tab width below needs the advance of a space even when the text contains none.
        m_Font->EnsureGlyphs(&space, 1, m_PassSize, m_Settings.style, nullptr, 0, m_Settings.snapScale);
        m_Font->EnsureGlyphs(m_Text, m_Length, m_PassSize, m_Settings.style, changes.data(), int(changes.size()), m_Settings.snapScale);
    }

    float spaceAdvance = m_Font->GetGlyphAdvance(kSpace, m_PassSize, m_Settings.style, &errors, m_Settings.snapScale);
    // Truncated to whole units: 4 spaces of 4.3 give 17.2 and so 17. Without a space advance, each
    // space counts as 4.
    m_TabWidth = float(int32_t(float(m_Settings.tabSizeInSpaces) * (spaceAdvance != 0 ? spaceAdvance : 4.0f)));

    m_MinY = kLargeTextExtent;
    m_MaxY = 0;
    m_PreviousDescent = 0;
    m_Pen = Vector3f(0, 0, 0);
    // The extra position is the line end that LayOutCharacters supplies after the text, so 5
    // characters make 6 positions and 24 vertices.
    size_t positions = size_t(m_Length) + 1;
    m_PenPositions.resize_uninitialized(positions);
    m_Advances.resize_uninitialized(positions);
    m_Sizes.resize_uninitialized(positions);
    m_MaterialOfPosition.resize_uninitialized(positions);
    // -1 marks a position that draws nothing. PlaceGlyph and PlaceQuad overwrite it; spaces, tabs,
    // line ends and markup keep it and are left out by GroupVerticesByMaterial.
    std::fill(m_MaterialOfPosition.begin(), m_MaterialOfPosition.end(), int8_t(-1));
    m_Vertices->resize_initialized(positions * 4);
    m_Lines.clear();
    m_Fits = true;
}

void TextLayoutPass::SetAllVertices(int position, const Vector3f& point)
{
    GlyphVertex* v = VerticesOf(position);
    for (int k = 0; k < 4; ++k)
        v[k].position = point;
}

// Moves pen positions together with the quads so that both keep describing the same place. A range
// whose last position is below its first does nothing.
void TextLayoutPass::MoveRange(int first, int lastInclusive, float dx, float dy)
{
    for (int p = first; p <= lastInclusive; ++p)
    {
        GlyphVertex* v = VerticesOf(p);
        for (int k = 0; k < 4; ++k)
        {
            v[k].position.x += dx;
            v[k].position.y += dy;
        }
        m_PenPositions[size_t(p)].x += dx;
        m_PenPositions[size_t(p)].y += dy;
    }
}

bool TextLayoutPass::LayOutCharacters(uint32_t& errors)
{
    for (int i = 0; i <= m_Length; ++i)
    {
        // This may move i past markup, so the character must be read after it.
        if (!ApplyMarkupAt(i, errors))
            return false;
        uint16_t ch = i < m_Length ? m_Text[i] : kLineFeed;
        // The stored point is the top of the character cell, one ascent above the base line.
        m_PenPositions[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y - AscentAt(float(Format().size)));
        bool placed = true;
        switch (ch)
        {
        case kTab: placed = PlaceTab(i); break;
        case kSpace: PlaceSpace(i); break;
        case kLineFeed: placed = PlaceLineEnd(i); break;
        default: placed = PlaceGlyph(ch, i, errors); break;
        }
        if (!placed)
            return false;
    }
    // Reaching the end is not enough: a broken word, or a line kept below maxHeight, clears m_Fits
    // while layout goes on.
    return m_Fits;
}

// Records where a word starts, in case it must be carried. It has to run before the overflow test:
// otherwise a word's first glyph, when it overflows, would take the previous word along to the
// next line.
void TextLayoutPass::BeginWordIfAfterSpace(int i)
{
    if (m_SpaceRun < 1)
        return;
    m_WordStartX = m_Pen.x;
    m_SpaceRun = 0;
    m_WordStart = i;
}

bool TextLayoutPass::PlaceGlyph(uint16_t ch, int i, uint32_t& errors)
{
    const TextFormatState& format = Format();
    // One lookup gives the rectangles and the advance (a missing glyph: empty quad, no advance).
    const CharacterInfo* glyph = m_Font->LookupGlyph(ch, format.size, format.style, &errors, m_Settings.snapScale);
    Rectf vert = glyph != nullptr ? glyph->vert : Rectf(0, 0, 0, 0);
    Rectf uv = glyph != nullptr ? glyph->uv : Rectf(0, 0, 0, 0);
    bool flipped = glyph != nullptr && glyph->flipped;
    float advance = Snap(glyph != nullptr ? glyph->advance * m_Font->m_Tracking : 0.0f);
    m_Advances[size_t(i)] = advance;
    // A glyph without width gets a flat quad as long as its advance, so its right corners still
    // mark an end for AlignLine to read.
    if (vert.width == 0)
        vert = Rectf(vert.x, vert.y, advance, 0);

    float left = vert.x, right = vert.x + vert.width, top = -vert.y, bottom = -(vert.y + vert.height);
    if (m_Settings.snap)
    {
        left = Snap(left);
        right = Snap(right);
        top = Snap(top);
        bottom = std::floor(0.5f - (vert.y + vert.height) * m_Settings.snapScale) / m_Settings.snapScale;
    }

    // Kerning is kept across whitespace, line ends and markup.
    if (!m_Font->m_KerningValues.empty() && m_PreviousCharacter != -1)
    {
        if (const KerningEntry* kerning = m_Font->FindKerning(uint16_t(m_PreviousCharacter), ch))
        {
            float k = kerning->value;
            // Kerning values belong to the font's own size: -1 at font size 16 becomes -2 at size
            // 32.
            if (m_PassSize != 0 && format.size != 0 && m_Font->m_FontSize != 0)
                k *= float(format.size) / float(m_Font->m_FontSize);
            k = Snap(k);
            m_Pen.x += k;
            m_LineWidth += k;
            m_WordWidth += k;
        }
    }

    if (m_Font->m_CharacterPadding == 0)
    {
        if (int32_t textureID = m_Font->GetTextureID(); textureID != 0)
        {
            if (Texture* texture = dynamic_object_cast<Texture>(InstanceIdToObject(textureID)))
            {
                // Without padding, the quad grows by half a snap unit on each side and the uv
                // rectangle by half a texel, so both grow together. On a texture 256 wide, uv.x
                // moves by 1/512 and the width grows by 1/256. The signs make a rectangle with
                // negative width or height grow outward too.
                float e = 0.5f / m_Settings.snapScale;
                left -= e;
                right += e;
                top -= e;
                bottom += e;
                float width = float(texture->GetDataWidth()), height = float(texture->GetDataHeight());
                if (width > 0 && height > 0)
                {
                    float sx = (uv.width >= 0 ? 1.0f : -1.0f) / width;
                    float sy = (uv.height >= 0 ? 1.0f : -1.0f) / height;
                    uv.x -= sx / 2;
                    uv.width += sx;
                    uv.y -= sy / 2;
                    uv.height += sy;
                }
            }
        }
    }

    GlyphVertex* v = VerticesOf(i);
    float z = m_Pen.z;
    v[0].position = Vector3f(m_Pen.x + left, m_Pen.y + top, z);
    v[1].position = Vector3f(m_Pen.x + right, m_Pen.y + top, z);
    v[2].position = Vector3f(m_Pen.x + right, m_Pen.y + bottom, z);
    v[3].position = Vector3f(m_Pen.x + left, m_Pen.y + bottom, z);
    v[1].uv = Vector2f(uv.x + uv.width, uv.y + uv.height);
    v[3].uv = Vector2f(uv.x, uv.y);
    Vector2f topLeft(uv.x, uv.y + uv.height), bottomRight(uv.x + uv.width, uv.y);
    // Corners run upper left, upper right, lower right, lower left. Swapping the coordinates of
    // corners 0 and 2 exchanges the glyph's horizontal and vertical axes.
    v[0].uv = flipped ? bottomRight : topLeft;
    v[2].uv = flipped ? topLeft : bottomRight;
    for (int k = 0; k < 4; ++k)
        v[k].color = format.color;
    m_MaterialOfPosition[size_t(i)] = int8_t(format.material);

    BeginWordIfAfterSpace(i);
    // The quad is already placed but the pen has not advanced yet: WrapLine moves position i with
    // its word and pulls the pen back, and the advance below then counts toward the new line. A
    // maxWidth of 0 or less turns wrapping off.
    if (m_Settings.maxWidth > 0 && m_Pen.x + advance > m_Settings.maxWidth && !WrapLine(i))
        return false;
    m_LineWidth += advance;
    m_Pen.x += advance;
    m_WordWidth += advance;
    m_PreviousCharacter = ch;
    return true;
}

// A space does not wrap; it may run past maxWidth, and the next glyph then triggers the wrap.
// m_LastWordEnd stays before the run of spaces, so a wrapped line is aligned without them.
void TextLayoutPass::PlaceSpace(int i)
{
    const TextFormatState& format = Format();
    float a = Snap(m_Font->GetGlyphAdvance(kSpace, format.size, format.style, nullptr, m_Settings.snapScale));
    GlyphVertex* v = VerticesOf(i);
    v[0].position = v[3].position = m_Pen;
    v[1].position = v[2].position = Vector3f(m_Pen.x + a, m_Pen.y, m_Pen.z);
    m_Advances[size_t(i)] = a;
    if (m_SpaceRun == 0)
        m_LastWordEnd = i - 1;
    ++m_SpaceRun;
    m_LineWidth += a;
    m_WordWidth = 0;
    m_Pen.x += a;
}

bool TextLayoutPass::PlaceTab(int i)
{
    if (m_SpaceRun == 0)
        m_LastWordEnd = i;
    ++m_SpaceRun;
    m_WordWidth = 0;
    // A zero tab width has no stops: the tab advances by nothing.
    if (m_TabWidth <= 0)
    {
        m_Advances[size_t(i)] = 0;
        SetAllVertices(i, m_Pen);
        return true;
    }
    // Stops are multiples of the tab width: at width 16, a pen at 20 gives floor(1.25) + 1 = 2 and
    // goes to 32. A pen exactly on 16 also moves on to 32.
    float k = std::floor(m_Pen.x / m_TabWidth) + 1;
    float stop = Snap(k * m_TabWidth);
    m_Advances[size_t(i)] = stop - m_Pen.x;
    m_Pen.x = stop;
    m_LineWidth = stop;
    SetAllVertices(i, m_Pen);
    if (m_Settings.maxWidth > 0 && k * m_TabWidth > m_Settings.maxWidth)
        return WrapLine(i);
    return true;
}

bool TextLayoutPass::PlaceLineEnd(int i)
{
    SetAllVertices(i, m_Pen);
    m_Advances[size_t(i)] = 0;
    // The line end is moved but not measured, so its pen position follows the aligned text.
    AlignLine(m_LineStart, i - 1, i);
    m_WidestLine = std::max(m_WidestLine, m_LineWidth);
    float yOffset = 0;
    // The range includes the line end, whose recorded size gives an otherwise empty line its
    // height.
    if (!FinishLine(m_LineStart, i + 1, yOffset))
        return false;
    m_Pen.x = 0;
    m_LineWidth = 0;
    m_WordWidth = 0;
    m_WordStartX = 0;
    m_SpaceRun = 0;
    m_LineStart = m_LastWordEnd = m_WordStart = i + 1;
    return true;
}

// Ends the line before the current word and carries that word, through position i, to the next
// line. False means the arrays were cut before i, so the caller must stop without touching that
// position again.
bool TextLayoutPass::WrapLine(int i)
{
    if (m_WordStart == m_LineStart)
    {
        // A single word wider than the line breaks at the overflowing character.
        m_WordStart = i;
        m_WordWidth = 0;
        m_WordStartX = m_Pen.x;
        m_LastWordEnd = i - 1;
        m_Fits = false;
        AlignLine(m_LineStart, i - 1, i - 1);
    }
    else
        AlignLine(m_LineStart, m_LastWordEnd, m_WordStart - 1);
    // Trailing spaces before the carried word count toward the block's width.
    m_WidestLine = std::max(m_WidestLine, m_WordStartX);
    float yOffset = 0;
    if (!FinishLine(m_LineStart, m_WordStart, yOffset))
        return false;
    // FinishLine moved only the positions before m_WordStart, so the carried word needs the same
    // yOffset here. A word begun at x = 50 with the pen at 72 now starts at 0 and leaves the pen
    // at 22.
    MoveRange(m_WordStart, i, -m_WordStartX, yOffset);
    m_Pen.x -= m_WordStartX;
    m_LineWidth = m_WordWidth;
    m_WordStartX = 0;
    m_LineStart = m_LastWordEnd = m_WordStart;
    return true;
}

// Left-aligned lines start at x = 0, right-aligned ones end there and centred ones straddle it.
// Only first to last is measured, but everything through lastMoved shifts. Centring 0 to 61 with
// snapping at scale 1 shifts by -31, since 30.5 rounds up.
void TextLayoutPass::AlignLine(int first, int last, int lastMoved)
{
    if (last < first)
        return;
    float left = m_Settings.alignToGlyphs ? VerticesOf(first)[0].position.x : m_PenPositions[size_t(first)].x;
    float right = m_Settings.alignToGlyphs ? VerticesOf(last)[1].position.x : m_PenPositions[size_t(last)].x + m_Advances[size_t(last)];
    float shift = 0;
    switch (m_Settings.alignment)
    {
    case kLineAlignmentLeft: shift = -Snap(left); break;
    case kLineAlignmentRight: shift = -Snap(right); break;
    case kLineAlignmentCenter: shift = -Snap((left + right) * 0.5f); break;
    default: return;
    }
    MoveRange(first, lastMoved, shift, 0);
}

bool TextLayoutPass::FinishLine(int first, int end, float& yOffset)
{
    float largest = 0;
    for (int p = first; p < end; ++p)
        largest = std::max(largest, m_Sizes[size_t(p)]);
    float s = float(int32_t(largest));
    float a = AscentAt(s);
    float d = MetricAt(m_Font->m_Descent, s);
    float h = MetricAt(m_Font->m_LineSpacing, s);
    // The descent counts as negative below the base line. With ascent 12, descent -3 and line
    // spacing 18 the gap is 3: the first line moves down by 12, the next by 3 + 12 + 3 = 18, or by
    // 27 when lineSpacing is 1.5.
    float gap = h - (a - d);
    yOffset = m_LinesFinished == 0 ? a : Snap(m_Settings.lineSpacing * (gap + a - m_PreviousDescent));
    MoveRange(first, end - 1, 0, yOffset);
    m_Pen.y += yOffset;

    float bottom = m_Pen.y - d;
    if (bottom > m_Settings.maxHeight)
    {
        m_Fits = false;
        if (!m_Settings.keepLinesBelow)
        {
            // Shrinking the arrays drops this line and everything after it, including a word
            // waiting to be carried. m_Lines, m_MinY and m_MaxY have not taken the line in yet, so
            // they cover the kept lines only.
            m_Vertices->resize_uninitialized(size_t(first) * 4);
            m_PenPositions.resize_uninitialized(size_t(first));
            m_Advances.resize_uninitialized(size_t(first));
            m_Sizes.resize_uninitialized(size_t(first));
            return false;
        }
    }
    if (m_Settings.alignToGlyphs)
    {
        for (int p = first; p < end; ++p)
            for (int k = 0; k < 4; ++k)
            {
                float y = VerticesOf(p)[k].position.y;
                m_MinY = std::min(m_MinY, y);
                m_MaxY = std::max(m_MaxY, y);
            }
    }
    else
    {
        m_MinY = std::min(m_MinY, m_Pen.y - a - (m_Font->m_UseLegacyBoundsCalculation ? gap : 0.0f));
        m_MaxY = std::max(m_MaxY, bottom);
    }
    m_PreviousDescent = d;
    ++m_LinesFinished;

    UILineInfo line;
    line.firstCharIndex = m_LineStart;
    // The reported height is truncated rather than snapped: 17.25 becomes 17.
    line.height = s != 0 && m_Font->m_FontSize != 0
                      ? int32_t(m_Font->m_LineSpacing * std::min(s, float(kMaxFontSize)) / float(m_Font->m_FontSize))
                      : int32_t(m_Font->m_LineSpacing);
    line.top = m_Pen.y - a;
    line.leading = gap;
    m_Lines.push_back(line);
    return true;
}

bool TextLayoutPass::PlaceQuad(const MarkupTag& tag, int i)
{
    const TextFormatState& format = Format();
    // The quad stands on the base line, as tall as the current size, and takes its proportions
    // from the uv rectangle: height 20 with a rectangle of 0.5 by 0.25 gives width 40.
    float e = Snap(float(format.size));
    if (e == 0)
        e = Snap(m_Font->m_FontSize != 0 ? float(m_Font->m_FontSize) : m_Font->m_Ascent);
    // A quad without height takes no room rather than an infinite width.
    float w = tag.quad.height > 0 ? Snap(e * tag.quad.width / tag.quad.height) : 0.0f;
    if (!std::isfinite(w))
        w = 0;
    const Rectf& q = tag.quad;
    GlyphVertex* v = VerticesOf(i);
    v[0].position = Vector3f(m_Pen.x, m_Pen.y - e, m_Pen.z);
    v[1].position = Vector3f(m_Pen.x + w, m_Pen.y - e, m_Pen.z);
    v[2].position = Vector3f(m_Pen.x + w, m_Pen.y, m_Pen.z);
    v[3].position = m_Pen;
    v[0].uv = Vector2f(q.x, q.y + q.height);
    v[1].uv = Vector2f(q.x + q.width, q.y + q.height);
    v[2].uv = Vector2f(q.x + q.width, q.y);
    v[3].uv = Vector2f(q.x, q.y);
    for (int k = 0; k < 4; ++k)
        v[k].color = format.color;
    m_MaterialOfPosition[size_t(i)] = int8_t(format.material);
    m_PenPositions[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
    m_Advances[size_t(i)] = w;
    m_Sizes[size_t(i)] = e;
    BeginWordIfAfterSpace(i);
    if (m_Settings.maxWidth > 0 && m_Pen.x + w > m_Settings.maxWidth && !WrapLine(i))
        return false;
    m_WordWidth += w;
    m_Pen.x += w;
    m_LineWidth += w;
    // The next glyph looks up kerning against character 0, not against the character before the
    // quad.
    m_PreviousCharacter = 0;
    return true;
}

// Consumes each tag starting at or before i, so adjacent tags are handled in one call; this relies
// on m_Tags being ordered by start. A three-character tag at position 0 leaves i at 3.
bool TextLayoutPass::ApplyMarkupAt(int& i, uint32_t& errors)
{
    (void)errors;
    while (m_TagCursor < int(m_Tags.size()) && m_Tags[size_t(m_TagCursor)].start <= i)
    {
        const MarkupTag& tag = m_Tags[size_t(m_TagCursor)];
        PushOrPopFormat(m_FormatStack, tag);
        if ((tag.flags & kMarkupFlagQuad) != 0 && (tag.flags & kMarkupFlagClosing) == 0)
        {
            // The quad takes the tag's first position; the tag's remaining characters become empty
            // positions below.
            if (!PlaceQuad(tag, i))
                return false;
            ++i;
        }
        // The end-of-text position always stays a line end.
        int tagEnd = std::min(tag.start + tag.length, m_Length);
        for (; i < tagEnd; ++i)
        {
            SetAllVertices(i, m_Pen);
            m_PenPositions[size_t(i)] = Vector2f(m_Pen.x, m_Pen.y);
            m_Advances[size_t(i)] = 0;
            // Size 0 keeps tag characters from raising the line's height in FinishLine.
            m_Sizes[size_t(i)] = 0;
        }
        ++m_TagCursor;
    }
    m_Sizes[size_t(i)] = float(Format().size);
    return true;
}

// The rectangle follows AlignLine's placement around x = 0: a width of 61 gives x = 0 for left,
// -61 for right and, snapped to whole units, -31 for centre.
Rectf TextLayoutPass::ComputeBounds() const
{
    float y = Snap(m_MinY);
    float height = Snap(m_MaxY) - Snap(m_MinY);
    float w = Snap(m_WidestLine);
    switch (m_Settings.alignment)
    {
    case kLineAlignmentLeft: return Rectf(0, y, w, height);
    case kLineAlignmentRight: return Rectf(-w, y, std::fabs(w), height);
    case kLineAlignmentCenter: return Rectf(-Snap(m_WidestLine * 0.5f), y, w, height);
    default: return Rectf(0, y, 0, height);
    }
}

// Makes one sweep per material and keeps text order within each: materials 0, 1, 0 put out
// positions 0, 2, 1 with counts 2 and 1. Afterwards a vertex index no longer leads to its text
// position, so this must follow every step that uses VerticesOf.
void TextLayoutPass::GroupVerticesByMaterial()
{
    // Counted from the vertices, because a cut line shortens that array but not
    // m_MaterialOfPosition.
    size_t drawnPositions = m_Vertices->size() / 4;
    dynamic_array<GlyphVertex> grouped(kMemTempAlloc);
    grouped.reserve(m_Vertices->size());
    std::fill(m_MaterialCounts.begin(), m_MaterialCounts.end(), 0);
    for (int material = 0; material < m_MaterialCount; ++material)
    {
        for (size_t p = 0; p < drawnPositions; ++p)
        {
            if (m_MaterialOfPosition[p] != material)
                continue;
            const GlyphVertex* v = m_Vertices->data() + p * 4;
            for (int k = 0; k < 4; ++k)
                grouped.push_back(v[k]);
            ++m_MaterialCounts[size_t(material)];
        }
    }
    m_Vertices->assign(grouped.begin(), grouped.end());
}
}
