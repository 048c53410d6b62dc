#pragma once
// The text module as the rest of the engine sees it: the cached laid-out texts (with cursor and
// hit queries), emptying that cache, and measuring how many characters fit a width. The module
// publishes one while it runs (GetTextRenderingInterface); without it, callers skip text.
#include <cstdint>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

namespace TextRendering
{
class Font;
class CachedTextGenerator;
struct TextGeneratorRequest;

class ITextRendering
{
public:
    virtual ~ITextRendering() = default;
    // Slot 0: the cached layout of the text for these parameters.
    virtual CachedTextGenerator* GetCachedTextGenerator(const TextGeneratorRequest& request, Font& font) = 0;
    // Slot 1: where the cursor stands before the character.
    virtual Vector2f CursorPosition(CachedTextGenerator& generator, const Rectf& rect, int characterIndex) = 0;
    // Slot 2: the character under the point.
    virtual int CharacterAtPosition(CachedTextGenerator& generator, const Rectf& rect, const Vector2f& point) = 0;
    // Slot 3: destroys every cached layout.
    virtual void ClearTextGeneratorCache() = 0;
    // Slot 4: how many leading characters fit the width at the size and style: the count of the
    // first that does not fit, the whole count when all do, -1 when a character has no advance.
    virtual int32_t CountFittingCharacters(Font& font, const uint16_t* text, int count, int size, uint32_t style, float width) = 0;
};
}
