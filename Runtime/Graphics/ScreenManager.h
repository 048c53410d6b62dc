#pragma once
// The engine's record of the screen: its size, the resolution and orientation the game asks for,
// the allowed orientations, the cursor lock and visibility, the sleep timeout, the safe area and
// the DPI. The platform layer makes the one instance at start-up (a subclass answering from its
// shell); the texture through which the final blit reaches the display lives here too.
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Texture.h"

struct ScreenSafeArea
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct ScreenResolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

// The display's own colour texture as the engine sees it: a size and a texture id the display
// code maps to the native texture.
class LowerResBlitTexture : public Texture
{
    ORVAN_DECLARE_OBJECT_CLASS(LowerResBlitTexture)
public:
    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void ApplySamplerSettings() override {}
    int32_t GetDataWidth() const override { return m_Width; }
    int32_t GetDataHeight() const override { return m_Height; }
    TextureDimension GetDimension() const override { return kTexDim2D; }
    void ReleaseFromDevice(bool) override {}
    void ReloadToDevice() override {}
    bool CopyToImage(const ImageReference&, int, bool, int32_t) const override { return false; }

    void SetSize(int32_t width, int32_t height);
    void SetTexelSize(Vector2f size) { m_TexelSize = size; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

enum ScreenOrientationMask : uint32_t
{
    kOrientationMaskPortrait = 0x1,
    kOrientationMaskPortraitUpsideDown = 0x2,
    kOrientationMaskLandscapeLeft = 0x4,
    kOrientationMaskLandscapeRight = 0x8,
};

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager() = default;
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    virtual void RequestResolution(int width, int height, int fullscreenMode, int refreshRate);
    // Applies the pending request, each missing value the current one; false when none.
    virtual bool ApplyPendingResolution();
    virtual bool CanApplyResolution() { return true; }
    virtual bool SetResolutionImmediate(int width, int height, int fullscreenMode, int refreshRate);
    virtual void GetResolutions(std::vector<ScreenResolution>& resolutions) const { resolutions.clear(); }
    virtual ScreenResolution GetCurrentResolutionWithRefresh() const;
    ScreenResolution GetCurrentResolution() const { return GetCurrentResolutionWithRefresh(); }
    virtual bool HandlesCursorLock() const { return false; }
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool IsCursorInsideWindow() const { return m_CursorInside; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual ScreenSafeArea GetSafeArea() const;
    // Requests the current values for whatever was not requested.
    virtual void CompletePendingResolution();
    virtual float GetDPI() const { return 0.0f; }
    virtual int GetFullscreenMode() const { return m_FullscreenMode; }
    virtual bool IsStereoscopic() const { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_CurrentOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_CurrentOrientation = orientation; }
    virtual void SetAllowedOrientation(uint32_t mask, bool allowed);
    virtual void ApplyCursorLock(int) {}

    LowerResBlitTexture* GetLowerResBlitTexture();
    void SetCursorLock(int mode);
    void SetCursorLockSuspended(uint32_t bits, bool allowed);
    int GetCursorLockMode() const { return m_EffectiveLockMode; }
    // Inside when the input's mouse position lies on the screen.
    void UpdateCursorInsideWindow();
    void GetDisplayRect(int display, int& x, int& y, int& width, int& height) const;
    void SetAllowedOrientationsFromPlayerSettings();
    // Settings 0-3 request orientations 1, 2, 4 and 3.
    void RequestOrientationFromSetting(int setting);
    uint32_t GetAllowedOrientationBits() const { return m_AllowedOrientations; }
    int GetRequestedOrientationValue() const { return m_RequestedOrientation; }
    void GetRequestedResolution(int& width, int& height, int& fullscreenMode, int& refreshRate) const;

protected:
    // Whether the cursor shows while inside; the base always shows it.
    virtual bool ShouldShowCursorInside() { return true; }
    virtual void ShowCursor(bool) {}

private:
    void UpdateEffectiveLock();

    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullscreenMode = -1;
    int m_RequestedRefreshRate = -1;
    int m_WantedLockMode = 0;
    int m_EffectiveLockMode = 0;
    uint32_t m_LockSuspension = 0;
    bool m_CursorVisible = true;
    bool m_CursorInside = false;
    int m_FullscreenMode = -1;
    uint32_t m_AllowedOrientations = 0;
    int m_CurrentOrientation = 1;
    int m_RequestedOrientation = 0;
    LowerResBlitTexture* m_BlitTexture = nullptr;
};

// The engine's screen manager; null before the platform made it.
ScreenManager* GetScreenManagerPointer();
void SetScreenManager(ScreenManager* manager);
