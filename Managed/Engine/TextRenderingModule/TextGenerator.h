// Text layout through the text module: the generation settings, the generator that caches its last result, and the
// vertex, character and line records it hands out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::OrvanEngine {

// The error bits of a layout.
enum class TextGenerationError : int32_t { None = 0, CustomSizeOnNonDynamicFont = 1, CustomStyleOnNonDynamicFont = 2, NoFont = 4 };

// Passed to the text module field by field; the layout is the module's.
struct TextGenerationSettings {
    ZORBEL_STRUCT(TextGenerationSettings)
    Ref<Font> font;
    Color color;
    int32_t fontSize;
    float lineSpacing;
    bool richText;
    float scaleFactor;
    int32_t fontStyle;   // 0: the plain style
    int32_t textAnchor;
    bool alignByGeometry;
    bool resizeTextForBestFit;
    int32_t resizeTextMinSize;
    int32_t resizeTextMaxSize;
    bool updateBounds;
    int32_t verticalOverflow;     // 1: the height is unbounded
    int32_t horizontalOverflow;   // 1: the width is unbounded
    Vector2 generationExtents;
    Vector2 pivot;
    bool generateOutOfBounds;

    static bool CompareColors(Color a, Color b);
    static bool CompareVector2(Vector2 a, Vector2 b);
    // Out-of-bounds generation takes no part; floats compare approximately.
    bool Equals(const TextGenerationSettings& other) const;
};
static_assert(sizeof(TextGenerationSettings) == 96);
static_assert(offsetof(TextGenerationSettings, color) == 8 && offsetof(TextGenerationSettings, fontSize) == 24);
static_assert(offsetof(TextGenerationSettings, scaleFactor) == 36 && offsetof(TextGenerationSettings, alignByGeometry) == 48);
static_assert(offsetof(TextGenerationSettings, resizeTextMinSize) == 52 && offsetof(TextGenerationSettings, updateBounds) == 60);
static_assert(offsetof(TextGenerationSettings, verticalOverflow) == 64 && offsetof(TextGenerationSettings, generationExtents) == 72);
static_assert(offsetof(TextGenerationSettings, pivot) == 80 && offsetof(TextGenerationSettings, generateOutOfBounds) == 88);

struct UIVertex {
    ZORBEL_STRUCT(UIVertex)
    Vector3 position;
    Vector3 normal;
    Vector4 tangent;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector2 uv2;
    Vector2 uv3;

    static constexpr Color32 s_DefaultColor{255, 255, 255, 255};
    static constexpr Vector4 s_DefaultTangent{1.0f, 0.0f, 0.0f, -1.0f};
    static UIVertex simpleVert() {
        return {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, s_DefaultTangent, s_DefaultColor, {}, {}, {}, {}};
    }
};
static_assert(sizeof(UIVertex) == 76);

struct UICharInfo {
    ZORBEL_STRUCT(UICharInfo)
    Vector2 cursorPos;
    float charWidth;
};

struct UILineInfo {
    ZORBEL_STRUCT(UILineInfo)
    int32_t startCharIdx;
    int32_t height;
    float topY;
    float leading;
};

// A native generator behind a handle (zero once released); disposing twice does nothing.
class TextGenerator final : public System::Object {
    ZORBEL_CLASS(TextGenerator, System::Object)
    System::IntPtr m_Ptr;
    Ref<System::String> m_LastString;
    TextGenerationSettings m_LastSettings;
    bool m_HasGenerated;
    int32_t m_LastValid;
    Ref<System::Collections::Generic::List<UIVertex>> m_Verts;
    Ref<System::Collections::Generic::List<UICharInfo>> m_Characters;
    Ref<System::Collections::Generic::List<UILineInfo>> m_Lines;
    bool m_CachedVerts;
    bool m_CachedCharacters;
    bool m_CachedLines;

    void ctor() { ctor(50); }
    void ctor(int32_t initialCapacity);
    void Finalize() override { Dispose(); }
    void Dispose();

    int32_t get_characterCount();
    int32_t get_lineCount();
    int32_t get_characterCountVisible() { return get_characterCount() - 1; }
    void Invalidate() { m_HasGenerated = false; }
    void GetVertices(Ref<System::Collections::Generic::List<UIVertex>> vertices);
    void GetCharacters(Ref<System::Collections::Generic::List<UICharInfo>> characters);
    void GetLines(Ref<System::Collections::Generic::List<UILineInfo>> lines);
    Ref<System::Collections::Generic::List<UIVertex>> get_verts();
    Ref<System::Collections::Generic::List<UICharInfo>> get_characters();
    Ref<System::Collections::Generic::List<UILineInfo>> get_lines();
    Rect get_rectExtents();
    float GetPreferredWidth(Ref<System::String> str, TextGenerationSettings settings);
    float GetPreferredHeight(Ref<System::String> str, TextGenerationSettings settings);
    bool Populate(Ref<System::String> str, TextGenerationSettings settings) { return PopulateWithError(str, settings) == 0; }
    bool PopulateWithErrors(Ref<System::String> str, TextGenerationSettings settings, Ref<OrvanEngine::Object> context);
    // The last result again for an equal string and settings; otherwise a new layout.
    int32_t PopulateWithError(Ref<System::String> str, TextGenerationSettings settings);
    int32_t PopulateAlways(Ref<System::String> str, TextGenerationSettings settings);
    // Size, style and best fit stay only for a live dynamic font; each dropped override is warned about.
    TextGenerationSettings ValidatedSettings(TextGenerationSettings settings);
    // A null or destroyed font gives NoFont without asking the module.
    bool Populate_Internal(Ref<System::String> str, const TextGenerationSettings& s, int32_t& error);

    static System::IntPtr Internal_Create();
    static void Internal_Destroy(System::IntPtr handle);

    static constexpr const char* kOverridesNeedDynamicFont =
        "Font size and style overrides are only supported for dynamic fonts. Font '{0}' is not dynamic.";
    static constexpr const char* kBestFitNeedsDynamicFont = "BestFit is only supported for dynamic fonts. Font '{0}' is not dynamic.";
    static constexpr const char* kNoSizeOnStaticFont = "Font '{0}' is not dynamic, which is required to override its size";
    static constexpr const char* kNoStyleOnStaticFont = "Font '{0}' is not dynamic, which is required to override its style";
};
static_assert(offsetof(TextGenerator, m_Ptr) == 16, "bindings read the handle where an engine object keeps its address");

void RegisterTextGeneration(zorbel::ImageBuilder& b);

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::TextGenerationError)
