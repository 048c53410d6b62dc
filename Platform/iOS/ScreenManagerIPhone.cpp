/*
 * Keeps three sizes: the native one the views report, the requested one, and the effective one
 * that GetWidth and GetHeight return. A request changes only the requested size and the flags; the
 * effective size changes in SetScreenSize, called directly or at the end of
 * SetScreenSizeAndOrientation. The shell reads the flags and resets them with
 * ClearOrientationRequest. CreateScreenManager ties the single instance into the engine and its
 * frame, and DestroyScreenManager undoes that.
 */
#include "Platform/iOS/ScreenManagerIPhone.h"

#include <utility>

#include "Platform/iOS/BridgeShellHooks.h"
#include "Runtime/Cameras/CameraRegistry.h"
#include "Runtime/Logging/ConsolePrint.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"

namespace
{
constexpr int kAutorotation = 5;
constexpr int kRefreshRate = 60;
constexpr int kSleepNever = -1;
constexpr int kSleepWhileKeptOn = 15;

// Orientations 1 and 2 are upright, 3 and 4 sideways. 0 (unknown) and 5 (autorotation) are
// neither, so they never turn a size.
bool IsPortrait(int orientation)
{
    return orientation == 1 || orientation == 2;
}

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}
}

void ScreenManagerIPhone::SetResolution(int width, int height)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    ApplyOrientationRule(EffectiveOrientation());
}

// Only the size is kept in this class; the mode and refresh rate go to the base class alone.
void ScreenManagerIPhone::RequestResolution(int width, int height, int fullscreenMode, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreenMode, refreshRate);
    SetResolution(width, height);
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolutionWithRefresh() const
{
    return ScreenResolution{m_EffectiveWidth, m_EffectiveHeight, kRefreshRate};
}

// Bits count from 0 here but from 1 in GetAllowedOrientationMask: if only portrait and landscape
// left are allowed, the mask is 5 here and 10 there.
void ScreenManagerIPhone::SetAllowedOrientation(uint32_t mask, bool allowed)
{
    ScreenManager::SetAllowedOrientation(mask, allowed);
    // Mask bits 0-3 are portrait, upside down, landscape left and right, as the allowed array.
    for (int i = 0; i < 4; ++i)
        if ((mask >> i) & 1u)
            m_Allowed[i] = allowed;
    m_AllowedOrientationsChanged = true;
}

void ScreenManagerIPhone::GetRequestedResolution(int& width, int& height) const
{
    width = m_RequestedWidth;
    height = m_RequestedHeight;
}

void ScreenManagerIPhone::GetCurrentResolution(int& width, int& height, int& refreshRate) const
{
    width = m_EffectiveWidth;
    height = m_EffectiveHeight;
    refreshRate = kRefreshRate;
}

// The timeout itself is not stored: after SetSleepTimeout(30) has turned the idle timer off, this
// answers 15. Without the hook it answers -1.
int ScreenManagerIPhone::GetSleepTimeout() const
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    const bool disabled = hooks.idleTimerDisabled && hooks.idleTimerDisabled();
    return disabled ? kSleepWhileKeptOn : kSleepNever;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    if (const BridgeShellHooks& hooks = GetBridgeShellHooks(); hooks.setIdleTimerDisabled)
        hooks.setIdleTimerDisabled(timeout != kSleepNever);
}

void ScreenManagerIPhone::SetSafeArea(float x, float y, float width, float height)
{
    m_SafeArea = {x, y, width, height};
}

float ScreenManagerIPhone::GetDPI() const
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    return hooks.screenDpi ? hooks.screenDpi() : 0.0f;
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    const BridgeShellHooks& hooks = GetBridgeShellHooks();
    const int deviceMask = hooks.deviceOrientationMask ? hooks.deviceOrientationMask() : 0;
    // The range test comes first because shifting an int by a negative count or by its full width
    // is undefined. Bit n of the device mask stands for orientation n.
    const bool deviceCanShow = orientation >= 0 && orientation < 31 && ((deviceMask >> orientation) & 1) != 0;
    if (orientation == kAutorotation || deviceCanShow)
    {
        m_RequestedOrientation = orientation;
        m_AutorotationRequested = orientation == kAutorotation;
        m_OrientationRequested = true;
        ApplyOrientationRule(orientation);
    }
    else
    {
        // A refused request leaves the flags alone, so an earlier request still pending stays in
        // force and decides the shape.
        ApplyOrientationRule(EffectiveOrientation());
    }
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::SetAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeLeft,
                                                 bool landscapeRight)
{
    m_Allowed[0] = portrait;
    m_Allowed[1] = portraitUpsideDown;
    m_Allowed[2] = landscapeLeft;
    m_Allowed[3] = landscapeRight;
    m_AllowedOrientationsChanged = true;
}

