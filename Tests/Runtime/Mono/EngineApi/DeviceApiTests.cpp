// The clock and device classes scripts read: the time scale's refusal of negative values, the managed display
// list the engine rebuilds by name, display sizes per handle, and the plain screen, cursor, quality and
// vibration wrappers (over stand-ins where the native subsystem is not built yet).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/DeviceQueries.h"
#include "Managed/Engine/CoreModule/Displays.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/DeviceFakes.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Managed::OrvanEngine::Cursor;
using Managed::OrvanEngine::Display;
using Managed::OrvanEngine::Handheld;
using Managed::OrvanEngine::QualitySettings;
using Managed::OrvanEngine::Screen;
using Managed::OrvanEngine::SystemInfo;
using Managed::OrvanEngine::Time;
using Managed::System::IntPtr;
using zorbel::Ref;

class DeviceApiTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        DeviceFakes::Reset();
    }
    void TearDown() override
    {
        // Back to the one display of handle 0 the list starts with.
        Display::displays = nullptr;
        // List and main display are cleared together, because the main display is expected to be
        // the list's first element; clearing one alone would leave them naming different objects.
        Display::mainDisplay = nullptr;
        // A listener left here would still be called when a later test fires the event.
        Display::onDisplaysUpdated = nullptr;
        BindingTest::TearDown();
    }

    // Reads the list through its getter on each call and keeps the raw handles, so one comparison
    // covers both length and order.
    static std::vector<intptr_t> Handles()
    {
        std::vector<intptr_t> handles;
        for (const Ref<Display>& display : *Display::get_displays())
            handles.push_back(display->nativeDisplay.value);
        return handles;
    }
};

TEST_F(DeviceApiTest, ANegativeTimeScaleIsRefusedWithAnErrorAndTheScaleKept)
{
    // Two differs from the 1 set at the end, so a refusal that reset the scale to 1 would be
    // noticed.
    Time::set_timeScale(2.0f);
    orvan::test::LogCapture log;
    Time::set_timeScale(-1.0f);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Time.timeScale is out of range. The value cannot be less than 0.0"});
    EXPECT_EQ(Time::get_timeScale(), 2.0f);
    // Zero is the lowest value accepted: the refusal starts below it.
    Time::set_timeScale(0.0f);
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
    // The fixture's tear-down does not put the scale back, so the test does.
    Time::set_timeScale(1.0f);
}

