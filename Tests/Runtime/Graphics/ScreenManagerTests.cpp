/*
 * Checks the bookkeeping of the base screen manager through a subclass of fixed size whose hooks
 * record calls instead of acting on them, then the blit texture and the stereo pair on a recording
 * graphics device. A resolution change is stored as a request, completed from the current values
 * and then handed to the hook once. The cursor tests likewise look at what arrives in the hooks.
 * The input manager slot, the graphics device and the graphics caps are global, so tests that
 * change them put them back or clear them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsFormatDesc.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/StereoRenderTexture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace screen_manager_tests
{
// A 640 x 480 screen that records what reaches its hooks.
class TestScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
    bool SetResolutionImmediate(int width, int height, int mode, int refresh) override
    {
        applied.push_back({width, height, mode, refresh});
        return true;
    }
    void ApplyCursorLock(int mode) override { locks.push_back(mode); }
    void ShowCursor(bool show) override { shown.push_back(show); }

    struct Applied
    {
        int width, height, mode, refresh;
    };
    std::vector<Applied> applied;
    std::vector<int> locks;
    std::vector<bool> shown;
};

TEST(ScreenManagerBase, PendingResolutionsAreCompletedWithTheCurrentValuesAndAppliedOnce)
{
    TestScreen screen;
    EXPECT_FALSE(screen.ApplyPendingResolution()) << "nothing requested";
    EXPECT_TRUE(screen.applied.empty());

    // Completing without an earlier request still creates one: the size comes from the screen,
    // while mode stays -1 and refresh is 0.
    screen.CompletePendingResolution();
    EXPECT_TRUE(screen.ApplyPendingResolution());
    ASSERT_EQ(screen.applied.size(), 1u);
    EXPECT_EQ(screen.applied[0].width, 640);
    EXPECT_EQ(screen.applied[0].height, 480);
    EXPECT_EQ(screen.applied[0].mode, -1);
    EXPECT_EQ(screen.applied[0].refresh, 0);
    EXPECT_FALSE(screen.ApplyPendingResolution()) << "the request is used up";

    // A -1 means the value was not asked for. The width of 320 is kept and the height is filled in
    // from the screen, giving 320 x 480.
    screen.RequestResolution(320, -1, -1, -1);
    screen.CompletePendingResolution();
    int width, height, mode, refresh;
    screen.GetRequestedResolution(width, height, mode, refresh);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 480);
}

TEST(ScreenManagerBase, OrientationSettingsCursorLockAndTheSafeArea)
{
    TestScreen screen;
    // Indexed by setting. The mapping is not simply setting plus one: settings 2 and 3 give 4 and
    // 3.
    const int expected[4] = {1, 2, 4, 3};
    for (int setting = 0; setting < 4; ++setting)
    {
        screen.RequestOrientationFromSetting(setting);
        EXPECT_EQ(screen.GetRequestedOrientationValue(), expected[setting]) << setting;
    }
    // The 3 expected here is left over from setting 3, the last turn of the loop.
    screen.RequestOrientationFromSetting(7);
    EXPECT_EQ(screen.GetRequestedOrientationValue(), 3) << "other settings do nothing";
    // A request alone does not change the current orientation, which is still 1 after all of the
    // requests above.
    EXPECT_EQ(screen.GetScreenOrientation(), 1);

    screen.SetCursorLock(2);
    // Passing false for this bit sends 0 to the hook and passing true sends 2 again, so the
    // requested lock mode is remembered in between.
    screen.SetCursorLockSuspended(0x4, false);
    screen.SetCursorLockSuspended(0x4, true);
    EXPECT_EQ(screen.locks, (std::vector<int>{2, 0, 2}));

    const ScreenSafeArea area = screen.GetSafeArea();
    EXPECT_EQ(area.width, 640.0f);
    EXPECT_EQ(area.height, 480.0f);
    screen.SetAllowedOrientation(kOrientationMaskLandscapeLeft | kOrientationMaskPortrait, true);
    screen.SetAllowedOrientation(kOrientationMaskPortrait, false);
    // Compares the whole mask, so it also shows that no other orientation bit was set beforehand.
    EXPECT_EQ(screen.GetAllowedOrientationBits(), uint32_t(kOrientationMaskLandscapeLeft));
}

TEST(ScreenManagerBase, TheCursorIsInsideOnlyWhileTheMousePositionIsOnTheScreen)
{
    EnsureObjectSystemStarted();
    InputManager* input = CreateObject<InputManager>();
    SetGlobalManager(kInputManagerIndex, input);
    TestScreen screen;
    struct Case
    {
        float x, y;
        bool inside;
    };
    // The upper edges are exclusive: x = 639.5 is still inside a width of 640, but x = 640 and y =
    // 480 are outside, as is any negative position here.
    for (const Case& c : {Case{0, 0, true}, Case{639.5f, 479.0f, true}, Case{640, 10, false}, Case{10, 480, false}, Case{-1, 10, false}})
    {
        GetInputManagerPtr()->SetMousePosition(Vector2f(c.x, c.y));
        screen.UpdateCursorInsideWindow();
        EXPECT_EQ(screen.IsCursorInsideWindow(), c.inside) << c.x << ", " << c.y;
    }
    screen.SetCursorLock(1);
    screen.SetCursorInsideWindow(true);
    EXPECT_FALSE(screen.shown.back()) << "a locked cursor is hidden";
    // The global slot is emptied before the object is deleted, so it never holds a dangling
    // pointer.
    SetGlobalManager(kInputManagerIndex, nullptr);
    DeleteObject(input);
}

class ScreenObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        previous = GetGfxDeviceInstancePointer();
        SetGfxDeviceInstance(&device);
        GraphicsCaps& caps = GetGraphicsCaps();
        savedMax = caps.maxRenderTextureSize;
        caps.maxRenderTextureSize = 2048;
        // The usage bits are saved before the render bit is added, so TearDown restores the exact
        // old value even if the bit was already set.
        savedUsage = caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)];
        caps.formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] |= 1u << kUsageRender;
    }
    void TearDown() override
    {
        // Members are destroyed only after TearDown, when the previous device is back. The pool
        // therefore has to let go of its textures here, while the recording device is still
        // installed.
        pool.Cleanup();
        GetGraphicsCaps().maxRenderTextureSize = savedMax;
        GetGraphicsCaps().formatUsage[GetGraphicsFormatForRenderTextureFormat(0, false)] = savedUsage;
        SetGfxDeviceInstance(previous);
    }
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = nullptr;
    RenderBufferManager pool;
    int32_t savedMax = 0;
    uint32_t savedUsage = 0;
};

TEST_F(ScreenObjectsTest, TheBlitTextureIsMadeOnceAndHidden)
{
    TestScreen screen;
    LowerResBlitTexture* blit = screen.GetLowerResBlitTexture();
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(screen.GetLowerResBlitTexture(), blit);
    EXPECT_EQ(blit->GetHideFlags(), 0x3Du);
    EXPECT_EQ(blit->GetDimension(), kTexDim2D);
    blit->SetSize(16, 8);
    EXPECT_EQ(blit->GetDataWidth(), 16);
    DeleteObject(blit);
}

TEST_F(ScreenObjectsTest, TheStereoPairTakesOneOrTwoTexturesFromThePoolAndGivesThemBack)
{
    RenderTextureDesc desc;
    desc.width = desc.height = 64;
    orvan::test::LogCapture log;
    {
        StereoRenderTexture single(pool);
        single.Release();
        EXPECT_NE(log.ConsoleText().find("Can't release a temp StereoRenderTexture that is not allocated."), std::string::npos);
        single.Allocate(desc);
        RenderTexture* first = single.GetEye(0);
        ASSERT_NE(first, nullptr);
        // With the default descriptor both eyes share one texture.
        EXPECT_EQ(single.GetEye(1), first);
        // Emptied so that the search below can match only what the second Allocate logs.
        log.Clear();
        single.Allocate(desc);
        EXPECT_NE(log.ConsoleText().find("StereoRenderTexture already allocated."), std::string::npos);
        EXPECT_EQ(single.GetEye(0), first);
    }
    EXPECT_EQ(pool.GetInUseTextureCount(), 0u) << "the destructor gave it back";
    StereoRenderTexture pair(pool);
    // With this value each eye gets a texture of its own, which makes two in use.
    desc.vrUsage = 1;
    pair.Allocate(desc);
    EXPECT_NE(pair.GetEye(0), pair.GetEye(1));
    EXPECT_EQ(pool.GetInUseTextureCount(), 2u);
    pair.Release();
    EXPECT_TRUE(pair.IsNull());
    // Two from the pair plus the one given back by the first case: the pair did not reuse that
    // free texture.
    EXPECT_EQ(pool.GetFreeTextureCount(), 3u);
}
}
