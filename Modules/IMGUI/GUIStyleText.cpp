// Measuring and placing a style's content: font and line height, the cached text layouts, image and text placement,
// text drawing, sizes for automatic layout and the caret conversions of text fields.
#include <algorithm>
#include <cmath>

#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIState.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/GUITextLayouts.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/RenderPaths/GUITexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/TextRendering/Font.h"

namespace
{
// The least width that wrapped text asks for; a text narrower than this asks only for its own
// width.
constexpr float kMinWordWrapWidth = 32.0f;
// Height of the rect used to measure text for a known width. It matters only for an image on the
// left, whose scale depends on the height: at 1000 an image 50 high is not shrunk by it.
constexpr float kHeightMeasureLimit = 1000.0f;

GUIDisplayState* RunningDisplayState()
{
    return GetCurrentGUIDisplayState();
}

// Pixels for each unit of the layout, such as 2 pixels per point times a clip scale of 1.5 = 3.
// Outside a running GUI pass it is 1.
float ContentScale()
{
    const GUIDisplayState* state = RunningDisplayState();
    return state != nullptr ? state->pixelsPerPoint * state->clipStack.GetClipScale() : 1.0f;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
float RoundHalfUp(float value)
{
    return std::floor(value + 0.5f);
}

bool HasText(const NativeGUIContent& content)
{
    return content.text != nullptr && content.textLength > 0;
}

// Reports no size for a style that shows only text, so the callers' arithmetic leaves the image
// out without a special case.
Vector2f ImageSizeOf(const NativeGUIContent& content, int32_t imagePosition)
{
    if (imagePosition == kGUITextOnly)
        return Vector2f(0.0f, 0.0f);
    const Texture* image = GetContentImage(content);
    return image != nullptr ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f(0.0f, 0.0f);
}

// Takes the null that GetStyleTextLayout may return and answers a zero size for it.
Vector2f LayoutSize(GUITextLayout* layout)
{
    IGUITextLayouts* layouts = GetGUITextLayouts();
    return layout != nullptr && layouts != nullptr ? layouts->GetSize(*layout) : Vector2f(0.0f, 0.0f);
}

// Gathers everything the layout depends on. A wrapWidth of 0 is what callers pass for text that is
// not to be wrapped.
GUITextRequest RequestFor(const GUIStyle& style, const NativeGUIContent& content, ColorRGBA32 color, float wrapWidth, float scale)
{
    GUITextRequest request;
    request.text = content.text;
    request.length = content.textLength;
    request.font = GetStyleFont(style);
    request.anchor = style.alignment;
    request.richText = style.richText;
    request.color = color;
    request.wrapWidth = wrapWidth;
    request.scale = scale;
    // The same cap as in GetStyleLineHeight, so glyphs and line height stay in step for very large
    // sizes.
    request.fontSize = std::min(style.fontSize, TextRendering::kMaxFontSize);
    request.fontStyle = style.fontStyle;
    return request;
}

// Makes the name on first use and keeps it in the caller's slot. The slot and its flag belong
// together and must outlive the call, which is why DrawStyleText holds them as statics.
const FastPropertyName& PropertyName(const char* text, FastPropertyName& slot, bool& made)
{
    if (!made)
    {
        InitFastPropertyName(slot, text);
        made = true;
    }
    return slot;
}
}  // namespace

// Tries the style's own font, then the default one, then the built-in one. An id that no longer
// leads to a Font is passed over like a zero, so losing a font moves the text to the next choice.
TextRendering::Font* GetStyleFont(const GUIStyle& style)
{
    if (style.font != 0)
        if (auto* font = dynamic_object_cast<TextRendering::Font>(InstanceIdToObject(style.font)))
            return font;
    if (const int32_t defaultFont = GetGUIDefaultFontID(); defaultFont != 0)
        if (auto* font = dynamic_object_cast<TextRendering::Font>(InstanceIdToObject(defaultFont)))
            return font;
    return GetGUIBuiltinFont();
}

float GetStyleLineHeight(const GUIStyle& style)
{
    const TextRendering::Font* font = GetStyleFont(style);
    if (font == nullptr)
        return 0.0f;
    // Scales the font's spacing to the style's size: size 24 with a font made at 16 and a spacing
    // of 18 gives 24 * 18 / 16 = 27. A style size of 0 means the font's own size, and the second
    // test avoids dividing by zero.
    if (style.fontSize != 0 && font->m_FontSize != 0)
        return float(std::min(style.fontSize, TextRendering::kMaxFontSize)) * font->m_LineSpacing / float(font->m_FontSize);
    return font->m_LineSpacing;
}

// Takes the rect with its padding still in it. Returns null when there is no layout service, or
// for an image-only style with word wrap.
GUITextLayout* GetStyleTextLayout(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content, ColorRGBA32 color)
{
    const RectOffsetRecord& padding = style.Padding();
    const float x = std::floor(rect.x + float(padding.left) + 0.5f);
    const float y = std::floor(rect.y + float(padding.top) + 0.5f);
    // The edges are rounded and the width is their difference, so it fits the rounded rect. With x
    // 10.4, width 50.2 and a padding of 2 on both sides, the edges are 12 and 59 and the width is
    // 47, not 46.2.
    const float width = std::floor(rect.x + rect.width - float(padding.right) + 0.5f) - x;
    const float height = std::floor(rect.y + rect.height - float(padding.bottom) + 0.5f) - y;
    const float scale = ContentScale();
    IGUITextLayouts* layouts = GetGUITextLayouts();
    if (layouts == nullptr)
        return nullptr;
    float wrapWidth = 0.0f;
    if (style.wordWrap)
    {
        if (style.imagePosition == kGUIImageOnly)
            return nullptr;
        wrapWidth = width;
        if (style.imagePosition == kGUIImageLeft)
        {
            const Vector2f image = ImageSizeOf(content, kGUIImageLeft);
            // The image takes its scaled width from the text. An image of 64 by 32 in a space of
            // 200 by 16 is scaled by min(0.5, 3.125) = 0.5, which leaves 200 - 32 = 168 to wrap
            // in. The scale stays between 0 and 1, so a small image is not enlarged.
            if (image.x > 0.0f && image.y > 0.0f)
                wrapWidth -= RoundHalfUp(image.x * std::clamp(std::min(height / image.y, width / image.x), 0.0f, 1.0f));
        }
    }
    return layouts->GetLayout(RequestFor(style, content, color, wrapWidth, scale));
}

// Works out the colour the way DrawStyleContent does for the normal state, fade for disabled
// controls included. The request then equals the drawing's when that state is the one shown.
GUITextLayout* MeasureStyleText(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content)
{
    ColorRGBAf color = style.states[kGUIStateNormal].textColor;
    if (const GUIDisplayState* state = RunningDisplayState())
    {
        const GUIPassVars& vars = state->vars;
        color = ColorRGBAf(vars.color.r * vars.contentColor.r * color.r, vars.color.g * vars.contentColor.g * color.g,
            vars.color.b * vars.contentColor.b * color.b, vars.color.a * vars.contentColor.a * color.a);
        if (vars.enabled == 0)
            color.a *= 0.5f;
    }
    return GetStyleTextLayout(style, rect, content, ColorRGBA32(color));
}

// Shrinks the image to fit, adds image and text up to one block, aligns the block in contentRect
// and places both parts inside it. The image size is changed in place, so the caller sees the
// scaled one.
GUIImageAndTextPlacement LayoutImageAndText(const Rectf& contentRect, Vector2f& image, const Vector2f& text, int32_t imagePosition, int32_t alignment,
    const Vector2f& offset)
{
    GUIImageAndTextPlacement placement;
    auto scaleImage = [&image](float s) {
        // Whole sizes keep the image's edges on the grid, at the cost of a slight change in
        // proportions.
        image.x = RoundHalfUp(image.x * s);
        image.y = RoundHalfUp(image.y * s);
    };
    switch (imagePosition)
    {
    case kGUIImageLeft:
        // The text keeps its size and the image gets the rest. In 100 by 20 with text 60 wide, an
        // image of 40 by 40 is scaled by min(0.5, 1) = 0.5 to 20 by 20. Text wider than the rect
        // makes the ratio negative, and the clamp to 0 then removes the image.
        if (image.x > 0.0f)
            scaleImage(std::clamp(std::min(contentRect.height / image.y, (contentRect.width - text.x) / image.x), 0.0f, 1.0f));
        placement.totalWidth = image.x + text.x;
        placement.totalHeight = std::max(image.y, text.y);
        break;
    case kGUIImageAbove:
        // The same with the axes swapped: the image gets the height that the text leaves.
        if (image.x > 0.0f)
            scaleImage(std::clamp(std::min(contentRect.width / image.x, (contentRect.height - text.y) / image.y), 0.0f, 1.0f));
        placement.totalWidth = std::max(image.x, text.x);
        placement.totalHeight = image.y + text.y;
        break;
    case kGUIImageOnly:
        if (image.x > 0.0f)
            scaleImage(std::min({contentRect.height / image.y, contentRect.width / image.x, 1.0f}));
        placement.totalWidth = image.x;
        placement.totalHeight = image.y;
        break;
    case kGUITextOnly:
        placement.totalWidth = text.x;
        placement.totalHeight = text.y;
        break;
    // An unknown position leaves the placement untouched. The second switch can therefore treat
    // its default as text only.
    default:
        return placement;
    }

    // Share of the free space put before the block, looked up by alignment: 5 gives 1.0 across and
    // 0.5 down, so right and vertically centred.
    static constexpr float kFactorX[9] = {0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f};
    static constexpr float kFactorY[9] = {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f};
    // An alignment outside the tables falls back to the top left and must not index them.
    const bool known = alignment >= 0 && alignment <= 8;
    const float fx = known ? kFactorX[alignment] : 0.0f, fy = known ? kFactorY[alignment] : 0.0f;
    // Free space may be negative: a centred block of 120 in a width of 100 starts 10 to the left
    // and hangs over equally on both sides.
    const float x0 = offset.x + contentRect.x + fx * (contentRect.width - placement.totalWidth);
    const float y0 = offset.y + contentRect.y + fy * (contentRect.height - placement.totalHeight);
    // A part without width keeps its rect as it was; DrawStyleContent skips parts whose width is
    // zero.
    auto place = [](Rectf& out, const Rectf& rect) {
        if (rect.width > 0.0f)
            out = rect;
    };
    switch (imagePosition)
    {
    case kGUIImageLeft:
        place(placement.imageRect, Rectf(x0, y0 + (placement.totalHeight - image.y) * 0.5f, image.x, image.y));
        // One unit separates the text from the image; without an image the text starts at the
        // block's edge.
        place(placement.textRect, Rectf(image.x > 0.0f ? x0 + image.x + 1.0f : x0, y0 + (placement.totalHeight - text.y) * 0.5f, text.x, text.y));
        break;
    case kGUIImageAbove:
        // Centring can end on a half, so the image is rounded here. The text rect is not, as
        // DrawStyleContent snaps it afterwards.
        place(placement.imageRect, Rectf(RoundHalfUp(x0 + (placement.totalWidth - image.x) * 0.5f), y0, image.x, image.y));
        place(placement.textRect, Rectf(x0 + (placement.totalWidth - text.x) * 0.5f, y0 + image.y, text.x, text.y));
        break;
    case kGUIImageOnly:
        place(placement.imageRect, Rectf(RoundHalfUp(x0 + (placement.totalWidth - image.x) * 0.5f), y0, image.x, image.y));
        break;
    default:
        place(placement.textRect, Rectf(x0, y0, text.x, text.y));
        break;
    }
    return placement;
}

// The point where the text mesh is put: x is the left edge, middle or right edge of the rect, and
// y is the top of a block of height h. For anchor 4 with y 10, height 40 and h 20, y is (10 + 10 +
// 40 - 20) / 2 = 20.
Vector2f TextOrigin(int32_t anchor, const Rectf& r, float h)
{
    switch (anchor)
    {
    case 0: return Vector2f(r.x, r.y);
    case 1: return Vector2f(r.x + r.width * 0.5f, r.y);
    case 2: return Vector2f(r.x + r.width, r.y);
    case 3: return Vector2f(r.x, (r.y + r.y + r.height - h) * 0.5f);
    case 4: return Vector2f(r.x + r.width * 0.5f, (r.y + r.y + r.height - h) * 0.5f);
    case 5: return Vector2f(r.x + r.width, (r.y + r.y + r.height - h) * 0.5f);
    case 6: return Vector2f(r.x, r.y + r.height - h);
    case 7: return Vector2f((r.x + r.x + r.width) * 0.5f, r.y + r.height - h);
    case 8: return Vector2f(r.x + r.width, r.y + r.height - h);
    default: return Vector2f(0.0f, 0.0f);
    }
}

// The mesh is not built for a position on screen; the view matrix carries it to the snapped
// origin. Without material, layouts or device nothing is drawn and no state is touched.
void DrawStyleText(const GUIStyle& style, const Rectf& textRect, GUITextLayout& layout)
{
    Material* material = GetGUIClipTextMaterial();
    IGUITextLayouts* layouts = GetGUITextLayouts();
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (material == nullptr || layouts == nullptr || device == nullptr)
        return;
    static FastPropertyName colorName, mainTexName;
    static bool colorMade = false, mainTexMade = false;
    material->BuildPropertiesIfNeeded();
    material->UnshareMaterialData();
    // White, because the text colour already went into the layout request and would otherwise be
    // applied twice.
    material->SetColor(PropertyName("_Color", colorName, colorMade), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    // The glyphs of the font the layout was made with: the style's own, else the default or the built-in one.
    if (TextRendering::Font* font = GetStyleFont(style))
        material->SetTextureByID(PropertyName("_MainTex", mainTexName, mainTexMade), font->GetTextureID());

    // Both matrices are saved before the view is replaced, so that later drawing is not shifted by
    // this text's origin.
    const Matrix4x4f savedView = device->QueryViewMatrix();
    const Matrix4x4f savedWorld = device->QueryWorldMatrix();
    Vector2f pixel;
    // The anchor comes from the layout itself, so the origin fits the mesh even if the style has
    // changed since.
    const Vector2f origin = SnapGUIPoint(TextOrigin(layouts->GetAnchor(layout), textRect, layouts->GetSize(layout).y), pixel);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(origin.x, origin.y, 0.0f));
    device->LoadViewMatrix(view);
    ShaderPassContext* context = GetSharedPassContext();
    const int32_t passes = material->GetPassCount();
    for (int32_t pass = 0; pass < passes; ++pass)
    {
        const int32_t channels = ApplyMaterialPass(material, pass, context, 0);
        // A result of -1 means the pass could not be applied and is skipped; other values tell
        // DrawMesh which vertex channels to supply.
        if (channels != -1)
            layouts->DrawMesh(layout, uint32_t(channels));
    }
    device->LoadViewMatrix(savedView);
    device->LoadWorldMatrix(savedWorld);
}

// The size the style would like for its content. A constraint of zero or less means no limit on
// that axis; limits shrink the image in proportion, while the text keeps its measured size.
Vector2f CalcStyleSize(const GUIStyle& style, const NativeGUIContent& content, const Vector2f& constraints)
{
    // With both sizes fixed the answer does not depend on the content, which saves a layout.
    if (style.fixedWidth != 0.0f && style.fixedHeight != 0.0f)
        return Vector2f(style.fixedWidth, style.fixedHeight);
    Vector2f text(0.0f, 0.0f);
    if (HasText(content) && style.imagePosition != kGUIImageOnly)
        text = LayoutSize(MeasureStyleText(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content));
    const Vector2f image = ImageSizeOf(content, style.imagePosition);
    const float cw = constraints.x, ch = constraints.y;
    Vector2f size(0.0f, 0.0f);
    float w = image.x, h = image.y;
    switch (style.imagePosition)
    {
    case kGUIImageLeft:
        if (w > 0.0f)
        {
            // Too tall: an image of 100 by 50 beside text 40 wide, limited to 90 by 25, compares
            // 90 / 100 with 25 / 50. The height is tighter, so the image becomes 50 by 25 and the
            // total width 90.
            if (ch > 0.0f && h > ch)
            {
                if (cw > 0.0f && cw < text.x + w && cw / w <= ch / h)
                {
                    const float narrowed = cw - text.x;
                    h = h * narrowed / w;
                    w = narrowed;
                }
                else
                {
                    w = w * ch / h;
                    h = ch;
                }
            }
            else if (cw > 0.0f && cw < text.x + w)
            {
                // Only the width is short: the same image and text with a width limit of 90 leave
                // 50 for the image, and its height follows to 25.
                const float narrowed = cw - text.x;
                h = h * narrowed / w;
                w = narrowed;
            }
        }
        size = Vector2f(text.x + w, std::max(h, text.y));
        break;
    case kGUIImageAbove:
        if (h > 0.0f)
        {
            if (ch > 0.0f && text.y + h > ch)
            {
                if (cw > 0.0f && w > cw && cw / w <= ch / h)
                {
                    h = h * cw / w;
                    w = cw;
                }
                else
                {
                    // The image gives way to the text below it: 100 by 50 above text 20 high, with
                    // a height limit of 45, becomes 50 by 25.
                    const float lowered = ch - text.y;
                    w = w * lowered / h;
                    h = lowered;
                }
            }
            else if (cw > 0.0f && cw < text.x)
            {
                h = h * cw / w;
                w = cw;
            }
        }
        size = Vector2f(std::max(w, text.x), text.y + h);
        break;
    case kGUIImageOnly: size = image; break;
    case kGUITextOnly: size = text; break;
    default: break;
    }
    // Content with neither image nor text still gets the height of one line, so an empty text
    // field does not collapse to its padding.
    if (style.imagePosition != kGUIImageOnly && GetContentImage(content) == nullptr && !HasText(content))
        size.y = GetStyleLineHeight(style);
    const RectOffsetRecord& padding = style.Padding();
    // A fixed size already includes the padding, so padding is added only on an axis that is not
    // fixed.
    size.x = style.fixedWidth != 0.0f ? style.fixedWidth : size.x + float(padding.left + padding.right);
    size.y = style.fixedHeight != 0.0f ? style.fixedHeight : size.y + float(padding.top + padding.bottom);
    return size;
}

// Height for a width that is already known, used with wrapped text, which grows taller as the
// width shrinks. The image counts with its full height.
float CalcStyleHeight(const GUIStyle& style, const NativeGUIContent& content, float width)
{
    if (style.fixedHeight != 0.0f)
        return style.fixedHeight;
    const Texture* image = GetContentImage(content);
    const float ih = image != nullptr ? float(image->GetDataHeight()) : 0.0f;
    const float th = HasText(content) ? LayoutSize(MeasureStyleText(style, Rectf(0.0f, 0.0f, width, kHeightMeasureLimit), content)).y : 0.0f;
    float height = 0.0f;
    switch (style.imagePosition)
    {
    case kGUIImageLeft: height = std::max(ih, th); break;
    case kGUIImageAbove: height = ih + th; break;
    case kGUIImageOnly: height = ih; break;
    case kGUITextOnly: height = th; break;
    default: break;
    }
    return height + float(style.Padding().top + style.Padding().bottom);
}

// Returns the minimum in x and the maximum in y. Both are the same unless word wrap lets the text
// go narrower than its single-line width.
Vector2f CalcStyleMinMaxWidth(const GUIStyle& style, const NativeGUIContent& content)
{
    if (style.fixedWidth != 0.0f)
        return Vector2f(style.fixedWidth, style.fixedWidth);
    IGUITextLayouts* layouts = GetGUITextLayouts();
    if (layouts == nullptr)
        return Vector2f(0.0f, 0.0f);
    float textWidth = 0.0f;
    if (HasText(content))
    {
        const GUIDisplayState* state = RunningDisplayState();
        const float scale = state != nullptr ? state->pixelsPerPoint : 1.0f;
        // A wrap width of 0 measures the lines unbroken. White is as good as any colour here,
        // since only the size is read.
        textWidth = LayoutSize(layouts->GetLayout(RequestFor(style, content, ColorRGBA32(255, 255, 255, 255), 0.0f, scale))).x;
    }
    // Wrapped text 200 wide gives 32 and 200; text 20 wide gives 20 for both.
    float minimum = style.wordWrap ? std::min(textWidth, kMinWordWrapWidth) : textWidth;
    float maximum = textWidth;
    if (const Texture* image = GetContentImage(content))
    {
        const float iw = float(image->GetDataWidth());
        switch (style.imagePosition)
        {
        case kGUIImageOnly: minimum = maximum = iw; break;
        case kGUIImageAbove:
            minimum = std::max(minimum, iw);
            maximum = std::max(maximum, iw);
            break;
        case kGUIImageLeft:
            // Side by side the widths add up: 32 and 200 with an image 64 wide become 96 and 264.
            // Stacked, the wider of the two decides.
            minimum += iw;
            maximum += iw;
            break;
        default: break;
        }
    }
    const float padding = float(style.Padding().left + style.Padding().right);
    return Vector2f(minimum + padding, maximum + padding);
}

// The result includes contentOffset and clipOffset; the drawing code takes clipOffset off again.
// There is no test for empty text, so an empty field still asks for a layout to place its cursor.
Vector2f GetCursorPixelPosition(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content, int32_t index)
{
    GUITextLayout* layout = MeasureStyleText(style, rect, content);
    IGUITextLayouts* layouts = GetGUITextLayouts();
    if (layout == nullptr || layouts == nullptr)
        return Vector2f(0.0f, 0.0f);
    // The end of the text is a valid position, so the range includes textLength. The inner max
    // keeps the bounds in order for a negative length, as std::clamp requires.
    const int32_t clamped = std::clamp(index, 0, std::max(content.textLength, 0));
    const Vector2f position = layouts->CursorPosition(*layout, RemoveOffsets(style.Padding(), rect), clamped);
    return position + style.contentOffset + style.clipOffset;
}

// The reverse of GetCursorPixelPosition: the offsets added there are taken off the point before
// the lookup. The same rect and style must be passed to both, or the index will not match what was
// drawn.
int32_t GetCursorStringIndex(const GUIStyle& style, const Rectf& rect, const NativeGUIContent& content, const Vector2f& point)
{
    GUITextLayout* layout = MeasureStyleText(style, rect, content);
    IGUITextLayouts* layouts = GetGUITextLayouts();
    if (layout == nullptr || layouts == nullptr)
        return 0;
    return layouts->CharacterAt(*layout, RemoveOffsets(style.Padding(), rect), point - style.contentOffset - style.clipOffset);
}
