/*
 * Holds one set of sprite-mask stencil states for the current graphics device, shared by particle
 * renderers. Lifecycle callbacks make the set when a device is ready and drop it before clean-up,
 * while the getter makes it on demand if the device differs from the one recorded. One mutex
 * guards the device pointer and the states together, so a reader sees a matching pair.
 */
#include "Runtime/ParticleSystem/Rendering/ParticleMaskStencilStates.h"

#include <mutex>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/Graphics/GraphicsUtilities.h"

namespace particle_mask_stencil_detail
{
constexpr int kInteractionCount = 3;

// Made on the main thread, read by the draw callbacks on the render thread.
struct MaskStencilStates
{
    std::mutex lock;
    GfxDevice* device = nullptr;
    const DeviceStencilState* states[kInteractionCount] = {};
};

// A function-local static is built on first use, so callbacks and draws can reach it without
// depending on start-up order.
MaskStencilStates& States()
{
    static MaskStencilStates s_States;
    return s_States;
}

// The caller must already hold s.lock. Taking it here again would deadlock, since std::mutex is
// not recursive.
void CreateLocked(MaskStencilStates& s, GfxDevice& device)
{
    s.device = &device;
    for (int i = 0; i < kInteractionCount; ++i)
        s.states[i] = CreateSpriteMaskStencilState(device, i);
}

void CreateParticleMaskStatesOnDevice()
{
    // The callback can run before a device exists, and then does nothing.
    if (IsGfxDeviceCreated())
        CreateParticleMaskStencilStates(GetGfxDeviceInstance());
}

void ReleaseParticleMaskStates()
{
    ForgetParticleMaskStencilStates();
}
}

void CreateParticleMaskStencilStates(GfxDevice& device)
{
    using namespace particle_mask_stencil_detail;
    MaskStencilStates& s = States();
    std::lock_guard<std::mutex> guard(s.lock);
    CreateLocked(s, device);
}

void ForgetParticleMaskStencilStates()
{
    using namespace particle_mask_stencil_detail;
    MaskStencilStates& s = States();
    std::lock_guard<std::mutex> guard(s.lock);
    // Only the pointers are dropped. The null device matches no real one, so the next lookup makes
    // the states again.
    s.device = nullptr;
    for (const DeviceStencilState*& state : s.states)
        state = nullptr;
}

const DeviceStencilState* GetParticleMaskStencilState(GfxDevice& device, int32_t maskInteraction)
{
    using namespace particle_mask_stencil_detail;
    if (maskInteraction < 0 || maskInteraction >= kInteractionCount)
        return nullptr;
    MaskStencilStates& s = States();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.device != &device)
        CreateLocked(s, device);
    return s.states[maskInteraction];
}

void RegisterParticleMaskStencilCallbacks()
{
    using namespace particle_mask_stencil_detail;
    CallbackArray<>& graphicsInitialized = GetGlobalCallbacks().engineGraphicsInitialized;
    // The Contains checks make repeated registration harmless: each callback stays in its list
    // once.
    if (!graphicsInitialized.Contains(&CreateParticleMaskStatesOnDevice))
        graphicsInitialized.Register(&CreateParticleMaskStatesOnDevice);
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    if (!lifecycle.afterInitialization.Contains(&CreateParticleMaskStatesOnDevice))
        lifecycle.afterInitialization.Register(&CreateParticleMaskStatesOnDevice);
    if (!lifecycle.beforeCleanup.Contains(&ReleaseParticleMaskStates))
        lifecycle.beforeCleanup.Register(&ReleaseParticleMaskStates);
}

void UnregisterParticleMaskStencilCallbacks()
{
    using namespace particle_mask_stencil_detail;
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    lifecycle.afterInitialization.Unregister(&CreateParticleMaskStatesOnDevice);
    lifecycle.beforeCleanup.Unregister(&ReleaseParticleMaskStates);
}
