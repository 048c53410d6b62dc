// Stage "level" in a whole player run: the scene's box, circle and L-shaped bodies fall under the
// loaded gravity, land on the ground collider and are at rest on it after two seconds of frames
// of the real player loop, their transforms with them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "Managed/Engine/EngineImages.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempFolder.h"

namespace
{
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

struct BodyPose
{
    float x = 0.0f, y = 0.0f, speed = 0.0f, lowestY = 0.0f;
    float transformX = 0.0f, transformY = 0.0f;
    bool awake = true;
};

// The dynamic bodies of the default world by GameObject name, with the lowest point of their shapes.
std::map<std::string, BodyPose> ReadBodies(const orvan::physics2d::World& world)
{
    std::map<std::string, BodyPose> poses;
    for (orvan::physics2d::Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        auto* rigidbody = static_cast<Rigidbody2D*>(body->GetUserData());
        if (rigidbody == nullptr || body->GetType() != orvan::physics2d::kDynamicBody)
            continue;
        BodyPose pose;
        pose.x = body->GetPosition().x;
        pose.y = body->GetPosition().y;
        pose.speed = body->GetLinearVelocity().Length();
        pose.awake = body->IsAwake();
        const Vector3f position = rigidbody->GetGameObject().GetTransformPtr<Transform>()->GetPosition();
        pose.transformX = position.x;
        pose.transformY = position.y;
        pose.lowestY = 1e9f;
        for (orvan::physics2d::Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            b2AABB box;
            fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
            pose.lowestY = std::min(pose.lowestY, box.lowerBound.y);
        }
        poses[rigidbody->GetGameObject().GetName()] = pose;
    }
    return poses;
}

TEST(Physics2DLevelPlayer, TheLevelsThreeBodiesRestOnTheGroundAfterTwoSeconds)
{
    orvan::test::TempFolder folder;
    const std::string app = (folder / "app").string();
    const std::string command = std::string("'" ORVAN_SAMPLE_DATA_TOOL "' level '") + app + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string data = app + "/Data";

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    Managed::OrvanEngine::RegisterManagedEngineImages();
    ASSERT_TRUE(StartScriptingRuntime(core::string(app.c_str(), kMemString), core::string(app.c_str(), kMemString), 0,
        nullptr));
    ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), app.c_str())) << log.ConsoleText();
    ASSERT_TRUE(PlayerInitEngineGraphics()) << log.ConsoleText();
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);

    PhysicsManager2D* manager = GetPhysicsManager2D();
    ASSERT_NE(manager, nullptr);
    PhysicsScene2D* scene = manager->GetPhysicsScene(manager->GetDefaultPhysicsSceneHandle());
    ASSERT_NE(scene, nullptr);
    // The ground collider has no body: its fixture sits on the ground body.
    EXPECT_EQ(scene->groundBody->GetFixtureCount(), 1);
    const std::map<std::string, BodyPose> start = ReadBodies(*scene->world);
    ASSERT_EQ(start.size(), 3u) << log.ConsoleText();
    ASSERT_TRUE(start.count("Box") && start.count("Circle") && start.count("LShape"));

    for (int frame = 0; frame < 120; ++frame)
    {
        gClock += 1.0 / 60.0;
        PlayerLoop();
    }
    const std::map<std::string, BodyPose> rest = ReadBodies(*scene->world);
    ASSERT_EQ(rest.size(), 3u);
    for (const auto& [name, pose] : rest)
    {
        SCOPED_TRACE(name);
        EXPECT_LT(pose.y, start.at(name).y - 0.5f);
        EXPECT_LT(pose.speed, 0.05f);
        // On the ground's top edge (-0.5), within the two skins and the solver's slop.
        EXPECT_NEAR(pose.lowestY, -0.5f, 0.05f);
        EXPECT_NEAR(pose.x, start.at(name).x, 0.5f);
        // The transforms followed their bodies down; a body that fell asleep in a step keeps the
        // pose written the step before, a settling distance away.
        EXPECT_NEAR(pose.transformX, pose.x, 1e-4f);
        EXPECT_NEAR(pose.transformY, pose.y, 1e-4f);
        EXPECT_LT(pose.transformY, start.at(name).y - 0.5f);
    }

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
}
}
