/*
 * Lays out a string through a native text generator and serves the resulting vertices, characters,
 * lines and extents. PopulateWithErrors and the two preferred-size methods go through
 * PopulateWithError, which reuses the last result when string and settings match; otherwise
 * PopulateAlways corrects the settings for the font and calls the engine. A new layout only marks
 * the three lists stale, and each is fetched when its getter is next called. A generator remembers
 * one layout, so measuring with other settings replaces the one populated before.
 */
#include "Managed/Engine/TextRenderingModule/TextGenerator.h"

#include <string>

#include "Managed/Engine/CoreModule/Curves.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine {

using VertexList = System::Collections::Generic::List<UIVertex>;
using CharacterList = System::Collections::Generic::List<UICharInfo>;
using LineList = System::Collections::Generic::List<UILineInfo>;

namespace {

// The message with the font's name in place of its one placeholder.
Ref<System::String> FormatWithFont(const char* format, const Ref<Font>& font) {
    std::string text = format;
    const std::string name = font ? font->get_name()->ToUtf8() : std::string("Null");
    const size_t at = text.find("{0}");
    // Three is the length of the placeholder. Only the first is replaced: "Font {0}" with a font
    // named Menu gives "Font Menu".
    if (at != std::string::npos) text.replace(at, 3, name);
    return System::String::FromUtf8(text);
}

}  // namespace

// Each channel is compared with a tolerance, so rounding noise in a colour doesn't force a new
// layout.
bool TextGenerationSettings::CompareColors(Color a, Color b) {
    return Mathf::Approximately(a.r, b.r) && Mathf::Approximately(a.g, b.g) && Mathf::Approximately(a.b, b.b) &&
        Mathf::Approximately(a.a, b.a);
}

bool TextGenerationSettings::CompareVector2(Vector2 a, Vector2 b) {
    return Mathf::Approximately(a.x, b.x) && Mathf::Approximately(a.y, b.y);
}

// Decides whether PopulateWithError may reuse its last result. Whole numbers and flags must match
// exactly, floats only approximately.
bool TextGenerationSettings::Equals(const TextGenerationSettings& o) const {
    return CompareColors(color, o.color) && fontSize == o.fontSize && Mathf::Approximately(scaleFactor, o.scaleFactor) &&
        resizeTextMinSize == o.resizeTextMinSize && resizeTextMaxSize == o.resizeTextMaxSize &&
        Mathf::Approximately(lineSpacing, o.lineSpacing) && fontStyle == o.fontStyle && richText == o.richText &&
        textAnchor == o.textAnchor && alignByGeometry == o.alignByGeometry &&
        resizeTextForBestFit == o.resizeTextForBestFit && updateBounds == o.updateBounds &&
        horizontalOverflow == o.horizontalOverflow && verticalOverflow == o.verticalOverflow &&
        CompareVector2(generationExtents, o.generationExtents) && CompareVector2(pivot, o.pivot) && font == o.font;
}

void TextGenerator::ctor(int32_t initialCapacity) {
    System::Object::ctor();
    m_Ptr = Internal_Create();
    // Room for four vertices per character, with one character to spare: a capacity of 50 gives
    // 204 vertices and 51 characters. These are starting sizes, not limits.
    m_Verts = zorbel::New<VertexList>((initialCapacity + 1) * 4);
    m_Characters = zorbel::New<CharacterList>(initialCapacity + 1);
    m_Lines = zorbel::New<LineList>(20);
}

void TextGenerator::Dispose() {
    if (m_Ptr.value == 0) return;
    Internal_Destroy(m_Ptr);
    // Marks the handle as gone, so a second Dispose returns at the test above instead of
    // destroying it twice.
    m_Ptr = System::IntPtr::Zero();
}

System::IntPtr TextGenerator::Internal_Create() {
    return System::IntPtr{ZORBEL_ICALL(intptr_t(), "OrvanEngine.TextGenerator::Internal_Create()")()};
}

void TextGenerator::Internal_Destroy(System::IntPtr handle) {
    ZORBEL_ICALL(void(intptr_t), "OrvanEngine.TextGenerator::Internal_Destroy(System.IntPtr)")(handle.value);
}

int32_t TextGenerator::get_characterCount() {
    return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.TextGenerator::get_characterCount()")(this);
}

int32_t TextGenerator::get_lineCount() {
    return ZORBEL_ICALL(int32_t(native::Obj), "OrvanEngine.TextGenerator::get_lineCount()")(this);
}

