// Stage "level" in a whole player run: the scene's box, circle and L-shaped bodies fall under the
// loaded gravity, land on the ground collider and are at rest on it after two seconds of frames
// of the real player loop, their transforms with them; a script of the test's own image on the
// box logs the 2D messages it gets on its way through the trigger zone; the force field pushes
// the ball inside it; and two runs of the player write the same log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Runtime/Math/Random.h"
#include "Runtime/TextComponents/TextBindings.h"
#include "Runtime/2D/Renderer/SpriteRendererBindings.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/Physics2DModule/Collision2D.h"
#include "Managed/Engine/Physics2DModule/Physics2D.h"

#include "Game/GameImage.h"
#include "Managed/Engine/EngineImages.h"
#include "Managed/UI/UiImage.h"
#include "Runtime/2D/Renderer/SpriteRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Mono/Bindings/AnimationModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"

namespace LevelPlayerScripts {

using namespace Managed::OrvanEngine;
using zorbel::Ref;

ZORBEL_IMAGE(LevelPlayerImage, "LevelPlayerTests.dll", "LevelPlayerTests")

// Logs the 2D messages its GameObject gets: triggers with the other collider's GameObject,
// collisions with their contact count, a joint break with the broken joint's connected body.
class MessageLogger final : public MonoBehaviour {
    ZORBEL_CLASS(MessageLogger, MonoBehaviour)
    void Log(const std::string& message) { Debug::Log(Managed::System::String::FromUtf8(get_name()->ToUtf8() + " " + message)); }
    void LogTrigger(const char* message, Ref<Managed::OrvanEngine::Collider2D> other)
    {
        Log(std::string(message) + " " + (other ? other->get_gameObject()->get_name()->ToUtf8() : std::string("(none)")));
    }
    void LogCollision(const char* message, Ref<Collision2D> collision)
    {
        const int32_t contacts = collision ? collision->m_ContactCount : -1;
        Debug::Log(Managed::System::String::FromUtf8(get_name()->ToUtf8() + " " + message + " contacts " + std::to_string(contacts)));
    }
    void OnTriggerEnter2D(Ref<Managed::OrvanEngine::Collider2D> other) { LogTrigger("OnTriggerEnter2D", other); }
    void OnTriggerExit2D(Ref<Managed::OrvanEngine::Collider2D> other) { LogTrigger("OnTriggerExit2D", other); }
    void OnCollisionEnter2D(Ref<Collision2D> collision) { LogCollision("OnCollisionEnter2D", collision); }
    void OnCollisionExit2D(Ref<Collision2D> collision) { LogCollision("OnCollisionExit2D", collision); }
    void OnJointBreak2D(Ref<Managed::OrvanEngine::Joint2D> joint)
    {
        Ref<Managed::OrvanEngine::Rigidbody2D> connected = joint ? joint->get_connectedBody() : Ref<Managed::OrvanEngine::Rigidbody2D>();
        Log(std::string("OnJointBreak2D ") + (!joint ? "(none)" : connected ? connected->get_gameObject()->get_name()->ToUtf8() : "(world)"));
    }
};

ZORBEL_CLASS_BEGIN(MessageLogger, "LevelPlayerTests", "MessageLogger", LevelPlayerImage)
    ZORBEL_METHOD(OnTriggerEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnTriggerExit2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnCollisionEnter2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnCollisionExit2D, zorbel::kPrivate)
    ZORBEL_METHOD(OnJointBreak2D, zorbel::kPrivate)
ZORBEL_CLASS_END()

void FillLevelPlayerImage(zorbel::ImageBuilder& b) { b.Add<MessageLogger>(); }

}  // namespace LevelPlayerScripts

