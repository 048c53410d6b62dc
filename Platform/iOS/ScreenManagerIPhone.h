#pragma once
// The engine's screen on this platform: native size and orientation as the views report them, the
// resolution and orientation scripts ask for, the safe area and the sleep timeout. Orientation
// requests are only recorded here; the shell applies them at the start of the next frame. Main
// thread only.
#include <cstdint>

#include "Runtime/Graphics/ScreenManager.h"

class ScreenManagerIPhone : public ScreenManager
{
public:
    // The engine's resolution request goes to the requested size the shell reads.
    void RequestResolution(int width, int height, int fullscreenMode, int refreshRate) override;
    // The shell applies the size itself.
    bool SetResolutionImmediate(int, int, int, int) override { return true; }
    ScreenResolution GetCurrentResolutionWithRefresh() const override;
    int GetScreenOrientation() const override { return m_Orientation; }
    // Sets or clears the allowed orientations of the mask and marks them changed for the shell.
    void SetAllowedOrientation(uint32_t mask, bool allowed) override;

    // Requested resolution; 0 or less means the screen's own size.
    void SetResolution(int width, int height);
    void GetRequestedResolution(int& width, int& height) const;
    // The effective size and a refresh rate of 60.
    void GetCurrentResolution(int& width, int& height, int& refreshRate) const;
    int GetWidth() const override { return m_EffectiveWidth; }
    int GetHeight() const override { return m_EffectiveHeight; }

    // -1 while the screen may dim and lock, 15 while the app keeps it on.
    int GetSleepTimeout() const override;
    // Any value but -1 keeps the screen on.
    void SetSleepTimeout(int timeout) override;

    ScreenSafeArea GetSafeArea() const override { return m_SafeArea; }
    void SetSafeArea(float x, float y, float width, float height);
    float GetDPI() const override;

    // 5 asks for autorotation; a fixed orientation the device cannot show is refused.
    void RequestOrientation(int orientation) override;
    int GetCurrentOrientation() const { return m_Orientation; }
    // Scripts may not set the orientation directly; this only prints a warning.
    void SetScreenOrientation(int orientation) override;
    // The four orientations autorotation may turn to.
    void SetAllowedOrientations(bool portrait, bool portraitUpsideDown, bool landscapeLeft, bool landscapeRight);
    // Bit n set for each allowed orientation n (1-4).
    uint32_t GetAllowedOrientationMask() const;

    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    bool IsOrientationRequested() const { return m_OrientationRequested; }
    bool IsAutorotationRequested() const { return m_AutorotationRequested; }
    bool HaveAllowedOrientationsChanged() const { return m_AllowedOrientationsChanged; }
    // The shell has applied the request and the allowed orientations.
    void ClearOrientationRequest();
    // The requested orientation when one is pending, else the current one.
    int EffectiveOrientation() const;

    // The views' pixel size and orientation; a size contradicting the orientation turns it.
    // Returns the orientation the screen now has (0 while none is known).
    int SetScreenSizeAndOrientation(int width, int height, int orientation);
    void SetScreenSize(int width, int height);
    void GetNativeScreenSize(int& width, int& height) const;

private:
    // Swaps the requested resolution when its shape contradicts the orientation.
    void ApplyOrientationRule(int orientation);

    int m_NativeWidth = 0;
    int m_NativeHeight = 0;
    int m_Orientation = 0;
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    int m_EffectiveWidth = 0;
    int m_EffectiveHeight = 0;
    int m_RequestedOrientation = 0;
    bool m_OrientationRequested = false;
    bool m_AutorotationRequested = false;
    bool m_AllowedOrientationsChanged = false;
    bool m_Allowed[4] = {true, true, true, true};
    ScreenSafeArea m_SafeArea;
};

// The process's screen manager.
ScreenManagerIPhone& GetScreenManagerIPhone();
// Makes it the engine's screen manager at start-up, and no longer at shutdown.
void CreateScreenManager();
void DestroyScreenManager();
