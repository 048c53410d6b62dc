/*
 * Keeps one device stencil state per mask interaction in a file-level table that lookups read by
 * index. Creation fills the table from the device, lookups give null until then, and forgetting
 * clears the pointers without releasing the states, so creation has to run again before they can
 * be used on a new device.
 */
#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/GraphicsUtilities.h"

namespace
{
const DeviceStencilState* s_States[kSpriteMaskInteractionCount] = {nullptr, nullptr, nullptr};
}

bool GetSpriteMaskStencilDescription(int32_t maskInteraction, GfxStencilState& description)
{
    // One description of the interactions, shared with the other users of the graphics utilities.
    return BuildSpriteMaskStencilState(maskInteraction, description);
}

void CreateSpriteMaskStencilStates(GfxDevice& device)
{
    for (int32_t i = 0; i < kSpriteMaskInteractionCount; ++i)
    {
        s_States[i] = CreateSpriteMaskStencilState(device, i);
    }
}

void ForgetSpriteMaskStencilStates()
{
    for (const DeviceStencilState*& state : s_States)
        state = nullptr;
}

const DeviceStencilState* GetSpriteMaskStencilState(int32_t maskInteraction)
{
    // The range test comes before the read, so -1 or 3 gives null instead of reaching outside the
    // table.
    return maskInteraction >= 0 && maskInteraction < kSpriteMaskInteractionCount ? s_States[maskInteraction] : nullptr;
}
