// The UI text graphic: lays its text out through a text generator into its rect, draws the glyph quads with its
// font's texture, answers layout size questions through a second generator, and regenerates when its dynamic
// font's texture is rebuilt.
#pragma once
#include <cstdint>

#include "Managed/Engine/TextRenderingModule/TextGenerator.h"
#include "Managed/UI/LayoutInterfaces.h"
#include "Managed/UI/UiFontSettings.h"
#include "Managed/UI/UiMasking.h"

namespace Managed::OrvanEngine::UI {

// Sizes reported to layout are in canvas units. The property accessors keep no copies: they read
// and write the record returned by Settings().
class UiText final : public MaskableUiGraphic, public LayoutSizeSource {
    ZORBEL_CLASS(UiText, MaskableUiGraphic)
    Ref<UiFontSettings> fontSettings;
    // Can be null when it comes from stored data, so the code tests for that before viewing it;
    // SetText stores the empty string in place of null.
    Ref<System::String> text;
    // Created on first use, so reach it through DrawGenerator(); the same holds for
    // layoutGenerator and LayoutGenerator().
    Ref<TextGenerator> drawGenerator;
    Ref<TextGenerator> layoutGenerator;
    // True only while FillBuilder runs; OnFontTextureChanged returns early when it is set.
    bool ignoreTextureChanges;
    // Allocated once in ctor and refilled for each glyph, which avoids an allocation per quad.
    Ref<System::Array<UIVertex>> scratchVertices;

    static constexpr const char* kDefaultFontName = "Arial.ttf";

    void ctor();
    Ref<TextGenerator> DrawGenerator();
    Ref<TextGenerator> LayoutGenerator();
    Ref<Texture> MainTexture() override;
    void OnFontTextureChanged();
    // Goes through Settings(), so a missing record is replaced first. The font itself can still be
    // null, and callers test for it.
    Ref<Font> GetFont() { return Settings()->GetFont(); }
    // Moves the text from the old font's tracked set to the new one's.
    void SetFont(Ref<Font> value);
    // Drawing and measuring both read the text through this call, not from the field.
    virtual Ref<System::String> GetText() { return text; }
    virtual void SetText(Ref<System::String> value);
    Ref<UiFontSettings> Settings();

    bool RichText() { return Settings()->GetRichText(); }
    void SetRichText(bool value);
    bool BestFit() { return Settings()->GetBestFit(); }
    void SetBestFit(bool value);
    int32_t BestFitMinSize() { return Settings()->GetBestFitMinSize(); }
    void SetBestFitMinSize(int32_t value);
    int32_t BestFitMaxSize() { return Settings()->GetBestFitMaxSize(); }
    void SetBestFitMaxSize(int32_t value);
    int32_t Anchor() { return Settings()->GetAnchor(); }
    void SetAnchor(int32_t value);
    bool AlignToGlyphs() { return Settings()->GetAlignToGlyphs(); }
    void SetAlignToGlyphs(bool value);
    int32_t FontSize() { return Settings()->GetFontSize(); }
    void SetFontSize(int32_t value);
    WidthMode GetWidthMode() { return Settings()->GetWidthMode(); }
    void SetWidthMode(WidthMode value);
    HeightMode GetHeightMode() { return Settings()->GetHeightMode(); }
    void SetHeightMode(HeightMode value);
    float LineSpacing() { return Settings()->GetLineSpacing(); }
    void SetLineSpacing(float value);
    int32_t FontStyle() { return Settings()->GetFontStyle(); }
    void SetFontStyle(int32_t value);

    // The names game scripts use.
    Ref<System::String> get_text() { return GetText(); }
    // Forwards to the virtual setter, so scripts get the same equality test and dirty marking.
    void set_text(Ref<System::String> value) { SetText(value); }
    int32_t get_fontSize() { return FontSize(); }
    void set_fontSize(int32_t value) { SetFontSize(value); }

    // Can change with the canvas scale, the font or the font size, so it is computed on each call.
    float PixelsPerUnit();
    void OnEnable() override;
    void OnDisable() override;
    void ApplyGeometry() override;
    void AssignDefaultFont();
    // Calls GetRectTransform() for the pivot, so the text needs its rect transform even when it is
    // only being measured.
    TextGenerationSettings MakeSettings(Vector2 extents);
    static Vector2 AnchorPivot(int32_t anchor);
    void FillBuilder(Ref<MeshBuilder> builder) override;

    // Nothing is gathered ahead of time, because the preferred sizes are computed when asked.
    void ComputeHorizontalInputs() override {}
    void ComputeVerticalInputs() override {}
    float MinWidth() override { return 0.0f; }
    float PreferredWidth() override;
    float FlexibleWidth() override { return -1.0f; }
    float MinHeight() override { return 0.0f; }
    float PreferredHeight() override;
    float FlexibleHeight() override { return -1.0f; }
    int32_t Priority() override { return 0; }

private:
    // Not used by changes that leave layout alone, such as SetAlignToGlyphs.
    void MarkVerticesThenLayout();
};

void RegisterUiText(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI
