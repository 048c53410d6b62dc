#pragma once
// The text module's interface object. The laid-out text cache answers slots 0 to 3 through the
// hooks it installs; until it does, slot 0 finds nothing and slots 1 and 2 answer the origin and -1.
#include "Runtime/TextRendering/ITextRendering.h"

namespace TextRendering
{
struct TextGeneratorCacheHooks
{
    CachedTextGenerator* (*getCachedTextGenerator)(const TextGeneratorRequest& request, Font& font) = nullptr;
    Vector2f (*cursorPosition)(CachedTextGenerator& generator, const Rectf& rect, int characterIndex) = nullptr;
    int (*characterAtPosition)(CachedTextGenerator& generator, const Rectf& rect, const Vector2f& point) = nullptr;
    void (*clearTextGeneratorCache)() = nullptr;
};

void SetTextGeneratorCacheHooks(const TextGeneratorCacheHooks& hooks);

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
