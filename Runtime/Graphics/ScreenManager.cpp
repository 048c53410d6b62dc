/*
 * Holds what the game asks of the screen apart from what is in force, and hands the difference to
 * virtual hooks that a platform subclass fills in. A resolution request waits in four fields,
 * where -1 means not requested, until ApplyPendingResolution merges it with the current values and
 * clears it. The cursor lock likewise has a wanted mode and suspension bits, from which
 * UpdateEffectiveLock derives the mode passed to the platform. Width and height come from the
 * subclass, and the blit texture is made on first use.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include <bit>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerSettings.h"

ORVAN_IMPLEMENT_CLASS(LowerResBlitTexture, nullptr, nullptr, nullptr)

namespace
{
constexpr uint32_t kBlitTextureHideFlags = 0x3D;
ScreenManager* gScreenManager = nullptr;
}

ScreenManager* GetScreenManagerPointer() { return gScreenManager; }
void SetScreenManager(ScreenManager* manager) { gScreenManager = manager; }

LowerResBlitTexture::LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

// Clears the id's entry in the map before the base class cleans up, so the map does not go on
// resolving an id whose texture object is going away.
void LowerResBlitTexture::CleanupBeforeDestroy()
{
    if (m_TextureID != 0)
        TextureIdMap::Set(m_TextureID, nullptr);
    Texture::CleanupBeforeDestroy();
}

void LowerResBlitTexture::SetSize(int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
    // A zero or negative size is stored but keeps the previous texel size, which avoids dividing
    // by zero. A 200 by 100 texture gets (0.005, 0.01).
    if (width > 0 && height > 0)
        m_TexelSize = Vector2f(1.0f / float(width), 1.0f / float(height));
}

void ScreenManager::RequestResolution(int width, int height, int fullscreenMode, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreenMode = fullscreenMode;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::GetRequestedResolution(int& width, int& height, int& fullscreenMode, int& refreshRate) const
{
    width = m_RequestedWidth;
    height = m_RequestedHeight;
    fullscreenMode = m_RequestedFullscreenMode;
    refreshRate = m_RequestedRefreshRate;
}

bool ScreenManager::ApplyPendingResolution()
{
    // Leaves before the request is touched, so it stays pending for a later call.
    if (!CanApplyResolution())
        return false;
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreenMode == -1 && m_RequestedRefreshRate == -1)
        return false;
    const ScreenResolution current = GetCurrentResolutionWithRefresh();
    // Each -1 falls back on its own: a request of (1280, -1, -1, -1) on a 1920 by 1080 screen
    // becomes 1280 by 1080 with the current mode and refresh rate.
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const int mode = m_RequestedFullscreenMode != -1 ? m_RequestedFullscreenMode : GetFullscreenMode();
    const int refresh = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : current.refreshRate;
    SetResolutionImmediate(width, height, mode, refresh);
    // Cleared whatever SetResolutionImmediate answered, so a request is tried once. The true
    // returned below means a request was consumed, not that the display changed.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreenMode = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int, int, int, int) { return false; }

// The base knows no refresh rate and reports 0; a subclass that knows it overrides this.
ScreenResolution ScreenManager::GetCurrentResolutionWithRefresh() const { return ScreenResolution{GetWidth(), GetHeight(), 0}; }

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInside = inside;
    const bool wasVisible = m_CursorVisible;
    // Tests the wanted mode, not the effective one, so with mode 1 wanted the cursor stays hidden
    // even while the lock is suspended.
    const bool show = ShouldShowCursorInside() && m_WantedLockMode != 1;
    ShowCursor(show);
    m_CursorVisible = wasVisible;
}

ScreenSafeArea ScreenManager::GetSafeArea() const { return ScreenSafeArea{0.0f, 0.0f, float(GetWidth()), float(GetHeight())}; }

void ScreenManager::CompletePendingResolution()
{
    const ScreenResolution current = GetCurrentResolutionWithRefresh();
    // Goes through the virtual RequestResolution, so an override receives the completed values.
    // The request stays pending; nothing is applied here.
    RequestResolution(m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth(), m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight(),
                      m_RequestedFullscreenMode != -1 ? m_RequestedFullscreenMode : GetFullscreenMode(),
                      m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : current.refreshRate);
}

void ScreenManager::SetAllowedOrientation(uint32_t mask, bool allowed)
{
    // Touches only the bits in the mask: disallowing 0x2 when 0x3 is allowed leaves 0x1.
    m_AllowedOrientations = allowed ? (m_AllowedOrientations | mask) : (m_AllowedOrientations & ~mask);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    // Made once and then reused by every caller. When creation fails the pointer stays null, so
    // the next call tries again.
    if (m_BlitTexture == nullptr)
    {
        m_BlitTexture = CreateObject<LowerResBlitTexture>();
        if (m_BlitTexture == nullptr)
            return nullptr;
        m_BlitTexture->Reset();
        m_BlitTexture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_BlitTexture->SetHideFlags(kBlitTextureHideFlags);
    }
    return m_BlitTexture;
}

void ScreenManager::UpdateEffectiveLock()
{
    // A subclass that handles the lock itself gets no ApplyCursorLock from here, and the effective
    // mode is left as it was.
    if (HandlesCursorLock())
        return;
    // Any suspension bit forces mode 0, while the wanted mode is kept so it returns when the last
    // bit clears. An unchanged result stops below without calling the platform.
    const int effective = m_LockSuspension != 0 ? 0 : m_WantedLockMode;
    if (effective == m_EffectiveLockMode)
        return;
    m_EffectiveLockMode = effective;
    ApplyCursorLock(effective);
}

void ScreenManager::SetCursorLock(int mode)
{
    m_WantedLockMode = mode;
    UpdateEffectiveLock();
}

void ScreenManager::SetCursorLockSuspended(uint32_t bits, bool allowed)
{
    // Each bit is an independent reason to suspend. With 0x1 and 0x2 both set, allowing 0x1 leaves
    // 0x2, and the lock stays off until that is allowed too.
    m_LockSuspension = allowed ? (m_LockSuspension & ~bits) : (m_LockSuspension | bits);
    UpdateEffectiveLock();
}

void ScreenManager::UpdateCursorInsideWindow()
{
    const InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const Vector2f mouse = input->GetMousePosition();
    // The upper bounds are exclusive: on a screen 1920 wide, x = 1919 is inside and x = 1920 is
    // outside.
    SetCursorInsideWindow(mouse.x >= 0.0f && mouse.y >= 0.0f && mouse.x < float(GetWidth()) && mouse.y < float(GetHeight()));
}

void ScreenManager::GetDisplayRect(int, int& x, int& y, int& width, int& height) const
{
    // This platform has one display.
    x = y = 0;
    width = GetWidth();
    height = GetHeight();
}

void ScreenManager::SetAllowedOrientationsFromPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return;
    // Portrait, upside down, landscape right, landscape left, as the settings list them.
    SetAllowedOrientation(kOrientationMaskPortrait, settings->IsOrientationAllowed(0));
    SetAllowedOrientation(kOrientationMaskPortraitUpsideDown, settings->IsOrientationAllowed(1));
    // The settings put landscape right before landscape left, but the mask bits run the other way
    // (0x8 and 0x4), so the index cannot simply be shifted into a mask.
    SetAllowedOrientation(kOrientationMaskLandscapeRight, settings->IsOrientationAllowed(2));
    SetAllowedOrientation(kOrientationMaskLandscapeLeft, settings->IsOrientationAllowed(3));
}

void ScreenManager::RequestOrientationFromSetting(int setting)
{
    static constexpr int kOrientations[4] = {1, 2, 4, 3};
    // Any other setting leaves the requested orientation unchanged.
    if (setting >= 0 && setting < 4)
        RequestOrientation(kOrientations[setting]);
}
