#include "Runtime/2D/Renderer/SpriteMaskStencilStates.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
const DeviceStencilState* s_States[kSpriteMaskInteractionCount] = {nullptr, nullptr, nullptr};
}

bool GetSpriteMaskStencilDescription(int32_t maskInteraction, GfxStencilState& description)
{
    static constexpr uint8_t kComparisons[kSpriteMaskInteractionCount] = {kFuncAlways, kFuncLEqual, kFuncGreater};
    if (maskInteraction < 0 || maskInteraction >= kSpriteMaskInteractionCount)
        return false;
    description = GfxStencilState{};
    description.stencilEnable = maskInteraction != 0 ? 1 : 0;
    description.readMask = 0xFF;
    description.writeMask = maskInteraction != 0 ? 0x00 : 0xFF;
    description.stencilFuncFront = kComparisons[maskInteraction];
    description.stencilFuncBack = kComparisons[maskInteraction];
    description.stencilPassOpFront = description.stencilFailOpFront = description.stencilZFailOpFront = kStencilOpKeep;
    description.stencilPassOpBack = description.stencilFailOpBack = description.stencilZFailOpBack = kStencilOpKeep;
    return true;
}

void CreateSpriteMaskStencilStates(GfxDevice& device)
{
    for (int32_t i = 0; i < kSpriteMaskInteractionCount; ++i)
    {
        GfxStencilState description;
        GetSpriteMaskStencilDescription(i, description);
        s_States[i] = device.MakeStencilStateObject(description);
    }
}

void ForgetSpriteMaskStencilStates()
{
    for (const DeviceStencilState*& state : s_States)
        state = nullptr;
}

const DeviceStencilState* GetSpriteMaskStencilState(int32_t maskInteraction)
{
    return maskInteraction >= 0 && maskInteraction < kSpriteMaskInteractionCount ? s_States[maskInteraction] : nullptr;
}
