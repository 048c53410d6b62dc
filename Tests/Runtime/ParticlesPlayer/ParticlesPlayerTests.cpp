// The particles stage run by the real player loop at 30 virtual frames a second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemEngineModule.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/PlayerStart/HeadlessPlayerStart.h"
#include "Tests/Support/TempFolder.h"
#include "Tools/SampleData/ScriptingAssemblies.h"

namespace
{
// One virtual frame. Thirty of them add up to one second, so particle counts can be checked at
// whole seconds.
constexpr double kFrameTime = 1.0 / 30.0;
// Time shared by the test body and the player loop. It moves only when the test adds a frame to
// it, so the result doesn't depend on how fast the machine runs.
double gClock = 0.0;
double FrameClock()
{
    return gClock;
}

// Walks the live particle systems and gives the first whose GameObject has this name, or null when
// there is none. A system without a GameObject is passed over before its name is read.
ParticleSystem* FindSystem(const char* name)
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

bool StopNoticeLogged(const orvan::test::LogCapture& log)
{
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        if (entry.message.find("OneShotParticles OnParticleSystemStopped") != std::string::npos)
            return true;
    return false;
}
}

TEST(ParticlesPlayer, CountRisesTenASecondToFiftyAndTheOneShotSystemReportsItsStop)
{
    orvan::test::TempFolder folder;
    const std::string app = orvan::test::WriteSampleApp(folder, "particles");
    ASSERT_FALSE(app.empty());

    orvan::test::LogCapture log;
    // The virtual clock goes in before the runtime is initialized, so startup and the first scene
    // already run on it.
    SetTimeManagerRawClock(&FrameClock);
    RegisterParticleSystemModule();
    PlayerInitializeRuntime();
    orvan::sample::RegisterBuildImages();
    orvan::test::OfferCameraCallsAndScreen();
    ASSERT_TRUE(orvan::test::StartHeadlessPlayerEngine(app, log));
    EXPECT_EQ(PlayerLoadFirstScene(false), nullptr);

    ParticleSystem* looping = FindSystem("LoopingParticles");
    ParticleSystem* oneShot = FindSystem("OneShotParticles");
    ASSERT_NE(looping, nullptr);
    ASSERT_NE(oneShot, nullptr);
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_EQ(looping->readOnlyState->randomSeed, 1);

    // Rate 10 with lifetime 5: ten more each second until the first ones die at 5 s.
    std::vector<size_t> counts;
    // Gathers whether the stop notice was in the log at the end of any of the first five seconds,
    // when the last one-shot particles should still be alive.
    bool stoppedEarly = false;
    for (int second = 1; second <= 7; ++second)
    {
        for (int frame = 0; frame < 30; ++frame)
        {
            // The clock moves before the loop runs, so each pass sees a time one frame later than
            // the pass before.
            gClock += kFrameTime;
            PlayerLoop();
        }
        counts.push_back(looping->GetParticleCount());
        if (second <= 5)
            stoppedEarly = stoppedEarly || StopNoticeLogged(log);
    }
    // Ten a second for a lifetime of 5 s gives 10 x 5 = 50, and from then on births and deaths
    // balance. The tolerance of one allows for a birth or death falling just across a second's
    // edge.
    const std::vector<size_t> expected = {10, 20, 30, 40, 50, 50, 50};
    ASSERT_EQ(counts.size(), expected.size());
    for (size_t i = 0; i < counts.size(); ++i)
        EXPECT_NEAR(static_cast<double>(counts[i]), static_cast<double>(expected[i]), 1.0) << "second " << i + 1;
    // The one-shot system emits for 1 s; its last particle dies about 5 s later and the sweep tells the logger.
    EXPECT_FALSE(stoppedEarly);
    // Emission ends at 1 s and the last particle dies near 6 s, so the seventh second leaves time
    // for the notice.
    EXPECT_TRUE(StopNoticeLogged(log)) << log.ConsoleText();
    EXPECT_FALSE(oneShot->IsAlive());

    // The prewarmed system starts full; its script's calls leave these counts and the offset error.
    const std::vector<std::string> scripted = {
        "Particles: PrewarmedParticles frame 2 count 50 playing",
        "Particles: PrewarmedParticles frame 3 Emit(5) count 55",
        "Particles: PrewarmedParticles frame 4 Simulate(2, true, true) count 50 paused",
        "Particles: PrewarmedParticles frame 5 GetParticles 50",
        "Particles: PrewarmedParticles frame 5 SetParticles at offset -1 raised ArgumentOutOfRangeException: offset",
        "Particles: PrewarmedParticles frame 5 SetParticles(3) count 3",
    };
    // Keeps the messages that begin with the prefix, in log order. Comparing the whole list also
    // catches a line that is extra, missing or out of order.
    std::vector<std::string> heard;
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        if (entry.message.rfind("Particles: ", 0) == 0)
            heard.push_back(entry.message);
    EXPECT_EQ(heard, scripted);
    ParticleSystem* prewarmed = FindSystem("PrewarmedParticles");
    ASSERT_NE(prewarmed, nullptr);
    // Simulate paused the system in frame 4, so the three particles set in frame 5 neither age nor
    // gain company up to the seventh second.
    EXPECT_EQ(prewarmed->GetParticleCount(), 3u);

    ASSERT_TRUE(PlayerCleanup(true));
    PlayerCleanupRuntime();
    // The clock function is taken out after cleanup, so later tests in this process don't run on
    // the stopped gClock.
    SetTimeManagerRawClock(nullptr);
    // The capture began before startup, so this covers startup, play and cleanup. The script's
    // offset exception passes only as an ordinary message, not as an entry of the exception type.
    for (const orvan::test::CapturedLogEntry& entry : log.Entries())
        EXPECT_TRUE(entry.type != LogType_Error && entry.type != LogType_Assert && entry.type != LogType_Exception) << entry.message;
}