TEST_F(DeviceApiTest, AResolutionReadsWidthHeightAndRefreshRateInThatOrder)
{
    // Zero and negative numbers are formatted like the others, not refused or clamped: {-1, 2, -3}
    // prints as "-1 x 2 @ -3Hz".
    const struct
    {
        Managed::OrvanEngine::Resolution resolution;
        const char* text;
    } cases[] = {
        {{1920, 1080, 60}, "1920 x 1080 @ 60Hz"},
        {{768, 1024, 120}, "768 x 1024 @ 120Hz"},
        {{0, 0, 0}, "0 x 0 @ 0Hz"},
        {{-1, 2, -3}, "-1 x 2 @ -3Hz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.resolution.ToString()->ToUtf8(), c.text);
}

TEST_F(DeviceApiTest, TheDisplayListStartsWithHandleZeroAndIsReplacedOnlyByANonEmptyList)
{
    EXPECT_EQ(Handles(), std::vector<intptr_t>{0});
    Ref<Display> first = Display::get_main();
    EXPECT_EQ(first.Object(), (*Display::get_displays())[0].Object());

    // An empty array changes nothing. The main display is compared by object, so a rebuilt display
    // that also had handle 0 would fail.
    Display::RecreateDisplayList(Managed::System::Array<IntPtr>::New(0));
    EXPECT_EQ(Handles(), std::vector<intptr_t>{0});
    EXPECT_EQ(Display::get_main().Object(), first.Object());

    auto two = Managed::System::Array<IntPtr>::New(2);
    (*two)[0] = IntPtr{11};
    (*two)[1] = IntPtr{22};
    Display::RecreateDisplayList(two);
    EXPECT_EQ(Handles(), (std::vector<intptr_t>{11, 22}));
    // The main display moves with the list: it is now the new object for handle 11, not the one
    // held in first.
    EXPECT_EQ(Display::get_main().Object(), (*Display::get_displays())[0].Object());

    // Null is not treated like an empty array: it raises, and the list must come through
    // unchanged.
    EXPECT_EQ(Raised([] { Display::RecreateDisplayList(nullptr); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_EQ(Handles(), (std::vector<intptr_t>{11, 22}));

    // A static can be used by the lambda without a capture. It is zeroed separately because its
    // initializer runs once per process, even if the test is repeated.
    static int fired = 0;
    fired = 0;
    Display::FireDisplaysUpdated();  // nobody listens
    Display::onDisplaysUpdated = Display::DisplaysUpdatedDelegate::FromLambda([] { ++fired; });
    Display::FireDisplaysUpdated();
    EXPECT_EQ(fired, 1);
}

TEST_F(DeviceApiTest, DisplaySizesAskTheNativeSideWithTheDisplaysHandle)
{
    // Four different numbers under one handle, so swapping width with height, or rendering with
    // system size, gives a wrong answer.
    DeviceFakes::Get().renderingSizes[7] = {640, 480};
    DeviceFakes::Get().systemSizes[7] = {1280, 960};
    Ref<Display> display = zorbel::New<Display>(IntPtr{7});
    EXPECT_EQ(display->get_renderingWidth(), 640);
    EXPECT_EQ(display->get_renderingHeight(), 480);
    EXPECT_EQ(display->get_systemWidth(), 1280);
    EXPECT_EQ(display->get_systemHeight(), 960);
    // A handle the native side does not know leaves the zero-filled outputs.
    Ref<Display> unknown = zorbel::New<Display>();
    EXPECT_EQ(unknown->get_renderingWidth(), 0);
    EXPECT_EQ(unknown->get_systemHeight(), 0);
    // The native mapping answers display 0 at (0, 0) here; coordinates out of the integer range do not overflow.
    for (const float x : {10.9f, 1e20f, -1e20f, std::numeric_limits<float>::quiet_NaN()})
    {
        // The input's z is 5, so a z of 0 is the mapping's answer and not the input handed back.
        // Converting 1e20 or NaN straight to an integer is undefined in C++, which is why these
        // inputs are tried.
        const auto relative = Display::RelativeMouseAt({x, -3.7f, 5.0f});
        EXPECT_EQ(relative.z, 0.0f) << x;
    }
}

TEST_F(DeviceApiTest, PlainWrappersPassValuesThroughUnchanged)
{
    DeviceFakes::State& fake = DeviceFakes::Get();
    fake.screenWidth = 750;
    fake.screenHeight = 1334;
    fake.screenDpi = 326.0f;
    fake.cursorLockState = 2;
    EXPECT_EQ(Screen::get_width(), 750);
    EXPECT_EQ(Screen::get_height(), 1334);
    EXPECT_EQ(Screen::get_dpi(), 326.0f);
    // A negative timeout must arrive as it is, without clamping.
    Screen::set_sleepTimeout(-1);
    EXPECT_EQ(fake.sleepTimeout, -1);
    EXPECT_EQ(Cursor::get_lockState(), 2);
    // Two calls must give a count of two: one native call per wrapper call.
    Handheld::Vibrate();
    Handheld::Vibrate();
    EXPECT_EQ(fake.vibrations, 2);
    QualitySettings::set_vSyncCount(2);
    EXPECT_EQ(fake.vSyncCount, 2);
    QualitySettings::SetQualityLevel(3, true);
    EXPECT_EQ(fake.qualityLevel, 3);
    EXPECT_TRUE(fake.expensiveChanges);
    // The engine's own answer: no graphics settings with a motion-vector shader here.
    EXPECT_FALSE(SystemInfo::get_supportsMotionVectors());
    EXPECT_EQ(SystemInfo::get_deviceType(), 1);
}
}  // namespace
