// Start-up, frames and shutdown on the boot sample data, in the order the platform layer runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Managed/Engine/EngineImages.h"
#include "Runtime/Core/EngineVersion.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Misc/SendMessageQueue.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Core/EndOfFrameCallbacks.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"

namespace
{
TEST(PlayerBootRoad, TheBootDataStartsRunsFramesAndShutsDownCleanly)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "boot");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    // Two queues are made once per process and kept on purpose, since other threads may still post
    // to them while the process ends; they are made before counting starts.
    TriggerEndOfFrameCallbacks();
    GetSendMessageQueue();
    orvan::test::AllocationCounter counter(orvan::test::CountedThreads::AllThreads);
    PlayerInitializeRuntime();
    // The platform starts the scripting runtime between the two, with the engine's managed images, which the
    // data's scripting manager lists.
    Managed::OrvanEngine::RegisterManagedEngineImages();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_NE(log.ConsoleText().find(std::string("Initialize engine version: ") + kEngineVersionText + "\n"),
              std::string::npos);
    // Every core class and entry point the scripting domain resolves was found.
    EXPECT_EQ(log.ConsoleText().find("Unable to find"), std::string::npos) << log.ConsoleText();
    for (int index : {kPlayerSettingsIndex, kInputManagerIndex, kBuildSettingsIndex, kTimeManagerIndex})
        EXPECT_NE(GetGlobalManager(index), nullptr) << index;

    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    RuntimeScene* scene = GetRuntimeSceneManager().GetActiveScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetBuildIndex(), 0);
    {
        // Temporary memory must not outlive the frames below.
        dynamic_array<Object*> gameObjects(kMemTempAlloc);
        CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), gameObjects, false);
        ASSERT_EQ(gameObjects.size(), 1u);
        EXPECT_STREQ(static_cast<GameObject*>(gameObjects[0])->GetName(), "Root");
    }

    const int32_t framesBefore = GetTimeManager().GetFrameCount();
    for (int frame = 0; frame < 5; ++frame)
        PlayerLoop();
    EXPECT_EQ(GetTimeManager().GetFrameCount(), framesBefore + 5);

    ASSERT_TRUE(PlayerCleanup(true));
    EXPECT_TRUE(IsPlayerShutDown());
    for (int index = 0; index < kManagerCount; ++index)
        EXPECT_EQ(GetGlobalManager(index), nullptr) << index;
    {
        dynamic_array<Object*> remaining(kMemTempAlloc);
        CollectLiveObjectsOfType(Object::GetClassTypeStatic(), remaining, false);
        EXPECT_EQ(remaining.size(), 0u);
    }
    PlayerCleanupRuntime();
    EXPECT_FALSE(IsPlayerRuntimeInitialized());
    // Every labelled block the run made is given back (plain operator new is the test's own too).
    for (int32_t label = 0; label < kMemLabelCount; ++label)
    {
        if (!(MemLabelId{label} == kMemNewDelete))
        {
            EXPECT_EQ(counter.LiveBlocks(MemLabelId{label}), 0) << GetMemLabelName(MemLabelId{label});
        }
    }
    // The boot data holds no managed assemblies, which is valid: the whole run reports nothing wrong.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
}
}
