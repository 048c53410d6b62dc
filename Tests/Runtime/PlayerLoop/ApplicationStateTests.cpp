/*
 * Checks process-wide player state: the target frame rate, the current graphics renderer, the
 * debug-build flag and the IDs of shader property names. The callbacks under test are plain
 * function pointers that carry no context, so the two recorders write to vectors at file level,
 * which a test clears before it registers one. This state outlives a single test, so callbacks and
 * the build settings slot are released again by hand.
 */
#include "Runtime/PlayerLoop/ApplicationState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/PlayerBindings.h"
#include "Tests/Support/FakeShaderPropertyNames.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace
{
std::vector<int32_t> s_ControllerRates;
void RecordControllerRate(int32_t rate)
{
    s_ControllerRates.push_back(rate);
}

std::vector<int> s_DeviceEvents;
void RecordDeviceEvent(int eventType)
{
    s_DeviceEvents.push_back(eventType);
}

TEST(ApplicationStateTest, TheStoredFrameRateReachesTheApplicationController)
{
    s_ControllerRates.clear();
    SetFramerateChangeCallback(&RecordControllerRate);
    SetTargetFrameRate(30);
    SetTargetFrameRate(-1);
    EXPECT_EQ(GetTargetFrameRate(), -1);
    // Without a callback the rate is still stored: 60 comes back from the getter but is missing
    // from the recorded list.
    SetFramerateChangeCallback(nullptr);
    SetTargetFrameRate(60);
    EXPECT_EQ(GetTargetFrameRate(), 60);
    EXPECT_EQ(s_ControllerRates, (std::vector<int32_t>{30, -1}));
}

TEST(ApplicationStateTest, OnlyAnInitialiseRecordsTheRendererAndEveryEventIsPassedOn)
{
    s_DeviceEvents.clear();
    GetGlobalCallbacks().graphicsDeviceEvent.Register(&RecordDeviceEvent);
    NotifyGraphicsDeviceEvent(nullptr, 16, kGraphicsDeviceEventInitialize);
    // Renderer 11 arrives with a shutdown, so the stored renderer stays at the 16 of the
    // initialise, while both events reach the callback.
    NotifyGraphicsDeviceEvent(nullptr, 11, kGraphicsDeviceEventShutdown);
    GetGlobalCallbacks().graphicsDeviceEvent.Unregister(&RecordDeviceEvent);
    EXPECT_EQ(GetCurrentGraphicsRenderer(), 16);
    EXPECT_EQ(s_DeviceEvents, (std::vector<int>{kGraphicsDeviceEventInitialize, kGraphicsDeviceEventShutdown}));
}

TEST(ApplicationStateTest, DebugBuildIsAnsweredFromTheLoadedBuildSettings)
{
    EnsureObjectSystemStarted();
    EXPECT_FALSE(Debug_Get_IsDebugBuild());
    orvan::test::CreatedObjects<BuildSettings> objects;
    BuildSettings* settings = objects.Create();
    SetGlobalManager(kBuildSettingsIndex, settings);
    settings->SetIsDebugBuild(true);
    EXPECT_TRUE(Debug_Get_IsDebugBuild());
    settings->SetIsDebugBuild(false);
    EXPECT_FALSE(Debug_Get_IsDebugBuild());
    // Empties the slot while the settings still exist, so later tests find none there.
    SetGlobalManager(kBuildSettingsIndex, nullptr);

    size_t count = 0;
    const PlayerInternalCall* calls = GetPlayerInternalCalls(count);
    // Stops here on a wrong count, because both entries are indexed below.
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(calls[0].fullName, "OrvanEngine.Application::set_targetFrameRate");
    EXPECT_EQ(calls[0].function, reinterpret_cast<const void*>(&SetTargetFrameRate));
    EXPECT_STREQ(calls[1].fullName, "OrvanEngine.Debug::get_isDebugBuild");
}

TEST(ApplicationStateTest, PropertyNamesGetTheShaderModulesIDs)
{
    // Without a shader module (another test of this program may have started the real one).
    IShaderPropertyNames* installed = GetShaderPropertyNames();
    SetShaderPropertyNames(nullptr);
    EXPECT_EQ(PropertyNameToID("_MainTex"), -1);
    SetShaderPropertyNames(installed);
    FakeShaderPropertyNames names;
    // A null name gives -1 and uses up no ID: the next name still gets 100, and asking for it
    // again returns the same 100.
    EXPECT_EQ(PropertyNameToID(nullptr), -1);
    EXPECT_EQ(PropertyNameToID("_MainTex"), 100);
    EXPECT_EQ(PropertyNameToID("_Color"), 101);
    EXPECT_EQ(PropertyNameToID("_MainTex"), 100);
}
}