// The engine fills the list object it is given; get_verts passes the generator's own, but a caller
// may pass another.
void TextGenerator::GetVertices(Ref<VertexList> vertices) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), "OrvanEngine.TextGenerator::GetVerticesInternal(System.Object)")(
        this, vertices.Object());
}

void TextGenerator::GetCharacters(Ref<CharacterList> characters) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), "OrvanEngine.TextGenerator::GetCharactersInternal(System.Object)")(
        this, characters.Object());
}

void TextGenerator::GetLines(Ref<LineList> lines) {
    ZORBEL_ICALL(void(native::Obj, native::Obj), "OrvanEngine.TextGenerator::GetLinesInternal(System.Object)")(
        this, lines.Object());
}

// Returns the generator's own list, the same object each time. After another layout the next call
// refills it, so a caller who needs the old vertices must copy them.
Ref<VertexList> TextGenerator::get_verts() {
    if (!m_CachedVerts) {
        GetVertices(m_Verts);
        // Set after the fetch, so a fetch that throws is tried again next time.
        m_CachedVerts = true;
    }
    return m_Verts;
}

Ref<CharacterList> TextGenerator::get_characters() {
    if (!m_CachedCharacters) {
        GetCharacters(m_Characters);
        m_CachedCharacters = true;
    }
    return m_Characters;
}

Ref<LineList> TextGenerator::get_lines() {
    if (!m_CachedLines) {
        GetLines(m_Lines);
        m_CachedLines = true;
    }
    return m_Lines;
}

// The extents are those held by the engine, so the preferred-size methods populate before they
// read them.
Rect TextGenerator::get_rectExtents() {
    Rect value{};
    ZORBEL_ICALL(void(native::Obj, native::Out), "OrvanEngine.TextGenerator::get_rectExtents_Injected(OrvanEngine.Rect&)")(
        this, &value);
    return value;
}

// Settings is a copy, so the caller's stays as it was, but the changed copy is what
// PopulateWithError remembers. Any error code is dropped and the width is returned regardless.
float TextGenerator::GetPreferredWidth(Ref<System::String> str, TextGenerationSettings settings) {
    settings.horizontalOverflow = 1;
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    PopulateWithError(str, settings);
    return get_rectExtents().m_Width;
}

// Unlike the width, this keeps the caller's horizontalOverflow. Measuring width and then height of
// one text therefore runs two layouts when that field is 0, but can share one when it is already
// 1.
float TextGenerator::GetPreferredHeight(Ref<System::String> str, TextGenerationSettings settings) {
    settings.verticalOverflow = 1;
    settings.updateBounds = true;
    PopulateWithError(str, settings);
    return get_rectExtents().m_Height;
}

bool TextGenerator::PopulateWithErrors(Ref<System::String> str, TextGenerationSettings settings, Ref<OrvanEngine::Object> context) {
    const int32_t error = PopulateWithError(str, settings);
    if (error == 0) return true;
    // The code is tested bit by bit: 3 logs both messages, and a code with neither bit returns
    // false without logging. A code reused from the last layout is logged again on each call.
    if (error & 1) Debug::LogError(Ref<System::Object>(FormatWithFont(kNoSizeOnStaticFont, settings.font)), context);
    if (error & 2) Debug::LogError(Ref<System::Object>(FormatWithFont(kNoStyleOnStaticFont, settings.font)), context);
    return false;
}

int32_t TextGenerator::PopulateWithError(Ref<System::String> str, TextGenerationSettings settings) {
    // m_HasGenerated keeps a first call from matching the still empty state. Despite its name,
    // m_LastValid is the error code of the last layout, so a failed one is also reused until the
    // input changes.
    if (m_HasGenerated && str == m_LastString && settings.Equals(m_LastSettings)) return m_LastValid;
    m_LastValid = PopulateAlways(str, settings);
    return m_LastValid;
}

int32_t TextGenerator::PopulateAlways(Ref<System::String> str, TextGenerationSettings settings) {
    m_LastString = str;
    m_HasGenerated = true;
    // Only the flags are dropped; the lists keep their old contents until the getters ask again.
    m_CachedVerts = m_CachedCharacters = m_CachedLines = false;
    // The settings are stored as given, not as validated. With a static font and size 14,
    // validation turns the size into 0; storing that would make the next call compare 14 with 0,
    // then lay out and warn every time.
    m_LastSettings = settings;
    const TextGenerationSettings validated = ValidatedSettings(settings);
    int32_t error = 0;
    Populate_Internal(str, validated, error);
    m_LastValid = error;
    return error;
}

