// The particles stage's script row run by the real player loop at 30 virtual frames a second: motionless bursts
// moved only by the game's particle scripts, and a follower that trails its leader after its delay.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Cameras/Light.h"
#include "Runtime/LineRendering/LineRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Scripting/FatalExceptionFlag.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ParticleScriptRow.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace scripts_player_test
{
double gClock = 0.0;
double FrameClock() { return gClock; }

GameObject* FindObject(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
        if (std::string(static_cast<GameObject*>(object)->GetName()) == name)
            return static_cast<GameObject*>(object);
    return nullptr;
}

// The row's system of that name (another row has a system of the same name).
ParticleSystem* FindSystem(const char* name)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), objects, false);
    for (Object* object : objects)
    {
        auto* go = static_cast<GameObject*>(object);
        if (std::string(go->GetName()) == name && go->GetTransformPtr<Transform>()->GetPosition().y == orvan::sample::kParticleScriptRowY)
            return go->QueryComponent<ParticleSystem>();
    }
    return nullptr;
}

struct Point
{
    float x, y, z;
};

// The particles relative to their system's centre.
std::vector<Point> Offsets(ParticleSystem& system, int slot)
{
    const ParticleBuffer& b = *system.particles;
    std::vector<Point> out;
    for (size_t i = 0; i < b.GetParticleCount(); ++i)
        out.push_back({b.position.x[i] - orvan::sample::ParticleScriptRowX(slot), b.position.y[i] - orvan::sample::kParticleScriptRowY,
            b.position.z[i]});
    return out;
}

float Length(Point p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

void Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        gClock += 1.0 / 30.0;
        PlayerLoop();
    }
}
}

TEST(ParticleScriptsPlayer, TheScriptRowMovesItsMotionlessBurstsAndTheTrailerFollowsLate)
{
    using namespace scripts_player_test;
    using orvan::sample::kParticleScriptRowCount;
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "particles");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    // A script that raises is logged, and the log check below reports it, instead of ending the program.
    FatalExceptionFlagOverride fatal{false};
    SetTimeManagerRawClock(&FrameClock);
    RegisterParticleSystemModule();
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);

    ParticleSystem* systems[7] = {};
    for (int slot = 0; slot < 7; ++slot)
    {
        systems[slot] = FindSystem(orvan::sample::kParticleScriptRowNames[slot]);
        ASSERT_NE(systems[slot], nullptr) << orvan::sample::kParticleScriptRowNames[slot];
    }
    Frames(1);
    std::vector<std::vector<Point>> start;
    for (int slot = 0; slot < 7; ++slot)
    {
        start.push_back(Offsets(*systems[slot], slot));
        ASSERT_EQ(start.back().size(), size_t(kParticleScriptRowCount)) << slot;
    }
    for (const Point& p : start[0])
        EXPECT_NEAR(Length(p), orvan::sample::kParticleScriptRowRadius, 1e-4f) << "on the ring";
    Transform* leader = FindObject("Leader")->GetTransformPtr<Transform>();
    Transform* trailer = FindObject("Trailer")->GetTransformPtr<Transform>();
    const Vector3f trailerStart = trailer->GetPosition();

    Frames(14);
    // Attracted: pulled in from the ring, about half a second of the unit pull at strength 5.
    for (const Point& p : Offsets(*systems[0], 0))
        EXPECT_LT(Length(p), 0.8f);
    // Swirled: every particle turned the same way about the axis toward the camera, in the screen's plane.
    const std::vector<Point> swirled = Offsets(*systems[1], 1);
    for (size_t i = 0; i < swirled.size(); ++i)
    {
        const float turn = std::remainder(std::atan2(swirled[i].y, swirled[i].x) - std::atan2(start[1][i].y, start[1][i].x), 6.2831853f);
        EXPECT_LT(turn, -0.05f) << i;
        EXPECT_GT(turn, -1.5f) << i;
        EXPECT_NEAR(swirled[i].z, 0.0f, 1e-5f);
    }
    // Noised: each particle drifted, not all alike.
    const std::vector<Point> noised = Offsets(*systems[2], 2);
    for (size_t i = 0; i < noised.size(); ++i)
        EXPECT_GT(Length({noised[i].x - start[2][i].x, noised[i].y - start[2][i].y, noised[i].z - start[2][i].z}), 1e-3f) << i;
    EXPECT_NE(noised[0].z - start[2][0].z, noised[1].z - start[2][1].z);
    // Turbulent: the worker's noise reached every velocity.
    const ParticleBuffer& turbulent = *systems[3]->particles;
    for (size_t i = 0; i < turbulent.GetParticleCount(); ++i)
        EXPECT_NE(std::fabs(turbulent.velocity.x[i]) + std::fabs(turbulent.velocity.y[i]) + std::fabs(turbulent.velocity.z[i]), 0.0f) << i;
    // Cohesive: the particles closed in on the centres of the grid cells (edge 1.6) they started in.
    const auto cellCentre = [](float v) { return std::floor((v + 4.0f) / 1.6f) * 1.6f - 4.0f + 0.8f; };
    float before = 0.0f, after = 0.0f;
    const std::vector<Point> cohesive = Offsets(*systems[4], 4);
    for (size_t i = 0; i < cohesive.size(); ++i)
    {
        const Point c{cellCentre(start[4][i].x), cellCentre(start[4][i].y), 0.0f};
        before += Length({start[4][i].x - c.x, start[4][i].y - c.y, start[4][i].z});
        after += Length({cohesive[i].x - c.x, cohesive[i].y - c.y, cohesive[i].z});
    }
    EXPECT_LT(after, before);
    // Linked: a line between every two ring neighbours at least, ending on particles.
    Transform& linked = *systems[5]->GetGameObject().GetTransformPtr<Transform>();
    int lines = 0;
    for (Transform* child : linked.GetChildren())
        if (auto* line = child->GetGameObject().QueryComponent<LineRenderer>(); line != nullptr && line->GetEnabled())
        {
            ++lines;
            const Vector3f end = line->GetPosition(0);
            EXPECT_NEAR(std::hypot(end.x - orvan::sample::ParticleScriptRowX(5), end.y - orvan::sample::kParticleScriptRowY), 1.0f, 1e-3f);
        }
    EXPECT_GE(lines, kParticleScriptRowCount);
    // Lit: one named light per particle, at its particle.
    Transform& lit = *systems[6]->GetGameObject().GetTransformPtr<Transform>();
    int lights = 0;
    for (Transform* child : lit.GetChildren())
        if (child->GetGameObject().QueryComponent<Light>() != nullptr)
        {
            ++lights;
            EXPECT_EQ(std::string(child->GetGameObject().GetName()).rfind("Particle Light ", 0), 0u);
        }
    EXPECT_EQ(lights, kParticleScriptRowCount);

    // The leader set off at once; the trailer waits out its second, then follows.
    EXPECT_GT(leader->GetPosition().x, orvan::sample::ParticleScriptRowX(7));
    EXPECT_EQ(trailer->GetPosition().x, trailerStart.x);
    Frames(30);
    EXPECT_GT(trailer->GetPosition().x, trailerStart.x);
    EXPECT_LT(trailer->GetPosition().x, leader->GetPosition().x);

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
