#include "Runtime/PlayerLoop/PlayerFrameState.h"

namespace
{
// A player that never hears from a frame tick still draws.
bool gRenderThisFrame = true;
bool gFramePendingPresent = false;
bool gTextFieldInputAtFrameStart = false;
bool gPlayerTickFlag = false;
}

bool GetRenderThisFrame()
{
    return gRenderThisFrame;
}

void SetRenderThisFrame(bool render)
{
    gRenderThisFrame = render;
}

bool GetFramePendingPresent()
{
    return gFramePendingPresent;
}

void SetFramePendingPresent(bool pending)
{
    gFramePendingPresent = pending;
}

bool GetTextFieldInputAtFrameStart()
{
    return gTextFieldInputAtFrameStart;
}

void SetTextFieldInputAtFrameStart(bool focused)
{
    gTextFieldInputAtFrameStart = focused;
}

bool GetPlayerTickFlag()
{
    return gPlayerTickFlag;
}

void SetPlayerTickFlag(bool ticked)
{
    gPlayerTickFlag = ticked;
}
