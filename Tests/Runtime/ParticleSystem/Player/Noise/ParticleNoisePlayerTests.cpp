// The particles stage's noise row run by the real player loop at 30 virtual frames a second: the
// streams, straight lines one particle high without noise, are bent by it, over several jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ParticleNoiseRow.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace noise_player_test
{
double gNoiseClock = 0.0;
double NoiseFrameClock()
{
    return gNoiseClock;
}

ParticleSystem* FindNoiseSystem(const char* name)
{
    dynamic_array<Object*> systems(kMemTempAlloc);
    CollectLiveObjectsOfType(ParticleSystem::GetClassTypeStatic(), systems, false);
    for (Object* object : systems)
    {
        auto* system = static_cast<ParticleSystem*>(object);
        if (system->GetGameObjectPtr() != nullptr && std::string(system->GetGameObject().GetName()) == name)
            return system;
    }
    return nullptr;
}

// How far the particles lie off the emitter's line, across the stream (the emitter's local y,
// the screen's y) and along its depth (local x).
struct StreamSpread
{
    float across = 0.0f;
    float depth = 0.0f;
};
StreamSpread SpreadOf(const ParticleSystem& system)
{
    const ParticleBuffer& b = *system.particles;
    StreamSpread s;
    for (size_t i = 0; i < b.GetParticleCount(); ++i)
    {
        s.across = std::max(s.across, std::fabs(b.position.y[i]));
        s.depth = std::max(s.depth, std::fabs(b.position.x[i]));
    }
    return s;
}
}

TEST(ParticleNoisePlayer, NoiseBendsTheStreamsOfTheNoiseRow)
{
    using namespace noise_player_test;
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "particles");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    SetTimeManagerRawClock(&NoiseFrameClock);
    RegisterParticleSystemModule();
    RegisterPhysics2DModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);

    ParticleSystem* turbulent = FindNoiseSystem("Turbulent");
    ParticleSystem* ripple = FindNoiseSystem("Ripple");
    ASSERT_NE(turbulent, nullptr);
    ASSERT_NE(ripple, nullptr);
    for (int frame = 0; frame < 20; ++frame)
    {
        gNoiseClock += 1.0 / 30.0;
        PlayerLoop();
    }
    // Prewarmed: full at once, more than 500 particles and so split over jobs.
    EXPECT_GT(turbulent->GetParticleCount(), 1100u);
    EXPECT_GT(ripple->GetParticleCount(), 250u);
    // Three-dimensional noise pushes across the stream and in depth; the one-dimensional noise
    // across it too (its y push follows how far along a particle is).
    const StreamSpread t = SpreadOf(*turbulent), r = SpreadOf(*ripple);
    EXPECT_GT(t.across, 0.5f);
    EXPECT_GT(t.depth, 0.2f);
    EXPECT_GT(r.across, 0.2f);

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    SetTimeManagerRawClock(nullptr);
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