namespace
{
// Set by the replay test for the runs it starts: where the run writes its log lines.
constexpr const char* kLogOutputVariable = "ORVAN_LEVEL_LOG_OUTPUT";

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
    // A sprite renderer on the body draws its sprite.
    bool drawn = false;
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
        const SpriteRenderer* renderer = rigidbody->GetGameObject().QueryComponent<SpriteRenderer>();
        pose.drawn = renderer != nullptr && renderer->GetCachedSprite() != nullptr;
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
    const std::string app = orvan::test::WriteSampleApp(folder, "level");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    // The scripts' random numbers from a fixed state, as a seeded player's are: the level's spawner draws its
    // offsets from them, so two runs match.
    GetGlobalRandom().Seed(1);
    SetTimeManagerRawClock(&FrameClock);
    RegisterPhysics2DModule();
    RegisterAnimationModule();
    PlayerInitializeRuntime();
    // The level's game objects carry the game's scripts: the build's images, as the player registers them.
    Managed::OrvanEngine::RegisterManagedEngineImages();
    Managed::OrvanEngine::UI::RegisterUiImages();
    Game::RegisterGameImages();
    zorbel::RegisterImage(&LevelPlayerScripts::LevelPlayerImage, &LevelPlayerScripts::FillLevelPlayerImage);
    orvan::test::OfferCameraCallsAndScreen();
    // The board's cell effects fade through their sprite renderers' colours, as in the player.
    RegisterSpriteRendererBindings();
    // The level's HUD label is a text mesh its scripts write.
    RegisterTextComponentBindings();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);
    // The level flow has its own player tests.
    orvan::test::PutAwayLevelFlow();

    PhysicsManager2D* manager = GetPhysicsManager2D();
    ASSERT_NE(manager, nullptr);
    PhysicsScene2D* scene = manager->GetPhysicsScene(manager->GetDefaultPhysicsSceneHandle());
    ASSERT_NE(scene, nullptr);
    // The ground, the zone, the field, the screen-edge box, the tap target, the spawner's pit and the tap switch have
    // no body: their fixtures sit on the ground body.
    EXPECT_EQ(scene->groundBody->GetFixtureCount(), 7);
    const std::map<std::string, BodyPose> start = ReadBodies(*scene->world);
    ASSERT_EQ(start.size(), 7u) << log.ConsoleText();
    for (const char* name : {"Box", "Circle", "LShape", "Drifter", "PendulumBob", "SpringWeight", "TiltBall"})
        ASSERT_TRUE(start.count(name)) << name;
    for (const char* name : {"Box", "SpringWeight"})
    {
        auto go = Managed::OrvanEngine::GameObject::Find(Managed::System::String::FromUtf8(name));
        ASSERT_TRUE(go);
        ASSERT_TRUE(go->AddComponent<LevelPlayerScripts::MessageLogger>());
    }
    // The spring holds its weight to the static holder until the weight's pull breaks it.
    ASSERT_EQ(scene->breakableJoints.size(), 1u);

    // Frame by frame, each transform stands where its body is.
    float largestLag = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        gClock += 1.0 / 60.0;
        PlayerLoop();
        for (const auto& [name, pose] : ReadBodies(*scene->world))
            largestLag = std::max({largestLag, std::fabs(pose.transformX - pose.x), std::fabs(pose.transformY - pose.y)});
    }
    EXPECT_LT(largestLag, 1e-4f);
    const std::map<std::string, BodyPose> rest = ReadBodies(*scene->world);
    ASSERT_EQ(rest.size(), 7u);
    // The bob swung about its pivot at the hinge's length.
    const BodyPose& bob = rest.at("PendulumBob");
    EXPECT_NEAR(std::hypot(bob.x + 8.5f, bob.y - 3.0f), 1.5f, 0.02f);
    EXPECT_NEAR(bob.transformY, bob.y, 1e-4f);
    // The broken spring let its weight fall to the ground.
    EXPECT_TRUE(scene->breakableJoints.empty());
    EXPECT_NEAR(rest.at("SpringWeight").lowestY, -0.5f, 0.05f);
    // The field pushed its ball away from the centre at x 7, along the ground.
    EXPECT_GT(rest.at("Drifter").x, start.at("Drifter").x + 0.5f);
    EXPECT_NEAR(rest.at("Drifter").transformX, rest.at("Drifter").x, 1e-4f);
    for (const char* name : {"Box", "Circle", "LShape"})
    {
        SCOPED_TRACE(name);
        const BodyPose& pose = rest.at(name);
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
        // They draw the sample sprite, so frames can show them fall.
        EXPECT_TRUE(pose.drawn);
    }

    // The box's script heard the zone trigger on the way down and the ground at the end, in that
    // order; flat on the ground the box touches it at two points.
    std::vector<std::string> lines, weightLines;
    for (const std::string& message : log.FirstLines())
    {
        if (message.rfind("Box ", 0) == 0)
            lines.push_back(message);
        if (message.rfind("SpringWeight ", 0) == 0)
            weightLines.push_back(message);
    }
    // It starts inside the screen-edge box, a trigger around the view, which it enters at the first step;
    // each trigger message hands over the other collider.
    EXPECT_EQ(lines, (std::vector<std::string>{"Box OnTriggerEnter2D ScreenEdges", "Box OnTriggerEnter2D Zone",
                         "Box OnTriggerExit2D Zone", "Box OnCollisionEnter2D contacts 2"}))
        << log.ConsoleText();
    // The weight heard its spring break once, handed the joint while it still held the holder, and
    // later landed.
    ASSERT_FALSE(weightLines.empty());
    EXPECT_EQ(weightLines[0], "SpringWeight OnJointBreak2D SpringHolder");
    EXPECT_EQ(std::count_if(weightLines.begin(), weightLines.end(),
                  [](const std::string& line) { return line.rfind("SpringWeight OnJointBreak2D", 0) == 0; }),
        1);
    EXPECT_EQ(weightLines.back(), "SpringWeight OnCollisionEnter2D contacts 2");

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception)
            << entry.message;
    if (const char* output = std::getenv(kLogOutputVariable))
    {
        // The job allocator's age report counts frames against jobs that run on real threads, so
        // how slowly a machine runs decides it, not the game: it stays out of the compared log.
        std::ofstream file(output);
        for (const std::string& message : log.FirstLines())
            if (message.rfind("Internal: JobTempAlloc has allocations", 0) != 0)
                file << message << '\n';
    }
}

// The whole run again in two fresh processes: the same data and clock give the same log.
TEST(Physics2DLevelPlayer, TwoRunsWriteTheSameLog)
{
    if (std::getenv(kLogOutputVariable) != nullptr)
        GTEST_SKIP() << "a run started by this test";
    orvan::test::TempFolder folder;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string logs[2];
    for (int run = 0; run < 2; ++run)
    {
        const std::string output = (folder / ("run" + std::to_string(run) + ".log")).string();
        // The run's own output, sanitizer reports included, is kept for the failure message.
        const std::string console = (folder / ("run" + std::to_string(run) + ".console")).string();
        const std::string command = std::string(kLogOutputVariable) + "='" + output + "' '" + self +
            "' --gtest_filter=Physics2DLevelPlayer.TheLevelsThreeBodiesRestOnTheGroundAfterTwoSeconds >'" + console +
            "' 2>&1";
        const int status = std::system(command.c_str());
        if (status != 0)
        {
            std::ifstream consoleFile(console);
            const std::string consoleText{std::istreambuf_iterator<char>(consoleFile), std::istreambuf_iterator<char>()};
            FAIL() << "run " << run << " exited with status " << status << ":\n" << consoleText;
        }
        std::ifstream file(output);
        logs[run].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(logs[0].find("Box OnCollisionEnter2D"), std::string::npos);
    EXPECT_EQ(logs[0], logs[1]);
}
}
