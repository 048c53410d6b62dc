#pragma once
// The three depth-stencil states of sprite-mask interaction, indexed by a renderer's mask
// interaction: 0 stencil off, 1 visible inside masks (reference 1 <= stored), 2 visible outside
// every mask (reference 1 > stored). Made once the graphics device exists.
#include <cstdint>

class GfxDevice;
struct DeviceStencilState;
struct GfxStencilState;

inline constexpr int32_t kSpriteMaskInteractionCount = 3;
inline constexpr int kSpriteMaskStencilReference = 1;

// The description of the state for an interaction; false for values outside 0-2.
bool GetSpriteMaskStencilDescription(int32_t maskInteraction, GfxStencilState& description);
void CreateSpriteMaskStencilStates(GfxDevice& device);
// Device clean-up: the states go with the device, so they are only forgotten here.
void ForgetSpriteMaskStencilStates();
// Null for values outside 0-2 and before the states exist.
const DeviceStencilState* GetSpriteMaskStencilState(int32_t maskInteraction);

// The states are made when the engine's graphics start and after every device creation, and
// forgotten (with the generated sprite meshes' buffers released) before a device goes.
void RegisterSpriteRendererGraphicsCallbacks();
void UnregisterSpriteRendererGraphicsCallbacks();
