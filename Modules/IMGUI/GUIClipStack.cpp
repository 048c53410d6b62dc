#include "Modules/IMGUI/GUIClipStack.h"

void GUIClipStack::BeginClipPass(const GUIInputEvent&)
{
    m_Depth = 0;
}

void GUIClipStack::EndClipPass()
{
    m_Depth = 0;
}

void GUIClipStack::ClearClipRecords()
{
    m_Depth = 0;
}