// For a live static font with size 14, style 1 and best fit on, this logs two warnings and returns
// 0, 0 and false for them. Without a font the same fields are reset silently.
TextGenerationSettings TextGenerator::ValidatedSettings(TextGenerationSettings settings) {
    const bool alive = static_cast<bool>(settings.font);
    // The alive test comes first, so get_dynamic isn't called on a missing font.
    if (alive && settings.font->get_dynamic()) return settings;
    // Fields already at 0 raise no warning, and one warning covers size and style together.
    if (settings.fontSize != 0 || settings.fontStyle != 0) {
        if (alive) Debug::LogWarning(Ref<System::Object>(FormatWithFont(kOverridesNeedDynamicFont, settings.font)), settings.font);
        settings.fontSize = 0;
        settings.fontStyle = 0;
    }
    if (settings.resizeTextForBestFit) {
        if (alive) Debug::LogWarning(Ref<System::Object>(FormatWithFont(kBestFitNeedsDynamicFont, settings.font)), settings.font);
        settings.resizeTextForBestFit = false;
    }
    return settings;
}

bool TextGenerator::Populate_Internal(Ref<System::String> str, const TextGenerationSettings& s, int32_t& error) {
    if (!s.font) {
        error = static_cast<int32_t>(TextGenerationError::NoFont);
        return false;
    }
    uint32_t written = 0;
    Color colour = s.color;
    // Arguments follow the signature string, where vertical overflow comes before horizontal and
    // both are int32, and where extents and pivot are split into four floats. A swap within such a
    // run compiles without complaint.
    const bool result = ZORBEL_ICALL(bool(native::Obj, native::Str, native::Obj, native::In, int32_t, float, float, int32_t,
                                         bool, bool, int32_t, int32_t, int32_t, int32_t, bool, int32_t, float, float, float,
                                         float, bool, bool, uint32_t*),
        "OrvanEngine.TextGenerator::Populate_Internal_Injected(System.String,OrvanEngine.Font,OrvanEngine.Color&,"
        "System.Int32,System.Single,System.Single,OrvanEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,"
        "System.Int32,OrvanEngine.VerticalWrapMode,OrvanEngine.HorizontalWrapMode,System.Boolean,OrvanEngine.TextAnchor,"
        "System.Single,System.Single,System.Single,System.Single,System.Boolean,System.Boolean,System.UInt32&)")(this,
        str.Get(), s.font.Object(), &colour, s.fontSize, s.scaleFactor, s.lineSpacing, s.fontStyle, s.richText,
        s.resizeTextForBestFit, s.resizeTextMinSize, s.resizeTextMaxSize, s.verticalOverflow, s.horizontalOverflow,
        s.updateBounds, s.textAnchor, s.generationExtents.x, s.generationExtents.y, s.pivot.x, s.pivot.y,
        s.generateOutOfBounds, s.alignByGeometry, &written);
    // Copied whatever the result, since PopulateAlways ignores the returned bool and goes by error
    // alone.
    error = static_cast<int32_t>(written);
    return result;
}

