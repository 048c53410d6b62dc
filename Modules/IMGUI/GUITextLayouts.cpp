#include "Modules/IMGUI/GUITextLayouts.h"

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/TextRendering/ITextRendering.h"
#include "Runtime/TextRendering/TextGeneratorResults.h"

namespace
{
// Tab stops and line spacing of GUI text; layouts live five frames unasked.
constexpr float kGUITabSize = 16.0f;
constexpr float kGUILineSpacing = 1.0f;
constexpr int32_t kGUIFramesToKeep = 5;

TextRendering::CachedTextGenerator& GeneratorOf(GUITextLayout& layout)
{
    return reinterpret_cast<TextRendering::CachedTextGenerator&>(layout);
}

const TextRendering::CachedTextGenerator& GeneratorOf(const GUITextLayout& layout)
{
    return reinterpret_cast<const TextRendering::CachedTextGenerator&>(layout);
}

class TextModuleLayouts final : public IGUITextLayouts
{
public:
    GUITextLayout* GetLayout(const GUITextRequest& request) override
    {
        TextRendering::ITextRendering* text = GetTextRenderingInterface();
        if (text == nullptr || request.font == nullptr)
            return nullptr;
        TextRendering::TextGeneratorRequest generator;
        generator.text = request.text;
        generator.length = request.length;
        generator.anchor = request.anchor;
        generator.alignment = TextRendering::kLineAlignmentFromAnchor;
        generator.richText = request.richText;
        generator.pixelCorrect = true;
        generator.color = request.color;
        generator.wrapWidth = request.wrapWidth;
        generator.tabSize = kGUITabSize;
        generator.lineSpacing = kGUILineSpacing;
        generator.snapScale = request.scale;
        generator.fontSize = request.fontSize;
        generator.style = request.fontStyle;
        generator.framesToKeep = kGUIFramesToKeep;
        return reinterpret_cast<GUITextLayout*>(text->GetCachedTextGenerator(generator, *request.font));
    }
    Vector2f GetSize(const GUITextLayout& layout) override
    {
        const Rectf& bounds = GeneratorOf(layout).GetBounds();
        return Vector2f(bounds.width, bounds.height);
    }
    int32_t GetAnchor(const GUITextLayout& layout) override { return GeneratorOf(layout).GetAnchor(); }
    Vector2f CursorPosition(GUITextLayout& layout, const Rectf& rect, int32_t index) override
    {
        TextRendering::ITextRendering* text = GetTextRenderingInterface();
        return text != nullptr ? text->CursorPosition(GeneratorOf(layout), rect, index) : Vector2f(0.0f, 0.0f);
    }
    int32_t CharacterAt(GUITextLayout& layout, const Rectf& rect, const Vector2f& point) override
    {
        TextRendering::ITextRendering* text = GetTextRenderingInterface();
        return text != nullptr ? text->CharacterAtPosition(GeneratorOf(layout), rect, point) : 0;
    }
    void DrawMesh(GUITextLayout& layout, uint32_t channels) override
    {
        if (GfxDevice* device = GetGfxDeviceInstancePointer())
            GeneratorOf(layout).DrawSubmesh(*device, channels, 0);
    }
};

TextModuleLayouts s_TextModuleLayouts;
IGUITextLayouts* s_Override = nullptr;
}  // namespace

IGUITextLayouts* GetGUITextLayouts()
{
    if (s_Override != nullptr)
        return s_Override;
    return GetTextRenderingInterface() != nullptr ? &s_TextModuleLayouts : nullptr;
}

void SetGUITextLayoutsOverride(IGUITextLayouts* layouts)
{
    s_Override = layouts;
}
