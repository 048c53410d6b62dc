#pragma once
// The three mask-interaction stencil states of particle renderers (none, visible inside, visible
// outside): made when a graphics device is ready, forgotten before it goes, through the device
// lifecycle lists the sprite renderers use too.
#include <cstdint>

class GfxDevice;
struct DeviceStencilState;

// Makes the three states on device, replacing the ones held.
void CreateParticleMaskStencilStates(GfxDevice& device);
void ForgetParticleMaskStencilStates();
// The state of an interaction (0, 1 or 2) for device. A device started without the lifecycle
// lists (one a test installs) gets its states made here, once.
const DeviceStencilState* GetParticleMaskStencilState(GfxDevice& device, int32_t maskInteraction);
// Class start-up: once graphics are initialised, after every device start-up, before every
// device clean-up; shut-down takes the last two out again.
void RegisterParticleMaskStencilCallbacks();
void UnregisterParticleMaskStencilCallbacks();
