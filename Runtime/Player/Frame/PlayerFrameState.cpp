/*
 * Stores the frame flags and services as plain globals behind accessors, without locks or side
 * effects, so a value one step writes stays until the next write.
 */
#include "Runtime/Player/Frame/PlayerFrameState.h"

#include "Runtime/Player/Frame/PlayerFrameServices.h"

namespace
{
// A player that never hears from a frame tick still draws.
bool gRenderThisFrame = true;
bool gFramePendingPresent = false;
// CheckTexFieldInput writes it in PreUpdate and ResetInputAxis compares against it in
// PostLateUpdate.
bool gTextFieldInputAtFrameStart = false;
PlayerFrameServices gPlayerFrameServices;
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

PlayerFrameServices& GetPlayerFrameServices()
{
    return gPlayerFrameServices;
}
