/*
 * Runs the custom render texture manager from two places: a hook in the player's frame and a
 * callback for when graphics are initialised. Both fetch the draw target of the current device,
 * sync the registry with the textures, let the manager work and then record the material versions;
 * without a device they do nothing. The target is cached together with the device it was made for.
 */
#include "Runtime/Player/Frame/PlayerFrameCustomTextures.h"

#include <memory>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Graphics/CustomRenderTexture/CustomRenderTextureRegistry.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/RenderPaths/CustomRenderTextureDeviceTarget.h"

namespace
{
std::unique_ptr<orvan::crt::CustomRenderTextureDeviceTarget> s_CustomTextureTarget;
// Not owned, and used just to tell whether the cached target belongs to the current device.
GfxDevice* s_CustomTextureDevice = nullptr;

// The draw target of the current device, made again when the device changed; null without one.
orvan::crt::CustomRenderTextureDeviceTarget* CurrentCustomTextureTarget()
{
    GfxDevice* device = GetGfxDeviceInstancePointer();
    if (device == nullptr)
        return nullptr;
    if (s_CustomTextureTarget == nullptr || s_CustomTextureDevice != device)
    {
        s_CustomTextureTarget = std::make_unique<orvan::crt::CustomRenderTextureDeviceTarget>(*device);
        s_CustomTextureDevice = device;
    }
    return s_CustomTextureTarget.get();
}

void UpdatePlayerCustomRenderTextures()
{
    if (CurrentCustomTextureTarget() == nullptr)
        return;
    // The registry is synced ahead of the manager's update so that the update starts from the
    // current set of textures.
    orvan::crt::GetCustomRenderTextureRegistry().SyncWithTextures();
    const TimeManager* time = GetTimeManagerPtr();
    // The check at the top has already made the target, so it can be dereferenced here. Without a
    // time manager the update gets frame 0 and a delta of 0.
    orvan::crt::GetCustomRenderTextureManager().Update(*s_CustomTextureTarget, time != nullptr ? time->GetFrameCount() : 0, time != nullptr ? time->GetDeltaTime() : 0.0f,
        false);
    orvan::crt::GetCustomRenderTextureRegistry().RecordMaterialVersions();
}

void OnCustomTextureGraphicsInitialized()
{
    if (orvan::crt::CustomRenderTextureDeviceTarget* target = CurrentCustomTextureTarget())
    {
        orvan::crt::GetCustomRenderTextureRegistry().SyncWithTextures();
        orvan::crt::GetCustomRenderTextureManager().OnGraphicsInitialized(*target);
        orvan::crt::GetCustomRenderTextureRegistry().RecordMaterialVersions();
    }
}
} // namespace

orvan::crt::CustomRenderTextureManager& GetPlayerCustomRenderTextureManager() { return orvan::crt::GetCustomRenderTextureManager(); }

void InstallCustomRenderTextureFrameServices()
{
    GetPlayerFrameServices().updateCustomRenderTextures = &UpdatePlayerCustomRenderTextures;
    CallbackArray<>& initialized = GetGlobalCallbacks().engineGraphicsInitialized;
    // Installing twice keeps one registration.
    initialized.Unregister(&OnCustomTextureGraphicsInitialized);
    initialized.Register(&OnCustomTextureGraphicsInitialized);
}

void ForgetCustomRenderTextureDeviceState()
{
    // Both are cleared because a later device could be allocated at the same address; comparing
    // pointers alone would then keep a target made for the old one.
    s_CustomTextureTarget.reset();
    s_CustomTextureDevice = nullptr;
}
