// Clearing the active target natively or not at all without the clear shader, binding targets
// with their pending actions and the memoryless corrections, and the screen quad's vertices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurfaceBase.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/RenderPaths/RenderTargetHelpers.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

namespace orvan::test
{
// Being inline, the namespace lets its names be used as if they stood in orvan::test directly,
// while they keep linkage names of their own.
inline namespace render_target_helper_tests
{
// A 256 x 256 target; bound setups are kept.
class TargetDevice final : public RecordingGfxDevice
{
public:
    // ClearRenderTarget compares the viewport with this size, so only a viewport of 256 x 256 at
    // the origin counts as the whole target in the clear tests below.
    int QueryTargetWidth() override { return 256; }
    int QueryTargetHeight() override { return 256; }
    // Setups are stored by value, so bound[0] still shows the first bind after a second one.
    // Nothing empties the list during a test; each test starts with a new fixture and so a new
    // device.
    void SetRenderTargets(const RenderTargetSetup& setup) override { bound.push_back(setup); }
    std::vector<RenderTargetSetup> bound;
};

// A viewport covers the target only if it starts at the origin and has exactly the size of the
// mip. At mip 2 a 256 target measures 256 >> 2 = 64, so 64 x 64 covers it while 256 x 256 does
// not. At mip 9 the shift gives 0 and the size is held at 1, so a 1 x 1 viewport covers it.
TEST(RenderTargetViewport, AWholeTargetViewportShrinksWithTheMipLevel)
{
    const struct
    {
        RectInt viewport;
        int32_t mip;
        bool whole;
    } cases[] = {
        {{0, 0, 64, 64}, 2, true},
        {{0, 0, 256, 256}, 2, false},
        {{0, 0, 256, 256}, 0, true},
        {{1, 0, 64, 64}, 2, false},
        {{0, 0, 1, 1}, 9, true},
        {{0, 0, 64, 32}, 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewportCoversTarget(c.viewport, 256, 256, c.mip), c.whole) << c.viewport.width << " at mip " << c.mip;
}

// Installs the recording device as the global one and puts the process-wide caps back afterwards,
// so a test may set them freely without changing what later tests see.
class RenderTargetHelpers : public testing::Test
{
protected:
    RenderTargetHelpers()
    {
        SetGfxDeviceInstance(&device);
        savedPartial = GetGraphicsCaps().hasPartialNativeClear;
        savedForceQuad = GetGraphicsCaps().forceQuadClear;
        // Warnings that are posted once would stay silent if an earlier test had already posted
        // them, so the record is emptied before each test and again after it.
        ClearLogMessageOnceRecord();
    }
    ~RenderTargetHelpers() override
    {
        GetGraphicsCaps().hasPartialNativeClear = savedPartial;
        GetGraphicsCaps().forceQuadClear = savedForceQuad;
        ClearLogMessageOnceRecord();
        // The device is a member and is destroyed right after this body, so the global pointer has
        // to let go of it here.
        SetGfxDeviceInstance(nullptr);
    }

    // Drops what the setup recorded (viewport, scissor, stereo calls) and returns only the calls
    // made by one clear. In the expected string ClearTargets(1,1,0,0,1,1,0) the first 1 is the
    // second argument, 1,0,0,1 is the red colour, and the last 1 and 0 are the values passed after
    // it.
    std::vector<std::string> ClearCalls()
    {
        device.ClearCalls();
        ClearRenderTarget(device, 1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, context);
        return device.Calls();
    }

    TargetDevice device;
    ShaderPassContext context;
    bool savedPartial = false;
    bool savedForceQuad = false;
};

TEST_F(RenderTargetHelpers, AWholeTargetClearsNativelyAndAPartOneUnderTheViewportScissor)
{
    GetGraphicsCaps().hasPartialNativeClear = true;
    GetGraphicsCaps().forceQuadClear = false;
    device.SetViewportRect(RectInt{0, 0, 256, 256});
    EXPECT_EQ(ClearCalls(), std::vector<std::string>{"ClearTargets(1,1,0,0,1,1,0)"});

    device.SetViewportRect(RectInt{8, 8, 16, 16});
    // The native clear is bounded by the scissor, not the viewport, so the viewport's rectangle
    // becomes the scissor for the length of the clear. No scissor was on before, so it is switched
    // off at the end.
    EXPECT_EQ(ClearCalls(), (std::vector<std::string>{"EnableScissorRect(8,8,16,16)", "ClearTargets(1,1,0,0,1,1,0)", "DisableScissorTest()"}));
    // A scissor that was on comes back.
    device.EnableScissorRect(RectInt{1, 2, 3, 4});
    EXPECT_EQ(ClearCalls(), (std::vector<std::string>{"EnableScissorRect(8,8,16,16)", "ClearTargets(1,1,0,0,1,1,0)", "EnableScissorRect(1,2,3,4)"}));
}

TEST_F(RenderTargetHelpers, WithoutTheClearShaderAQuadClearDrawsNothing)
{
    // A viewport smaller than the target, on a device without partial native clears, leaves only
    // the quad path. That path needs the clear shader, and without it no call reaches the device.
    device.SetViewportRect(RectInt{8, 8, 16, 16});
    GetGraphicsCaps().hasPartialNativeClear = false;
    EXPECT_TRUE(ClearCalls().empty());
    // The left eye alone (mask 1) of a stereo target is never cleared natively; both eyes are.
    GetGraphicsCaps().hasPartialNativeClear = true;
    // With the whole target as viewport and partial native clears allowed, the eye mask is the
    // only thing left that can keep the clear from being native.
    device.SetViewportRect(RectInt{0, 0, 256, 256});
    device.SwitchStereoMode(1);
    device.SelectStereoEye(1);
    EXPECT_TRUE(ClearCalls().empty());
    device.SelectStereoEye(3);
    EXPECT_EQ(ClearCalls(), std::vector<std::string>{"ClearTargets(1,1,0,0,1,1,0)"});
    // Stereo is off and the viewport still covers the target, the state in which the clear was
    // native before, so the empty result below comes from forceQuadClear alone.
    device.SwitchStereoMode(0);
    // A device that asks for quads never clears natively.
    GetGraphicsCaps().forceQuadClear = true;
    EXPECT_TRUE(ClearCalls().empty());
}

// Builds a 4 x 4 surface with the given pending actions. The colour flag separates colour from
// depth surfaces, which decides the wording of the warnings; the scaled size equals the full size,
// so no scaling enters the tests.
RenderSurfaceBase Surface(bool memoryless, uint8_t load, uint8_t store, bool colour = true)
{
    RenderSurfaceBase surface{};
    surface.colorSurface = colour ? 1 : 0;
    surface.width = surface.height = surface.scaledWidth = surface.scaledHeight = 4;
    surface.flags = memoryless ? kSurfaceCreateMemoryless : 0u;
    surface.loadAction = load;
    surface.storeAction = store;
    return surface;
}

TEST_F(RenderTargetHelpers, MemorylessLoadsAndStoresAreDroppedWithAWarningEach)
{
    RenderSurfaceBase colour = Surface(true, kLoadActionLoad, kStoreActionStore);
    RenderSurfaceBase depth = Surface(true, kLoadActionLoad, kStoreActionStore, false);
    RenderSurfaceBase* colours[] = {&colour};
    LogCapture log;
    SetRenderTargetsWithLoadStore(device, 1, colours, &depth, 0, -1, 0, 0);
    // The order is part of the check: colour before depth, and for each surface the load before
    // the store.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Ignoring color surface load action as it is memoryless", "Ignoring color surface store action as it is memoryless",
                                  "Ignoring depth surface load action as it is memoryless", "Ignoring depth surface store action as it is memoryless"}));
    EXPECT_EQ(log.CountOfType(LogType_Warning), 4u);
    ASSERT_EQ(device.bound.size(), 1u);
    // The correction is made in the setup handed to the device; the surface itself still says
    // Load, as checked below.
    EXPECT_EQ(device.bound[0].colorLoadAction[0], kLoadActionDontCare);
    EXPECT_EQ(device.bound[0].colorStoreAction[0], kStoreActionDontCare);
    EXPECT_EQ(device.bound[0].depthLoadAction, kLoadActionDontCare);
    EXPECT_EQ(device.bound[0].depthStoreAction, kStoreActionDontCare);
    // A memoryless surface keeps its pending actions and is corrected again at the next bind
    // (the warnings go through the once-per-process log, which this test program does not keep).
    EXPECT_EQ(colour.loadAction, kLoadActionLoad);
    log.Clear();
    SetRenderTargetsWithLoadStore(device, 1, colours, &depth, 0, -1, 0, 0);
    EXPECT_EQ(device.bound[1].colorLoadAction[0], kLoadActionDontCare);
}

