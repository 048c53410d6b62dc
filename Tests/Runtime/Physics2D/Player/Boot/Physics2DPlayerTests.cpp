// The 2D physics module in a whole player run on the boot sample data: the loaded settings'
// gravity reaches the default world, and the player loop simulates it once per fixed step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Managed/Engine/EngineImages.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/PhysicsContacts2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"

namespace
{
// Frames 1/60 s apart, so a fixed step of 0.02 s is due in most frames but not all.
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

// Counts the passes of the FixedUpdate group through its first system, then runs what was there.
int gFixedPasses = 0;
PlayerLoopUpdateFunction gFirstFixedSystem = nullptr;
void CountFixedPass()
{
    ++gFixedPasses;
    if (gFirstFixedSystem != nullptr)
        gFirstFixedSystem();
}

TEST(Physics2DPlayer, TheBootDataGravityReachesTheDefaultWorldAndEveryFixedStepSimulatesIt)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "boot");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    // The engine's managed images, which the data's scripting manager lists, as the player registers them.
    Managed::OrvanEngine::RegisterManagedEngineImages();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);

    PhysicsManager2D* manager = GetPhysicsManager2D();
    ASSERT_NE(manager, nullptr);
    PhysicsScene2D* scene = manager->GetPhysicsScene(manager->GetDefaultPhysicsSceneHandle());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->world->GetGravity(), b2Vec2(0.0f, -9.81f));

    // An empty scene is skipped; one body makes every fixed step a full simulation.
    orvan::physics2d::BodyDef def;
    def.type = orvan::physics2d::kDynamicBody;
    ASSERT_NE(scene->world->CreateBody(def), nullptr);
    PlayerLoopUpdateFunction& firstFixed = GetPlayerLoopCallbacks().updates[kPlayerLoop_FixedUpdate_ClearLines];
    gFirstFixedSystem = firstFixed;
    firstFixed = &CountFixedPass;
    const int32_t stepsBefore = scene->contacts->GetStepCount();
    for (int frame = 0; frame < 30; ++frame)
    {
        gClock += 1.0 / 60.0;
        PlayerLoop();
    }
    firstFixed = gFirstFixedSystem;
    // 30 frames of 1/60 s hold 25 fixed steps of 0.02 s, give or take the first frame's.
    EXPECT_GE(gFixedPasses, 24);
    EXPECT_EQ(scene->contacts->GetStepCount() - stepsBefore, gFixedPasses);
    EXPECT_EQ(scene->lastSimulationTime, GetTimeManager().GetFixedTime());
    EXPECT_EQ(scene->lastTimeStep, 0.02f);

    ASSERT_TRUE(PlayerCleanup(true));
    EXPECT_EQ(GetPhysics2DInterface(), nullptr);
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
}
}
