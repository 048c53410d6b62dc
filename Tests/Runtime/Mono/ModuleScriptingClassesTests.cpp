/*
 * Checks the per-module records of managed classes and methods: when they exist, how many of their
 * entries resolve and what the entries point to. A table gives each record's getter with its
 * expected counts, and the tests run through it with managers that list different assemblies. A
 * record belongs to the running manager: its getter answers null once the manager is gone, and a
 * new manager resolves the entries again. Absent modules and absent optional classes leave null
 * entries without logging anything. The last test sends calls through the UI record to a script
 * callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/GameCenterBindings/GameCenterScriptingClasses.h"
#include "Managed/Engine/AnalyticsModule/RemoteSettings.h"
#include "Managed/Engine/GameCenterModule/GameCenterPlatform.h"
#include "Managed/Engine/UIModule/UIModule.h"
#include "Managed/Engine/WebRequestModule/Networking.h"
#include "Managed/Engine/XRModule/InputTracking.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/UIBindings/UIScriptingClasses.h"
#include "Runtime/XR/XRScriptingClasses.h"
#include "Services/Analytics/AnalyticsScriptingClasses.h"
#include "Services/WebRequestBindings/WebRequestScriptingClasses.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The engine modules' images as the player lists them.
std::vector<AssemblyEntry> ModuleAssemblies()
{
    return {{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"OrvanEngine.UIModule.dll", 2},
            {"OrvanEngine.OrvanWebRequestModule.dll", 2}, {"OrvanEngine.GameCenterModule.dll", 2},
            {"OrvanEngine.OrvanAnalyticsModule.dll", 2}, {"OrvanEngine.XRModule.dll", 2}};
}

// One row per module. The getters return different record types, so each is wrapped to return a
// plain pointer, and the entries are then counted as untyped slots.
struct Record
{
    const char* name;
    std::function<const void*()> get;
    size_t entries;
    // Entries the build has: the required ones and the optional ones it implements.
    size_t found;
};

// The two numbers are the slots in the record and the slots that resolve with ModuleAssemblies.
// They differ where optional entries are absent: the Analytics record has 8 slots, of which 7 are
// found.
const std::vector<Record>& Records()
{
    static const std::vector<Record> records = {
        {"UI", [] { return static_cast<const void*>(GetUIScriptingClasses()); }, 1, 1},
        {"WebRequest", [] { return static_cast<const void*>(GetWebRequestScriptingClasses()); }, 7, 3},
        {"GameCenter", [] { return static_cast<const void*>(GetGameCenterScriptingClasses()); }, 26, 26},
        {"Analytics", [] { return static_cast<const void*>(GetAnalyticsScriptingClasses()); }, 8, 7},
        {"XR", [] { return static_cast<const void*>(GetXRScriptingClasses()); }, 54, 5},
    };
    return records;
}

// Reads the record as an array of pointers. That works as long as the record consists of
// pointer-sized entries and the count does not exceed its size; a larger count would read past its
// end.
size_t FoundEntries(const void* record, size_t entries)
{
    const void* const* slots = static_cast<const void* const*>(record);
    size_t found = 0;
    for (size_t i = 0; i < entries; ++i)
        found += slots[i] != nullptr;
    return found;
}

TEST(ModuleScriptingClasses, WithoutAScriptingManagerEveryRecordIsAbsent)
{
    // Records built for a manager go with it.
    {
        // The records are requested once under a manager first, so the nulls checked afterwards
        // show that they were released and not just that they were never built.
        ScopedMonoManager manager(ModuleAssemblies());
        for (const Record& record : Records())
            ASSERT_NE(record.get(), nullptr) << record.name;
    }
    for (const Record& record : Records())
        EXPECT_EQ(record.get(), nullptr) << record.name;
    // Without a record there is no method to call, and the function reports that by returning
    // false.
    EXPECT_FALSE(InvokeCanvasSendWillRenderCanvases());
}

TEST(ModuleScriptingClasses, EachRecordFindsWhatItsModuleHasWithoutAMessageAndIsKeptUntilTheNextDomain)
{
    // These sizes tie the entry counts in the table to the structs. Adding an entry to a struct
    // fails here until its count in the table is raised too, which keeps FoundEntries from missing
    // the new slot.
    EXPECT_EQ(sizeof(UIScriptingClasses), 1 * sizeof(void*));
    EXPECT_EQ(sizeof(WebRequestScriptingClasses), 7 * sizeof(void*));
    EXPECT_EQ(sizeof(GameCenterScriptingClasses), 26 * sizeof(void*));
    EXPECT_EQ(sizeof(AnalyticsScriptingClasses), 8 * sizeof(void*));
    EXPECT_EQ(sizeof(XRScriptingClasses), 54 * sizeof(void*));
    std::vector<const void*> first;
    {
        // The log capture starts before the manager does, so messages from loading the domain
        // count as well as those from the getters.
        orvan::test::LogCapture log;
        ScopedMonoManager manager(ModuleAssemblies());
        for (const Record& record : Records())
        {
            const void* built = record.get();
            ASSERT_NE(built, nullptr) << record.name;
            EXPECT_EQ(FoundEntries(built, record.entries), record.found) << record.name;
            EXPECT_EQ(record.get(), built) << record.name << ": a second request answers the same record";
            first.push_back(built);
        }
        EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
    }
    // The next domain load rebuilds every registered record: entries resolve again in a new block.
    ScopedMonoManager again(ModuleAssemblies());
    for (size_t i = 0; i < Records().size(); ++i)
    {
        const void* rebuilt = Records()[i].get();
        ASSERT_NE(rebuilt, nullptr) << Records()[i].name;
        EXPECT_EQ(FoundEntries(rebuilt, Records()[i].entries), Records()[i].found) << Records()[i].name;
    }
}

TEST(ModuleScriptingClasses, TheEntriesAreTheModulesOwnClassesAndMethods)
{
    namespace engine = Managed::OrvanEngine;
    ScopedMonoManager manager(ModuleAssemblies());
    // The getters are dereferenced without a check, which relies on the manager above: with none
    // alive they return null.
    const GameCenterScriptingClasses& gameCenter = *GetGameCenterScriptingClasses();
    EXPECT_EQ(gameCenter.gameCenterPlatform, &engine::SocialPlatforms::GameCenter::GameCenterPlatform::StaticClass());
    EXPECT_EQ(gameCenter.gcAchievementData, &engine::SocialPlatforms::GameCenter::GcAchievementData::StaticClass());
    EXPECT_EQ(gameCenter.gcScoreData, &engine::SocialPlatforms::GameCenter::GcScoreData::StaticClass());
    // The entry must be the same method that a lookup by name finds on the class, so a wrong but
    // non-null method would fail.
    EXPECT_EQ(gameCenter.gameCenterPlatform_SafeSetUserImage,
        FindScriptingMethodByName(gameCenter.gameCenterPlatform, "SafeSetUserImage"));
    const WebRequestScriptingClasses& webRequest = *GetWebRequestScriptingClasses();
    EXPECT_EQ(webRequest.orvanWebRequestAsyncOperation, &engine::Networking::OrvanWebRequestAsyncOperation::StaticClass());
    EXPECT_NE(webRequest.webRequestUtils_RedirectTo, nullptr);
    const AnalyticsScriptingClasses& analytics = *GetAnalyticsScriptingClasses();
    EXPECT_EQ(analytics.analyticsSessionInfo, &engine::Analytics::AnalyticsSessionInfo::StaticClass());
    EXPECT_EQ(analytics.remoteSettings_RemoteSettingsUpdated,
        FindScriptingMethodByName(&engine::RemoteSettings::StaticClass(), "RemoteSettingsUpdated"));
    // Not in this build: the scripts' continuous events.
    EXPECT_EQ(analytics.continuousEvent, nullptr);
    const XRScriptingClasses& xr = *GetXRScriptingClasses();
    EXPECT_EQ(xr.inputTracking, &engine::XR::InputTracking::StaticClass());
    EXPECT_NE(xr.internal_SubsystemInstances_Internal_ClearManagedInstances, nullptr);
    EXPECT_NE(xr.internal_SubsystemDescriptors_Internal_ClearManagedDescriptors, nullptr);
    EXPECT_NE(xr.xrNodeState, nullptr);
}

// A module the data does not list is not part of the build: its record holds nulls and says nothing, at its first
// request as at the domain loads that rebuild it.
TEST(ModuleScriptingClasses, ARecordOfAModuleTheDataLeavesOutHoldsNullsInSilence)
{
    // One capture covers both rounds, so a message from either manager, at start-up or on request,
    // fails the check at the end.
    orvan::test::LogCapture log;
    for (int domain = 0; domain < 2; ++domain)
    {
        ScopedMonoManager manager({{"OrvanEngine.dll", 0}, {"OrvanEngine.CoreModule.dll", 2}, {"TestScripts.dll", 0}});
        for (const Record& record : Records())
        {
            const void* built = record.get();
            ASSERT_NE(built, nullptr) << record.name;
            // The record itself exists and its slots are null, so callers have to test the entry
            // and not just the record.
            EXPECT_EQ(FoundEntries(built, record.entries), 0u) << record.name;
        }
        // A manager is running here, but the UI record's entry is null, so the call still reports
        // false.
        EXPECT_FALSE(InvokeCanvasSendWillRenderCanvases());
    }
    EXPECT_EQ(log.Count(), 0u) << log.ConsoleText();
}

TEST(ModuleScriptingClasses, TheCanvasModulesWillRenderStepReachesTheScriptsThroughItsRecord)
{
    using Managed::OrvanEngine::Canvas;
    ScopedMonoManager manager(ModuleAssemblies());
    // A static can be used in the lambda without being captured. It is initialized once per
    // process, so the assignment below resets it when the test is run again.
    static int s_Heard = 0;
    s_Heard = 0;
    auto handler = Canvas::CanvasRenderCallback::FromLambda([] { ++s_Heard; });
    Canvas::add_beforeCanvasRender(handler);
    EXPECT_TRUE(InvokeCanvasSendWillRenderCanvases());
    EXPECT_TRUE(InvokeCanvasSendWillRenderCanvases());
    // The same handler object is passed to add and remove, which lets the event find the entry to
    // take out; the callback would otherwise outlive this test.
    Canvas::remove_beforeCanvasRender(handler);
    // Two calls with one handler give 2, so each call reaches the script once.
    EXPECT_EQ(s_Heard, 2);
}
}