TEST_F(RenderTargetHelpers, AnOrdinarySurfacesPendingLoadIsConsumedAndItsStoreKept)
{
    RenderSurfaceBase colour = Surface(false, kLoadActionClear, kStoreActionResolve);
    RenderSurfaceBase depth = Surface(false, kLoadActionDontCare, kStoreActionDontCare, false);
    RenderSurfaceBase* colours[] = {&colour};
    // The 1 after the depth surface reaches the device as the setup's mip level.
    SetRenderTargetsWithLoadStore(device, 1, colours, &depth, 1, 2, 3, 0);
    ASSERT_EQ(device.bound.size(), 1u);
    EXPECT_EQ(device.bound[0].colorLoadAction[0], kLoadActionClear);
    EXPECT_EQ(device.bound[0].colorStoreAction[0], kStoreActionResolve);
    EXPECT_EQ(device.bound[0].depthLoadAction, kLoadActionDontCare);
    EXPECT_EQ(device.bound[0].mipLevel, 1);
    // Once bound, a pending Clear turns into Load, so binding the surface again keeps what was
    // drawn instead of clearing it a second time. The depth surface's DontCare is consumed the
    // same way, while store actions stay for the next bind.
    EXPECT_EQ(colour.loadAction, kLoadActionLoad);
    EXPECT_EQ(colour.storeAction, kStoreActionResolve);
    EXPECT_EQ(depth.loadAction, kLoadActionLoad);
}