uint32_t ScreenManagerIPhone::GetAllowedOrientationMask() const
{
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i)
        if (m_Allowed[i])
            mask |= 1u << (i + 1);
    return mask;
}

// The requested orientation and the autorotation flag stay readable; only EffectiveOrientation
// changes, falling back to the current orientation.
void ScreenManagerIPhone::ClearOrientationRequest()
{
    m_OrientationRequested = false;
    m_AllowedOrientationsChanged = false;
}

int ScreenManagerIPhone::EffectiveOrientation() const
{
    return m_OrientationRequested ? m_RequestedOrientation : m_Orientation;
}

// Overwrites the request itself: 1920x1080 under orientation 1 becomes 1080x1920. A square request
// stays as it is, and so does one with a side of 0 or less.
void ScreenManagerIPhone::ApplyOrientationRule(int orientation)
{
    if (m_RequestedWidth <= 0 || m_RequestedHeight <= 0)
        return;
    if ((IsPortrait(orientation) && m_RequestedHeight < m_RequestedWidth) ||
        (IsLandscape(orientation) && m_RequestedWidth < m_RequestedHeight))
        std::swap(m_RequestedWidth, m_RequestedHeight);
}

int ScreenManagerIPhone::SetScreenSizeAndOrientation(int width, int height, int orientation)
{
    m_NativeWidth = width;
    m_NativeHeight = height;
    m_Orientation = orientation;
    // With no known orientation only the native size is recorded; the effective size keeps its
    // last value.
    if (orientation == 0)
        return 0;
    // The size wins over the reported orientation: 2000x1000 with orientation 1 becomes 3, and
    // 1000x2000 with 3 becomes 2.
    if (height < width && IsPortrait(orientation))
        orientation = orientation == 1 ? 3 : 4;
    else if (width < height && IsLandscape(orientation))
        orientation = orientation == 3 ? 2 : 1;
    m_Orientation = orientation;
    // The request must be turned before it is read below. For 2000x1000 reported with orientation
    // 1, now 3, a request of 500x1000 turns to 1000x500, which becomes the effective size.
    ApplyOrientationRule(orientation);
    SetScreenSize(m_RequestedWidth > 0 ? m_RequestedWidth : width, m_RequestedHeight > 0 ? m_RequestedHeight : height);
    return m_Orientation;
}

void ScreenManagerIPhone::SetScreenSize(int width, int height)
{
    const bool changed = width != m_EffectiveWidth || height != m_EffectiveHeight;
    m_EffectiveWidth = width;
    m_EffectiveHeight = height;
    // Cameras are told only of a real change, and after both fields are stored, so a size read
    // during the update is the new one.
    if (changed)
        GetCameraRegistry().UpdateImplicitAspects();
}

void ScreenManagerIPhone::GetNativeScreenSize(int& width, int& height) const
{
    width = m_NativeWidth;
    height = m_NativeHeight;
}

ScreenManagerIPhone& GetScreenManagerIPhone()
{
    static ScreenManagerIPhone manager;
    return manager;
}

void CreateScreenManager()
{
    SetScreenManager(&GetScreenManagerIPhone());
    // The frame applies resolution requests and follows the cursor once each, late in the frame.
    PlayerFrameServices& services = GetPlayerFrameServices();
    // Both callbacks look the manager up on each call, so they do nothing while none is set.
    services.updateResolution = [] {
        if (ScreenManager* screen = GetScreenManagerPointer())
            screen->ApplyPendingResolution();
    };
    services.updateCursorInWindow = [] {
        if (ScreenManager* screen = GetScreenManagerPointer())
            screen->UpdateCursorInsideWindow();
    };
}

// Leaves everything in place when another manager has been set since, as the frame callbacks then
// serve that one.
void DestroyScreenManager()
{
    if (GetScreenManagerPointer() != &GetScreenManagerIPhone())
        return;
    SetScreenManager(nullptr);
    PlayerFrameServices& services = GetPlayerFrameServices();
    services.updateResolution = nullptr;
    services.updateCursorInWindow = nullptr;
}
