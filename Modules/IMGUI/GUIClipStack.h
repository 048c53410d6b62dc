#pragma once
// The display's GUI clip stack as far as the GUI pass needs it now: a pass begins and ends around each OnGUI, and
// an exception clears it without the balance check. Clip groups and the GUI matrix are not built yet, so the stack
// never holds a record, every pointer position is inside and the visible rect is the unclipped one.
#include <cstdint>

#include "Runtime/Math/Rect.h"

struct GUIInputEvent;

class GUIClipStack
{
public:
    explicit GUIClipStack(int32_t displayIndex = 0) : m_DisplayIndex(displayIndex) {}

    void BeginClipPass(const GUIInputEvent& event);
    void EndClipPass();
    // After an exception left an OnGUI: no balance check.
    void ClearClipRecords();

    bool IsPointerInside() const { return true; }
    Rectf GetVisibleRect() const { return Rectf(-10000.0f, -10000.0f, 40000.0f, 40000.0f); }
    int32_t GetDepth() const { return m_Depth; }
    int32_t GetDisplayIndex() const { return m_DisplayIndex; }

private:
    int32_t m_DisplayIndex;
    int32_t m_Depth = 0;
};
