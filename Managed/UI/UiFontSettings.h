// The text settings record every UI text owns (font, size, style, best fit, anchor, overflow modes, spacing), and
// the registry that lets tracked texts regenerate when their dynamic font rebuilds its texture.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Managed/UI/UiImage.h"
#include "Zorbel/Corlib/Dictionary.h"

namespace Managed::OrvanEngine::UI {

using zorbel::Ref;

class UiText;

enum class WidthMode : int32_t { Wrap = 0, Overflow = 1 };
enum class HeightMode : int32_t { Cut = 0, Overflow = 1 };

class UiFontSettings final : public System::Object, public ISerializationCallbackReceiver {
    ZORBEL_CLASS(UiFontSettings, System::Object)
    Ref<Font> font;
    int32_t fontSize;
    int32_t fontStyle;
    bool bestFit;
    int32_t bestFitMinSize;
    int32_t bestFitMaxSize;
    int32_t anchor;
    bool alignToGlyphs;
    bool richText;
    WidthMode widthMode;
    HeightMode heightMode;
    float lineSpacing;

    void ctor() { System::Object::ctor(); }
    static Ref<UiFontSettings> DefaultFontSettings();

    Ref<Font> GetFont() { return font; }
    void SetFont(Ref<Font> value) { font = value; }
    int32_t GetFontSize() { return fontSize; }
    void SetFontSize(int32_t value) { fontSize = value; }
    int32_t GetFontStyle() { return fontStyle; }
    void SetFontStyle(int32_t value) { fontStyle = value; }
    bool GetBestFit() { return bestFit; }
    void SetBestFit(bool value) { bestFit = value; }
    int32_t GetBestFitMinSize() { return bestFitMinSize; }
    void SetBestFitMinSize(int32_t value) { bestFitMinSize = value; }
    int32_t GetBestFitMaxSize() { return bestFitMaxSize; }
    void SetBestFitMaxSize(int32_t value) { bestFitMaxSize = value; }
    int32_t GetAnchor() { return anchor; }
    void SetAnchor(int32_t value) { anchor = value; }
    bool GetAlignToGlyphs() { return alignToGlyphs; }
    void SetAlignToGlyphs(bool value) { alignToGlyphs = value; }
    bool GetRichText() { return richText; }
    void SetRichText(bool value) { richText = value; }
    WidthMode GetWidthMode() { return widthMode; }
    void SetWidthMode(WidthMode value) { widthMode = value; }
    HeightMode GetHeightMode() { return heightMode; }
    void SetHeightMode(HeightMode value) { heightMode = value; }
    float GetLineSpacing() { return lineSpacing; }
    void SetLineSpacing(float value) { lineSpacing = value; }

    void OnBeforeSerialize() override {}
    // Sizes go back into 0..300, the best-fit bounds around the size.
    void OnAfterDeserialize() override;
};

class FontTextureTracker final : public System::Object {
    ZORBEL_CLASS(FontTextureTracker, System::Object)
    using TextSet = System::Collections::Generic::Dictionary<Ref<UiText>, bool>;
    using FontHandler = System::Action<Ref<Font>>;

    static inline Ref<System::Collections::Generic::Dictionary<Ref<Font>, Ref<TextSet>>> trackedTexts;
    static inline Ref<FontHandler> subscribeHandler;
    static inline Ref<FontHandler> unsubscribeHandler;

    static void Track(Ref<UiText> text);
    static void Untrack(Ref<UiText> text);
    // A text that tracks or untracks itself under the same font while it is told ends the walk with the class
    // library's InvalidOperationException, never a walk over a changed set.
    static void RebuildForFont(Ref<Font> font);
    static int32_t TrackedFontCount() { return zorbel::IsNull(trackedTexts) ? 0 : trackedTexts->get_Count(); }
    static bool IsTracked(Ref<UiText> text, Ref<Font> font);

private:
    static Ref<System::Collections::Generic::Dictionary<Ref<Font>, Ref<TextSet>>> Texts();
};

void RegisterUiFontSettings(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::WidthMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::UI::HeightMode)
