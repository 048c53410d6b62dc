// Visibility culling in the real player (in a child process), on the particles stage: "Climber"
// (rate 10, CullAndCatchUp, nothing drawn) rides a 2D body up from below the view. No camera sees
// it at first, so it is out of the update and emits nothing; when its box enters the view at 0.8 s
// the camera's notice brings it back caught up (8 particles at once); it then rises 10 a second
// until its box leaves the view at the top, and from then on it is culled with its count frozen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"

namespace particle_culling_run
{
constexpr int kFrames = 91;
constexpr uint64_t kTicks[] = {21, 24, 60, 69, 72, 90};

// The Climber's state at the traced ticks. Culled systems are not in the manager's list, so the
// system is found among all live ones.
class ClimberTrace final : public host::framesink::FrameConsumer
{
public:
    explicit ClimberTrace(std::string path) : m_Path(std::move(path)) {}

    bool WantsFrame(int, uint64_t tick) const override
    {
        for (uint64_t traced : kTicks)
            if (tick == traced)
                Write(tick);
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Write(uint64_t tick) const
    {
        ParticleSystem* climber = nullptr;
        ForEachLiveObjectOfType(
            ParticleSystem::GetClassTypeStatic(),
            [](Object* object, void* found) {
                auto* system = static_cast<ParticleSystem*>(object);
                if (system->GetGameObjectPtr() != nullptr && std::string(system->GetGameObject().GetName()) == "Climber")
                    *static_cast<ParticleSystem**>(found) = system;
            },
            &climber);
        std::ofstream out(m_Path, std::ios::app);
        if (climber == nullptr || climber->state == nullptr)
        {
            out << tick << " no Climber\n";
            return;
        }
        out << tick << " culled=" << climber->state->isCulled << " listed=" << (climber->activeIndex >= 0)
            << " count=" << climber->GetParticleCount() << "\n";
    }

    std::string m_Path;
};
}

TEST(PlayerParticleCullingRun, ASystemOutOfViewWaitsIsCaughtUpWhenSeenAndFreezesWhenItLeaves)
{
    const std::vector<std::string> lines =
        RunStageWithTrace<particle_culling_run::ClimberTrace>("particles", particle_culling_run::kFrames);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "21 culled=1 listed=0 count=0",
                         "24 culled=0 listed=1 count=8",
                         "60 culled=0 listed=1 count=20",
                         "69 culled=0 listed=1 count=23",
                         "72 culled=1 listed=0 count=23",
                         "90 culled=1 listed=0 count=23",
                     }));
}