TEST(ScreenQuad, TheUnitQuadSitsAtDepthPointOneWithItsTextureRectangle)
{
    ScreenQuadVertex vertices[4];
    // The rectangle starts at (0.25, 0.5) and measures 0.5 x 0.25, so u runs from 0.25 to 0.75 and
    // v from 0.5 to 0.75. The vertices go around the quad from (0, 0) through (0, 1) and (1, 1) to
    // (1, 0).
    FillScreenQuad(vertices, false, Rectf(0.25f, 0.5f, 0.5f, 0.25f));
    const float expected[4][5] = {{0, 0, 0.1f, 0.25f, 0.5f}, {0, 1, 0.1f, 0.25f, 0.75f}, {1, 1, 0.1f, 0.75f, 0.75f}, {1, 0, 0.1f, 0.75f, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(vertices[i].z, expected[i][2]) << i;
        EXPECT_EQ(vertices[i].u, expected[i][3]) << i;
        EXPECT_EQ(vertices[i].v, expected[i][4]) << i;
    }
    // Flipping swaps v between the two edges and leaves the positions in place: the vertex at y =
    // 0 now takes 0.5 + 0.25 = 0.75 and the one at y = 1 takes 0.5.
    FillScreenQuad(vertices, true, Rectf(0.25f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(vertices[0].v, 0.75f);
    EXPECT_EQ(vertices[1].v, 0.5f);
}
}
}
