// The 3D physics module in a whole player run on the physics3d stage: the stage's settings reach the default
// scene, and when the stage's script loads the second scene the empty default scene is made again, under the
// same handle, from the settings; then the second scene's ball falls through the trigger onto the ground and
// sleeps, each of its messages logged once, and the bodies' experiments end where their rules put them.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Playables/AnimatorPasses.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/Physics3DStageData.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

constexpr uint32_t kAllActors =
    static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_STATIC) | static_cast<uint32_t>(physkit::ActorTypeFlag::eRIGID_DYNAMIC);

struct DefaultSceneState
{
    int32_t handle = -1;
    const physkit::Scene* kitScene = nullptr;
    float gravityY = 0.0f;
    float bounceThreshold = 0.0f;
    size_t regions = 0;
    uint32_t actors = 0;
};

DefaultSceneState ReadDefaultScene()
{
    DefaultSceneState state;
    state.handle = GetDefaultPhysicsSceneHandle();
    const PhysicsScene* scene = GetPhysicsScene(state.handle);
    if (scene == nullptr)
        return state;
    state.kitScene = scene->scene;
    state.gravityY = scene->scene->getGravity().y;
    state.bounceThreshold = scene->scene->getBounceThresholdVelocity();
    state.regions = scene->regionIDs.size();
    state.actors = scene->scene->getNbActors(kAllActors);
    return state;
}

void RunFrames(int count)
{
    for (int frame = 0; frame < count; ++frame)
    {
        gClock += 1.0 / 30.0;
        PlayerLoop();
    }
}

