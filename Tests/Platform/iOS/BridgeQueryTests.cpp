/*
 * Checks the bridge's query functions by setting fields on the recording engine, calling the
 * bridge and comparing the answer. Where a call changes something, the test also compares the
 * engine calls it caused, in their exact order. TakeCalls empties that record, so each comparison
 * covers just the steps since the one before. Key events are checked a second time in the GUI
 * event queue, and joystick names come through shell hooks instead of the engine.
 */
#include <cstring>

#include "Runtime/Misc/GUIEventManager.h"
#include "Tests/Platform/iOS/BridgeTestFixture.h"

namespace orvan::test
{
namespace
{
using Calls = std::vector<std::string>;

TEST_F(BridgeTest, RenderingApiListMapsTheBuildsApisAndFallsBackToES2)
{
    // The build values 16, 11 and 8 become 4, 3 and 2, in the build's order. Values without a
    // counterpart are skipped, so {11, 17, 16} gives {3, 4}, and {17, 4} leaves nothing and falls
    // back to {2}. A maximum of 2 cuts the first list to {4, 3}.
    struct Case
    {
        std::vector<int> build;
        int maximum;
        std::vector<int> expected;
    } cases[] = {
        {{16, 11, 8}, 3, {4, 3, 2}},
        {{16, 11, 8}, 2, {4, 3}},
        {{11, 17, 16}, 3, {3, 4}},
        {{17, 4}, 3, {2}},
        {{}, 3, {2}},
        // No room: nothing is written, not even the fallback.
        {{}, 0, {}},
    };
    for (const Case& c : cases)
    {
        engine.buildApis = c.build;
        // Three slots match the largest maximum used. The -1 filling would show up in the
        // comparison if the returned count went beyond what was written.
        int apis[3] = {-1, -1, -1};
        const int count = BridgeRenderingAPIList(c.maximum, apis);
        EXPECT_EQ(std::vector<int>(apis, apis + count), c.expected);
    }
}

TEST_F(BridgeTest, SettingsQueriesApplyTheirDefaultsAndScriptOverrides)
{
    // Zero and negative rates both mean the default of 30; positive rates pass unchanged.
    struct Case
    {
        int targetFrameRate;
        int expectedFrameRate;
    } rates[] = {{0, 30}, {-1, 30}, {60, 60}, {15, 15}};
    for (const auto& c : rates)
    {
        engine.targetFrameRate = c.targetFrameRate;
        EXPECT_EQ(BridgeTargetFrameRate(), c.expectedFrameRate) << c.targetFrameRate;
    }

    engine.settings.deferSystemGesturesMode = 4;
    engine.settings.hideHomeButton = true;
    EXPECT_EQ(BridgeDeferredSystemGestureEdges(), 4);
    EXPECT_TRUE(BridgeHideHomeIndicator());
    // Once a script has set a value it wins over the project settings, even when that value is 0
    // or false. "Not set by a script" must therefore stay distinct from both.
    engine.scriptGestureEdges = 0;
    engine.scriptHideHomeIndicator = false;
    EXPECT_EQ(BridgeDeferredSystemGestureEdges(), 0);
    EXPECT_FALSE(BridgeHideHomeIndicator());

    engine.settings.iosAppInBackgroundBehavior = 2;
    // Zero is passed on as it is here, unlike the frame rate, where it selects a default.
    engine.settings.accelerometerFrequency = 0;
    engine.settings.useOSAutorotation = false;
    EXPECT_EQ(BridgeBackgroundBehaviour(), 2);
    EXPECT_EQ(BridgeAccelerometerFrequency(), 0);
    EXPECT_FALSE(BridgeUseOSAutorotation());
}

TEST_F(BridgeTest, FixedDpiScaleAppliesOnlyWhenTheScreenIsDenserThanTheTarget)
{
    // A result of -1 means no fixed scale: mode 0, no target density, or a target not below the
    // screen's, equality included. Otherwise it is density * factor / screen dpi * native scale,
    // so 200 / 326 * 2 is about 1.23. The comparison is exact, so the expected values divide in
    // float and multiply in double; another order of casts could change the last bit.
    struct Case
    {
        int mode;
        int density;
        float screenDpi;
        float factor;
        double nativeScale;
        float expected;
    } cases[] = {
        {0, 200, 326.0f, 1.0f, 2.0, -1.0f},
        {1, 0, 326.0f, 1.0f, 2.0, -1.0f},
        {1, 200, 326.0f, 1.0f, 2.0, static_cast<float>(static_cast<double>(200.0f / 326.0f) * 2.0)},
        {1, 200, 326.0f, 0.5f, 3.0, static_cast<float>(static_cast<double>(100.0f / 326.0f) * 3.0)},
        {1, 326, 326.0f, 1.0f, 2.0, -1.0f},
        {1, 400, 326.0f, 1.0f, 2.0, -1.0f},
    };
    for (const Case& c : cases)
    {
        engine.settings.resolutionScalingMode = c.mode;
        engine.settings.targetPixelDensity = c.density;
        engine.screenDpi = c.screenDpi;
        engine.qualityDpiFactor = c.factor;
        EXPECT_EQ(BridgeFixedDPIScale(c.nativeScale), c.expected) << c.mode << " " << c.density;
    }
}

TEST_F(BridgeTest, OrientationAndResolutionQueriesReadTheScreenManager)
{
    // Orientation n is tested against bit n - 1, so 0b0101 allows 1 and 3. Orientations 0 and 5
    // lie outside the range and are refused.
    engine.allowedOrientationMask = 0b0101;
    const bool expected[] = {false, true, false, true, false, false};
    for (int orientation = 0; orientation <= 5; ++orientation)
        EXPECT_EQ(BridgeOrientationAllowed(orientation), expected[orientation]) << orientation;

    engine.screenOrientation = 3;
    engine.requestedOrientation = 5;
    EXPECT_EQ(BridgeRequestedOrientation(), 3);
    // The requested orientation counts only while a request is pending; until then the current one
    // is returned.
    engine.orientationRequestPending = true;
    EXPECT_EQ(BridgeRequestedOrientation(), 5);

    engine.screenWidth = 750;
    engine.screenHeight = 1334;
    // Only a width is requested, so the height still comes from the screen: each dimension falls
    // back by itself, giving 640 by 1334.
    engine.requestedWidth = 640;
    int width = 0, height = 0;
    BridgeRenderingResolution(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 1334);
}

TEST_F(BridgeTest, BackBufferHandOverTakesTheDeviceOnlyWhenAWorkerOwnsIt)
{
    // These addresses are just identities to find in the recorded calls; no object lies behind
    // them, so nothing may dereference them.
    auto* color = reinterpret_cast<RenderSurfaceBase*>(0x10);
    auto* depth = reinterpret_cast<RenderSurfaceBase*>(0x20);
    const std::string c = "0x10", d = "0x20";
    // The height sits in the upper 16 bits and the width in the lower 16, which the bridge unpacks
    // into SetScreenSize(750,1334).
    engine.packedSurfaceSize = (1334u << 16) | 750u;

    BridgeSetBackBufferSurfaces(color, depth);
    EXPECT_EQ(TakeCalls(), (Calls{"SetGLESBackBufferFramebuffer(" + c + "," + d + ")", "SetScreenSize(750,1334)",
                                  "SetRenderTargets(" + c + "," + d + ",0,-1)"}));

    // On Metal with the device owned elsewhere, ownership is taken before the first surface call
    // and handed back after the last, so all the work between runs while it is held.
    engine.metal = true;
    engine.ownsRealDevice = false;
    BridgeSetBackBufferSurfaces(color, depth);
    EXPECT_EQ(TakeCalls(), (Calls{"TakeDeviceOwnership", "AdoptBackBufferSurfaces(" + c + "," + d + ")",
                                  "SetScreenSize(750,1334)", "SetRenderTargets(" + c + "," + d + ",0,-1)",
                                  "MetalSetBackBuffer", "HandBackDeviceOwnership"}));

    // Without a device there is no ownership to take, so adopting the surfaces comes first.
    engine.hasDevice = false;
    BridgeSetBackBufferSurfaces(color, depth);
    EXPECT_EQ(TakeCalls().front(), "AdoptBackBufferSurfaces(" + c + "," + d + ")");
}

TEST_F(BridgeTest, KeysReachTheInputManagerAndTheGUIQueue)
{
    // The queue is reached through a global accessor, and events left in it would be popped ahead
    // of the ones this test sends.
    GetGUIEventManager().Clear();
    // Text is appended only on key down and only for codes that carry a character. Codes 273 and
    // 300 must give character 0: cut down to a byte, 300 would turn into 44, a comma.
    struct Case
    {
        int code;
        bool down;
        Calls calls;
        int16_t character;
        int32_t type;
    } cases[] = {
        {'a', true, {"NewInputKeyChanged(97,1)", "SetKeyState(97,1)", "AppendTypedText(a)"}, 'a', kGUIEventKeyDown},
        {'a', false, {"NewInputKeyChanged(97,0)", "SetKeyState(97,0)"}, 'a', kGUIEventKeyUp},
        {13, true, {"NewInputKeyChanged(13,1)", "SetKeyState(13,1)", "AppendTypedText(\r)"}, 13, kGUIEventKeyDown},
        {273, true, {"NewInputKeyChanged(273,1)", "SetKeyState(273,1)"}, 0, kGUIEventKeyDown},
        {300, true, {"NewInputKeyChanged(300,1)", "SetKeyState(300,1)"}, 0, kGUIEventKeyDown},
        {0, true, {"NewInputKeyChanged(0,1)", "SetKeyState(0,1)"}, 0, kGUIEventKeyDown},
    };
    for (const Case& c : cases)
    {
        SetKeyFromPlatform(c.code, c.down);
        EXPECT_EQ(TakeCalls(), c.calls) << c.code;
        GUIInputEvent event;
        ASSERT_TRUE(GetGUIEventManager().PopEvent(event));
        EXPECT_EQ(event.type, c.type);
        EXPECT_EQ(event.keyCode, c.code);
        EXPECT_EQ(event.character, c.character);
    }
    EXPECT_EQ(GetGUIEventManager().Count(), 0u);

    engine.keyCodeForName = 32;
    EXPECT_EQ(BridgeKeyCodeForName("space"), 32);
    // The engine is still set to answer 32, so the 0 comes from the handling of a null name.
    EXPECT_EQ(BridgeKeyCodeForName(nullptr), 0);
}

TEST_F(BridgeTest, JoystickNamesFitA128ByteBuffer)
{
    // Starts from the installed hooks so that the fixture's recording ones stay in place when the
    // set is installed again.
    BridgeShellHooks hooks = GetBridgeShellHooks();
    hooks.joystickCount = [] { return 2; };
    hooks.joystickName = [](int index, char* buffer, size_t size) {
        // The second controller's name is longer than the buffer and written without its end.
        std::memset(buffer, index == 0 ? 'p' : 'x', size);
        if (index == 0)
            std::strcpy(buffer, "pad");
    };
    SetBridgeShellHooks(hooks);
    // The old entry must be gone afterwards, since the list is replaced and not added to.
    std::vector<core::string> names = {core::string("stale")};
    BridgeJoystickNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].c_str(), "pad");
    EXPECT_EQ(names[1].size(), 127u);
}

TEST_F(BridgeTest, MotionReadingsAreKeptForScripts)
{
    BridgeSetGravity(0.0f, -1.0f, 0.0f);
    BridgeSetAttitude(0.0f, 0.0f, 0.70710677f, 0.70710677f);
    EXPECT_EQ(GetBridgeMotionValues().gravity[1], -1.0f);
    EXPECT_EQ(GetBridgeMotionValues().attitude[3], 0.70710677f);
    EXPECT_FALSE(BridgeGyroAvailable());
    EXPECT_EQ(OrvanSelectedRenderingAPI(), apiNone);
}
}
}
