/*
 * Turns a string and its font settings into scaled glyph quads for the canvas, and measures the
 * same string for layout. Setters compare against the stored value first and mark vertices,
 * usually with layout, dirty only on a real change; FillBuilder and the Preferred methods then do
 * the work later, all through MakeSettings. Generators work in their own pixels, so results are
 * divided by PixelsPerUnit before they leave. One generator serves drawing and another measuring.
 * While enabled, the text is tracked with its font so that a rebuilt font texture leads to fresh
 * geometry, except during FillBuilder itself.
 */
#include "Managed/UI/UiText.h"

#include "Managed/Engine/CoreModule/Scenes.h"
#include "Managed/UI/MeshBuilder.h"
#include "Managed/UI/UiPropertyHelpers.h"

namespace Managed::OrvanEngine::UI {

// The scratch array holds exactly one quad, four vertices, because FillBuilder indexes it with i &
// 3 and reuses it for each glyph.
void UiText::ctor() {
    fontSettings = UiFontSettings::DefaultFontSettings();
    text = System::String::Empty();
    scratchVertices = System::Array<UIVertex>::New(4);
    MaskableUiGraphic::ctor();
    SetUseLegacyMesh(false);
}

Ref<UiFontSettings> UiText::Settings() {
    // Stored data may lack the record.
    if (zorbel::IsNull(fontSettings)) fontSettings = UiFontSettings::DefaultFontSettings();
    return fontSettings;
}

// Creates the generator on first use and passes the current text length to its constructor, for
// example 12 for a string of 12 characters. Null or empty text takes the constructor without a
// length. Later text changes keep the same generator.
Ref<TextGenerator> UiText::DrawGenerator() {
    if (zorbel::IsNull(drawGenerator)) {
        const int32_t length = zorbel::IsNull(text) ? 0 : static_cast<int32_t>(text->View().size());
        drawGenerator = length > 0 ? zorbel::New<TextGenerator>(length) : zorbel::New<TextGenerator>();
    }
    return drawGenerator;
}

// A generator of its own keeps measuring, which uses other extents than drawing, away from the
// vertices that FillBuilder reads.
Ref<TextGenerator> UiText::LayoutGenerator() {
    if (zorbel::IsNull(layoutGenerator)) layoutGenerator = zorbel::New<TextGenerator>();
    return layoutGenerator;
}

// The font's own texture wins over customMaterial because the glyph quads carry coordinates into
// that texture. The custom material, then the base class, are asked only when there is no font, no
// font material or no texture on it.
Ref<Texture> UiText::MainTexture() {
    Ref<Font> font = GetFont();
    if (font) {
        Ref<Material> material = font->get_material();
        if (material) {
            Ref<Texture> texture = material->get_mainTexture();
            if (texture) return texture;
        }
    }
    if (customMaterial) return customMaterial->get_mainTexture();
    return MaskableUiGraphic::MainTexture();
}

void UiText::OnFontTextureChanged() {
    // Generating text can itself make a dynamic font rebuild its texture, so a notice that arrives
    // while FillBuilder is running is dropped instead of starting another rebuild from inside it.
    if (IsDestroyed() || ignoreTextureChanges) return;
    // Invalidated before the active test, so a text that is inactive now does not reuse glyph
    // coordinates from the old texture later.
    DrawGenerator()->Invalidate();
    if (!IsActive()) return;
    // During a layout or graphic pass the geometry is applied at once, in place of marking the
    // element dirty while the queue is being worked through.
    if (CanvasUpdateQueue::IsInGraphicPass() || CanvasUpdateQueue::IsInLayoutPass())
        ApplyGeometry();
    else
        MarkAllDirty();
}

void UiText::SetFont(Ref<Font> value) {
    Ref<Font> current = Settings()->GetFont();
    if (current == value || (zorbel::IsNull(current) && zorbel::IsNull(value))) return;
    // Track and Untrack receive only the text, so the order matters: untrack while the settings
    // still hold the old font, change the font, then track under the new one. Swapping the first
    // two steps would leave the text listed under the old font.
    FontTextureTracker::Untrack(this);
    Settings()->SetFont(value);
    FontTextureTracker::Track(this);
    MarkAllDirty();
}

// Null and empty count as the same value, and both are stored as the empty string, so the field
// does not become null through this method.
void UiText::SetText(Ref<System::String> value) {
    const bool valueEmpty = zorbel::IsNull(value) || value->View().empty();
    if (valueEmpty) {
        if (zorbel::IsNull(text) || text->View().empty()) return;
        text = System::String::Empty();
        MarkVerticesDirty();
        return;
    }
    // Compares contents, not references: a different string object with equal characters is not
    // stored and causes no rebuild.
    if (!zorbel::IsNull(text) && text->View() == value->View()) return;
    text = value;
    MarkVerticesThenLayout();
}

// For changes that can alter both the drawn quads and the preferred size.
void UiText::MarkVerticesThenLayout() {
    MarkVerticesDirty();
    MarkLayoutDirty();
}

// The settings are reached through accessors, so SetIfChanged works on a local copy and tells
// whether the value differed; the copy is then written back. The setters below follow the same
// pattern.
void UiText::SetRichText(bool value) {
    bool field = Settings()->GetRichText();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetRichText(field);
    MarkVerticesThenLayout();
}
void UiText::SetBestFit(bool value) {
    bool field = Settings()->GetBestFit();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetBestFit(field);
    MarkVerticesThenLayout();
}
void UiText::SetBestFitMinSize(int32_t value) {
    int32_t field = Settings()->GetBestFitMinSize();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetBestFitMinSize(field);
    MarkVerticesThenLayout();
}
void UiText::SetBestFitMaxSize(int32_t value) {
    int32_t field = Settings()->GetBestFitMaxSize();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetBestFitMaxSize(field);
    MarkVerticesThenLayout();
}
void UiText::SetAnchor(int32_t value) {
    int32_t field = Settings()->GetAnchor();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetAnchor(field);
    MarkVerticesThenLayout();
}
void UiText::SetAlignToGlyphs(bool value) {
    bool field = Settings()->GetAlignToGlyphs();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetAlignToGlyphs(field);
    // Marks vertices only, so unlike its neighbours this setter does not ask for a layout rebuild.
    MarkVerticesDirty();
}
void UiText::SetFontSize(int32_t value) {
    int32_t field = Settings()->GetFontSize();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetFontSize(field);
    MarkVerticesThenLayout();
}
void UiText::SetWidthMode(WidthMode value) {
    WidthMode field = Settings()->GetWidthMode();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetWidthMode(field);
    MarkVerticesThenLayout();
}
void UiText::SetHeightMode(HeightMode value) {
    HeightMode field = Settings()->GetHeightMode();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetHeightMode(field);
    MarkVerticesThenLayout();
}
void UiText::SetLineSpacing(float value) {
    // Exact comparison: a NaN is stored again.
    if (Settings()->GetLineSpacing() == value) return;
    Settings()->SetLineSpacing(value);
    MarkVerticesThenLayout();
}
void UiText::SetFontStyle(int32_t value) {
    int32_t field = Settings()->GetFontStyle();
    if (!SetIfChanged(field, value)) return;
    Settings()->SetFontStyle(field);
    MarkVerticesThenLayout();
}

// Gives the factor between generator pixels and canvas units. A dynamic font follows the canvas
// scale, as does a text without a font. A static font is generated at its own size, so the ratio
// brings it to the requested one: own size 32 and setting 16 give 2, and FillBuilder then halves
// each position. A missing canvas or a size of zero or less gives 1, which also keeps the division
// valid.
float UiText::PixelsPerUnit() {
    Ref<Canvas> canvas = GetCanvas();
    if (!canvas) return 1.0f;
    Ref<Font> font = GetFont();
    if (font && !font->get_dynamic()) {
        const int32_t settingsSize = Settings()->GetFontSize();
        const int32_t ownSize = font->get_fontSize();
        if (settingsSize <= 0 || ownSize <= 0) return 1.0f;
        return static_cast<float>(ownSize) / static_cast<float>(settingsSize);
    }
    return canvas->get_scaleFactor();
}

void UiText::OnEnable() {
    MaskableUiGraphic::OnEnable();
    // Quads generated before the text was disabled may refer to a font texture that was rebuilt
    // while it was not tracked.
    DrawGenerator()->Invalidate();
    FontTextureTracker::Track(this);
}

void UiText::OnDisable() {
    FontTextureTracker::Untrack(this);
    MaskableUiGraphic::OnDisable();
}

// Without a font there are no glyphs to build, so the base class is not asked to produce a mesh.
void UiText::ApplyGeometry() {
    if (GetFont()) MaskableUiGraphic::ApplyGeometry();
}

// Goes through SetFont, so tracking and dirty marking happen as for any other font.
void UiText::AssignDefaultFont() {
    SetFont(Resources::GetBuiltinResource<Font>(System::String::FromUtf8(kDefaultFontName)));
}

// Anchors run row by row from the top left, three to a row: x is half the column and y is 1 minus
// half the row. Anchor 5 is row 1, column 2, which gives (1, 0.5). Values outside 0 to 8 give the
// lower left corner.
Vector2 UiText::AnchorPivot(int32_t anchor) {
    switch (anchor) {
        case 0: return Vector2{0.0f, 1.0f};
        case 1: return Vector2{0.5f, 1.0f};
        case 2: return Vector2{1.0f, 1.0f};
        case 3: return Vector2{0.0f, 0.5f};
        case 4: return Vector2{0.5f, 0.5f};
        case 5: return Vector2{1.0f, 0.5f};
        case 6: return Vector2{0.0f, 0.0f};
        case 7: return Vector2{0.5f, 0.0f};
        case 8: return Vector2{1.0f, 0.0f};
        default: return Vector2{0.0f, 0.0f};
    }
}

TextGenerationSettings UiText::MakeSettings(Vector2 extents) {
    Ref<UiFontSettings> s = Settings();
    Ref<Font> font = s->GetFont();
    const bool dynamic = font && font->get_dynamic();
    TextGenerationSettings g{};
    g.font = font;
    g.color = Tint();
    // A static font gets size 0 here, as well as zero best-fit limits, because it cannot be
    // rasterised at another size; PixelsPerUnit supplies the scaling afterwards.
    g.fontSize = dynamic ? s->GetFontSize() : 0;
    g.resizeTextMinSize = dynamic ? s->GetBestFitMinSize() : 0;
    g.resizeTextMaxSize = dynamic ? s->GetBestFitMaxSize() : 0;
    g.lineSpacing = s->GetLineSpacing();
    g.richText = s->GetRichText();
    g.fontStyle = s->GetFontStyle();
    g.textAnchor = s->GetAnchor();
    g.alignByGeometry = s->GetAlignToGlyphs();
    g.resizeTextForBestFit = s->GetBestFit();
    g.verticalOverflow = static_cast<int32_t>(s->GetHeightMode());
    g.horizontalOverflow = static_cast<int32_t>(s->GetWidthMode());
    g.scaleFactor = PixelsPerUnit();
    g.updateBounds = false;
    g.generateOutOfBounds = false;
    // Extents are in canvas units, with scaleFactor passed beside them. FillBuilder gives the full
    // rect, PreferredWidth zero for both, and PreferredHeight only a width.
    g.generationExtents = extents;
    g.pivot = GetRectTransform()->get_pivot();
    return g;
}

namespace ui_text_detail {
// Clears the flag on every way out of the fill.
struct IgnoreTextureChangesScope {
    // Scopes on one flag must not nest, because the inner exit sets it to false instead of
    // restoring the earlier value.
    explicit IgnoreTextureChangesScope(bool& flag) : flag(flag) { flag = true; }
    ~IgnoreTextureChangesScope() { flag = false; }
    bool& flag;
};
}  // namespace ui_text_detail

void UiText::FillBuilder(Ref<MeshBuilder> builder) {
    if (!GetFont()) return;
    ui_text_detail::IgnoreTextureChangesScope ignoring(ignoreTextureChanges);
    const Rect r = GetRectTransform()->get_rect();
    const TextGenerationSettings settings = MakeSettings(Vector2{r.m_Width, r.m_Height});
    Ref<TextGenerator> generator = DrawGenerator();
    generator->PopulateWithErrors(GetText(), settings, Ref<OrvanEngine::Object>(get_gameObject()));
    Ref<UiList<UIVertex>> vertices = generator->get_verts();
    const float s = 1.0f / PixelsPerUnit();
    // The last quad is the end-of-text position.
    const int32_t n = vertices->get_Count() - 4;
    // Cleared before the empty test, so text with nothing to draw also removes the quads of the
    // previous fill.
    builder->Clear();
    if (n <= 0) return;
    const UIVertex first = vertices->get_Item(0);
    const Vector2 p{first.position.x * s, first.position.y * s};
    // Only the first vertex is snapped, and its shift is applied to all of them. The text moves as
    // one block and the spacing between glyphs stays as generated.
    const Vector2 snapped = SnapPoint(p);
    const Vector2 offset{snapped.x - p.x, snapped.y - p.y};
    const bool shifted = offset.x != 0.0f || offset.y != 0.0f;
    System::Array<UIVertex>& quad = *scratchVertices.Get();
    for (int32_t i = 0; i < n; ++i) {
        UIVertex v = vertices->get_Item(i);
        v.position.x *= s;
        v.position.y *= s;
        v.position.z *= s;
        if (shifted) {
            v.position.x += offset.x;
            v.position.y += offset.y;
        }
        quad[i & 3] = v;
        // The same array is handed over for each quad and overwritten by the next four vertices,
        // so the builder has to take the values during this call.
        if ((i & 3) == 3) builder->AddVertexQuad(scratchVertices);
    }
}

// Zero extents ask for the width without a limit from the current rect. A result of 120 pixels at
// a factor of 2 is reported as 60 units.
float UiText::PreferredWidth() {
    const TextGenerationSettings settings = MakeSettings(Vector2{0.0f, 0.0f});
    return LayoutGenerator()->GetPreferredWidth(GetText(), settings) / PixelsPerUnit();
}

// The height depends on where lines wrap, so the current width is passed in. The width must
// therefore be settled before this is asked.
float UiText::PreferredHeight() {
    const TextGenerationSettings settings = MakeSettings(Vector2{SnappedRect().m_Width, 0.0f});
    return LayoutGenerator()->GetPreferredHeight(GetText(), settings) / PixelsPerUnit();
}

// A field attribute applies to the field listed just before it, so fontSettings and text carry
// SerializeField, while the generators, the flag and the scratch array are run-time state.
ZORBEL_CLASS_BEGIN(UiText, "OrvanEngine.UI", "UiText", UiPackageImage)
    ZORBEL_IMPLEMENTS(LayoutSizeSource)
    ZORBEL_FIELD(fontSettings, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(text, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(drawGenerator, zorbel::kPrivate)
    ZORBEL_FIELD(layoutGenerator, zorbel::kPrivate)
    ZORBEL_FIELD(ignoreTextureChanges, zorbel::kPrivate)
    ZORBEL_FIELD(scratchVertices, zorbel::kPrivate)
    ZORBEL_METHOD(MainTexture, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(GetText, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(SetText, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(get_text, zorbel::kPublic)
    ZORBEL_METHOD(set_text, zorbel::kPublic)
    ZORBEL_METHOD(get_fontSize, zorbel::kPublic)
    ZORBEL_METHOD(set_fontSize, zorbel::kPublic)
    ZORBEL_METHOD(GetFont, zorbel::kPublic)
    ZORBEL_METHOD(SetFont, zorbel::kPublic)
    ZORBEL_METHOD(OnFontTextureChanged, zorbel::kPublic)
    ZORBEL_METHOD(ComputeHorizontalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(ComputeVerticalInputs, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MinWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PreferredWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FlexibleWidth, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(MinHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(PreferredHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(FlexibleHeight, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(Priority, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnEnable, zorbel::kFamily | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnDisable, zorbel::kFamily | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

void RegisterUiText(zorbel::ImageBuilder& b) {
    b.Add<UiText>();
    b.AddGenericInstance<System::Collections::Generic::Dictionary<Ref<UiText>, bool>>();
}

}  // namespace Managed::OrvanEngine::UI