ZORBEL_STRUCT_BEGIN(TextGenerationSettings, "OrvanEngine", "TextGenerationSettings", TextRenderingModuleImage)
    ZORBEL_FIELD(font, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    ZORBEL_FIELD(fontSize, zorbel::kPublic)
    ZORBEL_FIELD(lineSpacing, zorbel::kPublic)
    ZORBEL_FIELD(richText, zorbel::kPublic)
    ZORBEL_FIELD(scaleFactor, zorbel::kPublic)
    ZORBEL_FIELD(fontStyle, zorbel::kPublic)
    ZORBEL_FIELD(textAnchor, zorbel::kPublic)
    ZORBEL_FIELD(alignByGeometry, zorbel::kPublic)
    ZORBEL_FIELD(resizeTextForBestFit, zorbel::kPublic)
    ZORBEL_FIELD(resizeTextMinSize, zorbel::kPublic)
    ZORBEL_FIELD(resizeTextMaxSize, zorbel::kPublic)
    ZORBEL_FIELD(updateBounds, zorbel::kPublic)
    ZORBEL_FIELD(verticalOverflow, zorbel::kPublic)
    ZORBEL_FIELD(horizontalOverflow, zorbel::kPublic)
    ZORBEL_FIELD(generationExtents, zorbel::kPublic)
    ZORBEL_FIELD(pivot, zorbel::kPublic)
    ZORBEL_FIELD(generateOutOfBounds, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(UIVertex, "OrvanEngine", "UIVertex", TextRenderingModuleImage)
    ZORBEL_FIELD(position, zorbel::kPublic)
    ZORBEL_FIELD(normal, zorbel::kPublic)
    ZORBEL_FIELD(tangent, zorbel::kPublic)
    ZORBEL_FIELD(color, zorbel::kPublic)
    ZORBEL_FIELD(uv0, zorbel::kPublic)
    ZORBEL_FIELD(uv1, zorbel::kPublic)
    ZORBEL_FIELD(uv2, zorbel::kPublic)
    ZORBEL_FIELD(uv3, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(UICharInfo, "OrvanEngine", "UICharInfo", TextRenderingModuleImage)
    ZORBEL_FIELD(cursorPos, zorbel::kPublic)
    ZORBEL_FIELD(charWidth, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(UILineInfo, "OrvanEngine", "UILineInfo", TextRenderingModuleImage)
    ZORBEL_FIELD(startCharIdx, zorbel::kPublic)
    ZORBEL_FIELD(height, zorbel::kPublic)
    ZORBEL_FIELD(topY, zorbel::kPublic)
    ZORBEL_FIELD(leading, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(TextGenerator, "OrvanEngine", "TextGenerator", TextRenderingModuleImage)
    ZORBEL_FIELD(m_Ptr, zorbel::kPrivate)
    ZORBEL_FIELD(m_LastString, zorbel::kPrivate)
    ZORBEL_FIELD(m_LastSettings, zorbel::kPrivate)
    ZORBEL_FIELD(m_HasGenerated, zorbel::kPrivate)
    ZORBEL_FIELD(m_LastValid, zorbel::kPrivate)
    ZORBEL_FIELD(m_Verts, zorbel::kPrivate)
    ZORBEL_FIELD(m_Characters, zorbel::kPrivate)
    ZORBEL_FIELD(m_Lines, zorbel::kPrivate)
    ZORBEL_FIELD(m_CachedVerts, zorbel::kPrivate)
    ZORBEL_FIELD(m_CachedCharacters, zorbel::kPrivate)
    ZORBEL_FIELD(m_CachedLines, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD(Dispose, zorbel::kPublic)
    ZORBEL_METHOD(get_characterCount, zorbel::kPublic)
    ZORBEL_METHOD(get_lineCount, zorbel::kPublic)
    ZORBEL_METHOD(get_characterCountVisible, zorbel::kPublic)
    ZORBEL_METHOD(Invalidate, zorbel::kPublic)
    ZORBEL_METHOD(get_verts, zorbel::kPublic)
    ZORBEL_METHOD(get_characters, zorbel::kPublic)
    ZORBEL_METHOD(get_lines, zorbel::kPublic)
    ZORBEL_METHOD(get_rectExtents, zorbel::kPublic)
    ZORBEL_METHOD(GetPreferredWidth, zorbel::kPublic)
    ZORBEL_METHOD(GetPreferredHeight, zorbel::kPublic)
    ZORBEL_METHOD(Populate, zorbel::kPublic)
    ZORBEL_METHOD(PopulateWithErrors, zorbel::kPublic)
ZORBEL_CLASS_END()

void RegisterTextGeneration(zorbel::ImageBuilder& b) {
    b.Add<TextGenerationError>();
    b.Add<TextGenerationSettings>();
    b.Add<UIVertex>();
    b.Add<UICharInfo>();
    b.Add<UILineInfo>();
    b.Add<TextGenerator>();
}

}  // namespace Managed::OrvanEngine

// Written at global scope, so the enum and its image need their full names.
ZORBEL_ENUM_BEGIN(Managed::OrvanEngine::TextGenerationError, "OrvanEngine", "TextGenerationError",
    Managed::OrvanEngine::TextRenderingModuleImage)
    ZORBEL_ENUM_VALUE(None)
    ZORBEL_ENUM_VALUE(CustomSizeOnNonDynamicFont)
    ZORBEL_ENUM_VALUE(CustomStyleOnNonDynamicFont)
    ZORBEL_ENUM_VALUE(NoFont)
ZORBEL_ENUM_END()
