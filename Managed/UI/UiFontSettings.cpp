#include "Managed/UI/UiFontSettings.h"

#include <algorithm>

#include "Managed/UI/UiText.h"

namespace Managed::OrvanEngine::UI {

namespace font_settings_detail {
constexpr int32_t kLargestSize = 300;
int32_t ClampSize(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace font_settings_detail

Ref<UiFontSettings> UiFontSettings::DefaultFontSettings() {
    Ref<UiFontSettings> s = zorbel::New<UiFontSettings>();
    s->fontSize = 14;
    s->bestFitMinSize = 10;
    s->bestFitMaxSize = 40;
    s->richText = true;
    s->lineSpacing = 1.0f;
    return s;
}

void UiFontSettings::OnAfterDeserialize() {
    namespace fsd = font_settings_detail;
    fontSize = fsd::ClampSize(fontSize, 0, fsd::kLargestSize);
    bestFitMinSize = fsd::ClampSize(bestFitMinSize, 0, fontSize);
    bestFitMaxSize = fsd::ClampSize(bestFitMaxSize, fontSize, fsd::kLargestSize);
}

Ref<System::Collections::Generic::Dictionary<Ref<Font>, Ref<FontTextureTracker::TextSet>>> FontTextureTracker::Texts() {
    if (zorbel::IsNull(trackedTexts))
        trackedTexts = zorbel::New<System::Collections::Generic::Dictionary<Ref<Font>, Ref<TextSet>>>();
    return trackedTexts;
}

void FontTextureTracker::Track(Ref<UiText> text) {
    if (zorbel::IsNull(text)) return;
    Ref<Font> font = text->GetFont();
    if (!font) return;
    Ref<TextSet> set;
    if (!Texts()->TryGetValue(font, set)) {
        if (Texts()->get_Count() == 0) {
            if (zorbel::IsNull(subscribeHandler)) subscribeHandler = FontHandler::BindStatic<&FontTextureTracker::RebuildForFont>();
            Font::add_textureRebuilt(subscribeHandler);
        }
        set = zorbel::New<TextSet>();
        Texts()->Add(font, set);
    }
    if (!set->ContainsKey(text)) set->Add(text, true);
}

void FontTextureTracker::Untrack(Ref<UiText> text) {
    if (zorbel::IsNull(text)) return;
    Ref<Font> font = text->GetFont();
    if (!font) return;
    Ref<TextSet> set;
    if (!Texts()->TryGetValue(font, set)) return;
    set->Remove(text);
    if (set->get_Count() != 0) return;
    Texts()->Remove(font);
    if (Texts()->get_Count() != 0) return;
    if (zorbel::IsNull(unsubscribeHandler)) unsubscribeHandler = FontHandler::BindStatic<&FontTextureTracker::RebuildForFont>();
    Font::remove_textureRebuilt(unsubscribeHandler);
}

bool FontTextureTracker::IsTracked(Ref<UiText> text, Ref<Font> font) {
    Ref<TextSet> set;
    return !zorbel::IsNull(trackedTexts) && trackedTexts->TryGetValue(font, set) && set->ContainsKey(text);
}

void FontTextureTracker::RebuildForFont(Ref<Font> font) {
    Ref<TextSet> set;
    if (zorbel::IsNull(trackedTexts) || !trackedTexts->TryGetValue(font, set)) return;
    set->ForEach([](Ref<UiText> text, bool) { text->OnFontTextureChanged(); });
}

ZORBEL_CLASS_BEGIN(UiFontSettings, "OrvanEngine.UI", "UiFontSettings", UiPackageImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_IMPLEMENTS(ISerializationCallbackReceiver)
    ZORBEL_FIELD(font, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fontSize, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(fontStyle, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(bestFit, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(bestFitMinSize, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(bestFitMaxSize, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(anchor, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    FORMERLY_SERIALIZED_AS("alignment")
    ZORBEL_FIELD(alignToGlyphs, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(richText, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(widthMode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(heightMode, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_FIELD(lineSpacing, zorbel::kPrivate)
    ZORBEL_FIELD_ATTRIBUTE(SerializeField)
    ZORBEL_METHOD(OnBeforeSerialize, zorbel::kPublic | zorbel::kMethodVirtual)
    ZORBEL_METHOD(OnAfterDeserialize, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(FontTextureTracker, "OrvanEngine.UI", "FontTextureTracker", UiPackageImage)
    ZORBEL_STATIC_FIELD(trackedTexts, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(subscribeHandler, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(unsubscribeHandler, zorbel::kPrivate)
    ZORBEL_METHOD(Track, zorbel::kPublic)
    ZORBEL_METHOD(Untrack, zorbel::kPublic)
    ZORBEL_METHOD(RebuildForFont, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterUiFontSettings(zorbel::ImageBuilder& b) {
    b.Add<WidthMode>();
    b.Add<HeightMode>();
    b.Add<UiFontSettings>();
    b.Add<FontTextureTracker>();
}

}  // namespace Managed::OrvanEngine::UI

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::WidthMode, "OrvanEngine.UI", "WidthMode", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Wrap)
    ZORBEL_ENUM_VALUE(Overflow)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::UI::HeightMode, "OrvanEngine.UI", "HeightMode", Managed::OrvanEngine::UI::UiPackageImage)
    ZORBEL_ENUM_VALUE(Cut)
    ZORBEL_ENUM_VALUE(Overflow)
ZORBEL_ENUM_END()
