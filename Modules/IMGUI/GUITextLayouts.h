#pragma once
// The GUI's reach into the text renderer: cached layouts of a text for one set of parameters, their size and anchor,
// caret queries and the drawing of their mesh. The engine's form goes through the text module's interface (none while
// the text module is not running); tests may put a fixed-advance form in its place.
#include <cstdint>

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

namespace TextRendering
{
class Font;
}

struct GUITextLayout;

struct GUITextRequest
{
    const uint16_t* text = nullptr;
    int32_t length = 0;
    TextRendering::Font* font = nullptr;
    int32_t anchor = 0;
    bool richText = true;
    ColorRGBA32 color{255, 255, 255, 255};
    float wrapWidth = 0.0f;
    float scale = 1.0f;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
};

class IGUITextLayouts
{
public:
    virtual ~IGUITextLayouts() = default;
    // Null when there is nothing to lay out with.
    virtual GUITextLayout* GetLayout(const GUITextRequest& request) = 0;
    virtual Vector2f GetSize(const GUITextLayout& layout) = 0;
    virtual int32_t GetAnchor(const GUITextLayout& layout) = 0;
    virtual Vector2f CursorPosition(GUITextLayout& layout, const Rectf& rect, int32_t index) = 0;
    virtual int32_t CharacterAt(GUITextLayout& layout, const Rectf& rect, const Vector2f& point) = 0;
    // With the pass already applied; the channels are the pass's.
    virtual void DrawMesh(GUITextLayout& layout, uint32_t channels) = 0;
};

// The override when one is set, else the text module's form while it runs, else null.
IGUITextLayouts* GetGUITextLayouts();
void SetGUITextLayoutsOverride(IGUITextLayouts* layouts);