TEST(Physics3DPlayer, TheStagesSettingsReachTheDefaultSceneWhichComesBackEmptyUnderHandleZeroAfterTheLoad)
{
    namespace s = orvan::sample;
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "physics3d");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysicsModule();
    // The walker's Animator, evaluated as the player evaluates it.
    RegisterAnimationModule();
    RegisterAnimatorEvaluation();
    PlayerInitializeRuntime();
    s::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);

    // Made at start-up, before the settings loaded, and made again from them when the first scene's load
    // unloaded the player's empty start scene.
    const DefaultSceneState first = ReadDefaultScene();
    EXPECT_EQ(first.handle, 0);
    ASSERT_NE(first.kitScene, nullptr);
    EXPECT_EQ(first.gravityY, s::kPhysics3DStageGravityY);
    EXPECT_EQ(first.bounceThreshold, s::kPhysics3DStageBounceThreshold);
    physkit::Material* zero = nullptr;
    ASSERT_EQ(GetPxPhysics()->getMaterials(&zero, 1, 0), 1u);
    EXPECT_EQ(zero->getStaticFriction(), 0.6f);
    EXPECT_EQ(zero->getDynamicFriction(), 0.6f);
    EXPECT_EQ(zero->getRestitution(), 0.0f);

    EXPECT_EQ(first.regions, 64u);
    EXPECT_EQ(first.actors, 0u);

    // A mark that only a scene made again loses.
    const_cast<physkit::Scene*>(first.kitScene)->setBounceThresholdVelocity(5.0f);
    RunFrames(s::kPhysics3DStageLoadFrame - 1);
    EXPECT_EQ(ReadDefaultScene().bounceThreshold, 5.0f);
    EXPECT_FALSE(log.HasMessage("FrameSceneLoader: frame 30 loads scene 1"));
    RunFrames(5);
    EXPECT_TRUE(log.HasMessage("FrameSceneLoader: frame 30 loads scene 1"));

    // The unload of the first scene found the default scene empty and made it again from the settings: the
    // same handle, the regions of 8 subdivisions, the settings' gravity and threshold.
    const DefaultSceneState after = ReadDefaultScene();
    EXPECT_EQ(after.handle, 0);
    ASSERT_NE(after.kitScene, nullptr);
    EXPECT_EQ(after.bounceThreshold, s::kPhysics3DStageBounceThreshold);
    EXPECT_EQ(after.regions, 64u);
    EXPECT_EQ(after.gravityY, s::kPhysics3DStageGravityY);
    // Made again before the second scene's spheres woke, which then put their actors into it.
    // The bodies' experiments: the paddle and the ball it pushes, three blasted balls, two fast balls and their posts, the walker,
    // the particles' ground, light ball, trigger gate and tint gate, the spinner, the joints' hanging ball, swing and hammer,
    // the latch, its ball and its floor, the body of the sphere under a broken scale, and the ball on the ignored layer.
    constexpr size_t kExperimentActors =
        2 + std::size(s::kPhysics3DBlasted) + std::size(s::kPhysics3DFastBalls) + std::size(s::kPhysics3DPosts) + 1 + 4 + 1 + 3 + 3 + 1 + 1;
    EXPECT_EQ(after.actors, std::size(s::kPhysics3DStageSpheres) + 1 + kExperimentActors) << "the spheres, the compound and the experiments";
    ASSERT_EQ(GetPxPhysics()->getMaterials(&zero, 1, 0), 1u);
    EXPECT_EQ(zero->getStaticFriction(), 0.6f);

    // Ten seconds on: the ball through the trigger onto the ground and asleep, then lifted through the trigger
    // again when the ground grows; the compound rolled off the ground as one piece.
    RunFrames(300);
    const std::vector<std::string> expected = {"PhysicsContactLogger: Gate OnTriggerEnter Ball", "PhysicsContactLogger: Ball OnTriggerEnter Gate",
        "PhysicsContactLogger: Gate OnTriggerExit Ball", "PhysicsContactLogger: Ball OnTriggerExit Gate", "PhysicsContactLogger: Ball sleeps at (0.00, 0.50, 0.00)",
        "FrameScaler: frame 120 scales Ground to 1.50", "PhysicsContactLogger: Gate OnTriggerEnter Ball",
        "PhysicsContactLogger: Ball OnTriggerEnter Gate", "PhysicsContactLogger: Gate OnTriggerExit Ball",
        "PhysicsContactLogger: Ball OnTriggerExit Gate"};
    // The joints' balls: the swing asleep at its stretch until the hammer strikes it and breaks its spring, once; the
    // hanging ball asleep at its stretch below where it started.
    const std::vector<std::string> expectedJoints = {"PhysicsContactLogger: Swing sleeps at (-1.10, 1.30, 90.00)",
        "PhysicsContactLogger: Swing OnCollisionEnter", "PhysicsContactLogger: Hammer OnCollisionEnter", "PhysicsContactLogger: Swing OnJointBreak",
        "PhysicsContactLogger: Hanging sleeps at (-1.70, 1.40, 90.00)"};
    // The latch switched its collider off in its enter handler: both sides heard the enter and neither an exit; the
    // ball fell on to its floor and sleeps there.
    const std::vector<std::string> expectedLatch = {"PhysicsContactLogger: Latch OnTriggerEnter LatchBall", "PhysicsContactLogger: Latch disables its collider",
        "PhysicsContactLogger: LatchBall OnTriggerEnter Latch", "PhysicsContactLogger: LatchBall OnCollisionEnter",
        "PhysicsContactLogger: LatchBall sleeps at (-0.72, 0.93, 120.00)"};
    std::vector<std::string> logged;
    std::vector<std::string> jointLines;
    std::vector<std::string> latchLines;
    size_t landings = 0;
    for (const std::string& message : log.Messages())
    {
        if (message.rfind("PhysicsContactLogger: Ball OnCollisionEnter contacts 1 speed ", 0) == 0)
            ++landings;
        else if (message.rfind("PhysicsContactLogger: Swing ", 0) == 0 || message.rfind("PhysicsContactLogger: Hammer ", 0) == 0 ||
                 message.rfind("PhysicsContactLogger: Hanging ", 0) == 0)
        {
            // Sleep lines whole; the others up to their message, without the measured values after it.
            const size_t afterName = message.find(' ', std::strlen("PhysicsContactLogger: "));
            jointLines.push_back(message.find(" sleeps ") != std::string::npos ? message : message.substr(0, message.find(' ', afterName + 1)));
        }
        else if (message.rfind("PhysicsContactLogger: Latch", 0) == 0)
            latchLines.push_back(message.find(" OnCollisionEnter ") != std::string::npos ? message.substr(0, message.find(" contacts ")) : message);
        else if (message.rfind("PhysicsContactLogger: ", 0) == 0 || message.rfind("FrameScaler: ", 0) == 0)
            logged.push_back(message);
    }
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(jointLines, expectedJoints);
    EXPECT_EQ(latchLines, expectedLatch);
    EXPECT_EQ(landings, 1u);
    dynamic_array<Object*> bodies(kMemTempAlloc);
    CollectLiveObjectsOfType(Rigidbody::GetClassTypeStatic(), bodies, false);
    // Less the posts, the particles' ground, the two gates, the latch and its floor, which have no body.
    ASSERT_EQ(bodies.size(), 2u + kExperimentActors - std::size(s::kPhysics3DPosts) - 5);
    std::map<std::string, Vector3f> at;
    for (Object* object : bodies)
    {
        auto& body = static_cast<Rigidbody&>(*object);
        Transform& transform = *body.GetGameObject().GetTransformPtr<Transform>();
        const std::string name = body.GetGameObject().GetName();
        at[name] = transform.GetPosition();
        if (name != "Ball" && name != "Compound")
            continue;
        if (name == "Ball")
        {
            EXPECT_NEAR(transform.GetPosition().y, -5.0f + 5.0f * s::kPhysics3DGroundScale + 0.5f, 0.05f) << "on the grown ground";
            continue;
        }
        ASSERT_EQ(name, "Compound");
        EXPECT_GT(transform.GetPosition().x, 6.0f) << "rolled off the ground";
        ASSERT_EQ(transform.GetChildren().size(), 2u);
        const Vector3f left = transform.GetChildren()[0]->GetPosition();
        const Vector3f right = transform.GetChildren()[1]->GetPosition();
        EXPECT_NEAR(Magnitude(right - left), 4.0f * s::kPhysics3DCompoundChildX, 1e-3f) << "one piece";
    }
    // The ball on the layer the ground ignores fell through the whole ground.
    EXPECT_LT(at["Ghost"].y, s::kPhysics3DStageSpheres[0].position.y - s::kPhysics3DStageSpheres[0].radius - s::kPhysics3DGhost.radius);
    EXPECT_EQ(at["Ghost"].x, s::kPhysics3DGhost.position.x);
    // The paddle ended its sweep; the ball it pushed lies ahead of it, moved on sideways only.
    EXPECT_NEAR(at["Paddle"].x, s::kPhysics3DPaddle.position.x + s::kPhysics3DPaddleTravel, 1e-3f);
    EXPECT_GT(at["Pushed"].x, at["Paddle"].x + s::kPhysics3DPaddle.radius + s::kPhysics3DPushed.radius - 0.01f);
    EXPECT_GT(at["Pushed"].x, s::kPhysics3DPushed.position.x + 0.2f);
    EXPECT_NEAR(at["Pushed"].y, s::kPhysics3DPushed.position.y, 1e-4f);
    // The explosion: the nearest ball moved furthest (away from the centre), the middle one less, the far one not.
    const float nearMoved = s::kPhysics3DBlasted[0].position.x - at["BlastNear"].x;
    const float middleMoved = at["BlastMiddle"].x - s::kPhysics3DBlasted[1].position.x;
    EXPECT_GT(middleMoved, 0.02f);
    EXPECT_GT(nearMoved, middleMoved);
    EXPECT_EQ(at["BlastFar"].x, s::kPhysics3DBlasted[2].position.x);
    EXPECT_EQ(at["BlastFar"].y, s::kPhysics3DBlasted[2].position.y);
    // The continuous ball stopped at its post; its plain twin went through its own.
    EXPECT_NEAR(at["FastContinuous"].x, s::kPhysics3DPosts[0].position.x - s::kPhysics3DPosts[0].radius - s::kPhysics3DFastBalls[0].radius, 0.03f);
    EXPECT_GT(at["FastPlain"].x, s::kPhysics3DPosts[1].position.x + 100.0f);
    // Ten seconds of root motion at its speed while falling the whole time.
    EXPECT_NEAR(at["Walker"].x - s::kPhysics3DWalker.position.x, 10.0f * s::kPhysics3DWalkSpeed, 0.5f);
    EXPECT_LT(at["Walker"].y, s::kPhysics3DWalker.position.y - 100.0f);

    // A sphere added to a drawn object fits itself to its renderer's bounds (the ground's mesh, of radius 5, under
    // its scale of 1.5); one added to an object without a renderer keeps its defaults.
    auto objectNamed = [](const char* name) -> GameObject* {
        dynamic_array<Object*> objects(kMemTempAlloc);
        CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
        for (Object* object : objects)
            if (static_cast<GameObject*>(object)->GetName() == std::string(name))
                return static_cast<GameObject*>(object);
        return nullptr;
    };
    for (const auto& [name, radius] : {std::pair{"Ground", 5.0f}, std::pair{"NanBody", 0.5f}})
    {
        SCOPED_TRACE(name);
        GameObject* target = objectNamed(name);
        ASSERT_NE(target, nullptr);
        auto* fitted = AddComponent<SphereCollider>(*target);
        ASSERT_NE(fitted, nullptr);
        EXPECT_NEAR(fitted->GetRadius(), radius, 1e-4f);
        EXPECT_NEAR(Magnitude(fitted->GetCenter()), 0.0f, 1e-4f);
    }

    ASSERT_TRUE(PlayerCleanup(true));
    EXPECT_EQ(GetPxPhysics(), nullptr);
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    // The one error the stage asks for: the sphere under the broken scale, with its path, once.
    const std::string notFinite = std::string("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. "
                                              "Scene hierarchy path \"") + s::kPhysics3DNanSpherePath + "\"";
    size_t notFiniteLines = 0;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
    {
        if (entry.message == notFinite && entry.type == LogType_Error)
        {
            ++notFiniteLines;
            continue;
        }
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
        EXPECT_EQ(entry.message.find("Couldn't load physics"), std::string::npos);
    }
    EXPECT_EQ(notFiniteLines, 1u);
}
}
