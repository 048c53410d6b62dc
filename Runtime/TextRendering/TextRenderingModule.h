#pragma once
// The text module's interface object over the laid-out text cache, and the module's start and
// stop: the per-frame purge of the cache, its clearing on scene load and device release, and the
// refresh of every text user after a glyph texture rebuild.
#include "Runtime/TextRendering/ITextRendering.h"

namespace TextRendering
{
// Text components that keep geometry of their own (text meshes) regenerate through this after the
// cache was cleared; the component library installs it.
using RegenerateTextComponentsFunc = void (*)();
void SetRegenerateTextComponentsFunc(RegenerateTextComponentsFunc func);

class TextRenderingModule final : public ITextRendering
{
public:
    CachedTextGenerator* GetCachedTextGenerator(const TextGeneratorRequest& request, Font& font) override;
    Vector2f CursorPosition(CachedTextGenerator& generator, const Rectf& rect, int characterIndex) override;
    int CharacterAtPosition(CachedTextGenerator& generator, const Rectf& rect, const Vector2f& point) override;
    void ClearTextGeneratorCache() override;
    int32_t CountFittingCharacters(Font& font, const uint16_t* text, int count, int size, uint32_t style, float width) override;
};

// The module's start and stop: publish the interface object (and the text-user refresh), then
// withdraw and free it. RegisterTextRenderingModule hands both to the module registry.
void TextRenderingModuleInitialize();
void TextRenderingModuleCleanup();
void RegisterTextRenderingModule();
}
