#pragma once
// Rich-text markup: tags that change style, colour, size and material of the characters they
// enclose, and self-closing quads that put a textured rectangle in the line. The text is scanned
// once into tag records; layout walks them beside the characters with a stack of formats.
#include <cstdint>
#include <string_view>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"

namespace TextRendering
{
enum MarkupKind : int32_t
{
    kMarkupBold = 0,
    kMarkupItalic,
    kMarkupColor,
    kMarkupSize,
    kMarkupMaterial,
    kMarkupQuad,
};

enum MarkupFlags : uint32_t
{
    kMarkupFlagBold = 1,
    kMarkupFlagItalic = 2,
    kMarkupFlagColor = 4,
    kMarkupFlagSize = 8,
    kMarkupFlagMaterial = 16,
    kMarkupFlagQuad = 32,
    kMarkupFlagClosing = 0x8000,
};

// Largest size a tag may ask for; sizes from user text are clamped to [0, this].
inline constexpr int32_t kMaxMarkupSize = 500;

struct MarkupTag
{
    int32_t start = 0;
    int32_t length = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
    Rectf quad{0, 0, 1, 1};
    uint32_t flags = 0;
};

struct TextFormatState
{
    uint32_t style = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t size = 0;
    int32_t material = 0;
};

// "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name (ASCII case ignored); false and
// opaque white otherwise.
bool ParseColorString(std::string_view text, ColorRGBA32& out);

// Scans the text into tags and validates them; unbalanced markup leaves the list empty.
void ParseMarkup(const uint16_t* text, int length, dynamic_array<MarkupTag>& tags);
bool MarkupIsBalanced(const dynamic_array<MarkupTag>& tags);
// Pops on a closing record; otherwise pushes a copy of the top changed by the record.
void PushOrPopFormat(dynamic_array<TextFormatState>& stack, const MarkupTag& tag);
}
