// The particle module binding as the player registers it (in a child process), on the particle-kernels
// stage: 0.4 s in (two particles flying), "InitialModule.startSize.scalar" of the rising "Ribbon" stream is written to 2
// through the animation module's custom binding 27, as a clip curve would write it; the particles
// emitted after that carry size 2, those already flying keep their 0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemModules.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"

namespace particle_binding_run
{
constexpr uint64_t kWriteTick = 12;
// Write and read are 18 ticks apart; with tick 12 at 0.4 s the read falls at 1 s, so the stream
// has 0.6 s to emit particles of the new size.
constexpr uint64_t kReadTick = 30;
// One more than kReadTick, as ticks count from 0: with fewer frames Read would not run and the
// trace would lack its last line.
constexpr int kFrames = 31;
constexpr int kParticleBindingType = 27;

// Searches only the manager's active list, so a system that has dropped out of it, for instance by
// culling, gives null just like a missing name. The first match wins.
ParticleSystem* FindSystem(const char* name)
{
    ParticleSystemManager* manager = GetParticleSystemManagerPtr();
    if (manager == nullptr)
        return nullptr;
    for (ParticleSystem* system : manager->activeSystems)
        if (system != nullptr && std::string(system->GetGameObject().GetName()) == name)
            return system;
    return nullptr;
}

class StartSizeTrace final : public host::framesink::FrameConsumer
{
public:
    explicit StartSizeTrace(std::string path) : m_Path(std::move(path)) {}

    // Used as a per-tick hook: the work happens while the sink asks, and the answer is false, so
    // no pixels are requested.
    bool WantsFrame(int, uint64_t tick) const override
    {
        if (tick == kWriteTick)
            Write();
        else if (tick == kReadTick)
            Read();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Write() const
    {
        // Append mode, because Write and Read each open the file anew and the second must keep the
        // first one's lines.
        std::ofstream out(m_Path, std::ios::app);
        AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
        const IAnimationBinding* binding = registry != nullptr ? registry->GetCustomBinding(kParticleBindingType) : nullptr;
        ParticleSystem* ribbon = FindSystem("Ribbon");
        out << "binding=" << (binding != nullptr) << " ribbon=" << (ribbon != nullptr) << "\n";
        if (binding == nullptr || ribbon == nullptr)
            return;
        GenericBinding generic;
        ResolvedBinding bound;
        const bool generated = binding->GenerateBinding(core::string("InitialModule.startSize.scalar"), false, generic);
        // BindValue runs only once GenerateBinding has filled generic, and bound is used below
        // only if both succeeded.
        const bool resolved = generated && binding->BindValue(*ribbon, generic, bound) != nullptr;
        out << "bound=" << resolved << "\n";
        if (!resolved)
            return;
        out << "before=" << binding->GetFloatValue(bound) << "\n";
        binding->SetFloatValue(bound, 2.0f);
        // Reads the value back twice, through the binding and straight from the module's field, to
        // show that the write reached the field itself.
        out << "after=" << binding->GetFloatValue(bound) << " stored=" << ribbon->modules->initial.startSize.scalar << "\n";
    }

    // Every particle is either one of the old ones (0.1) or a new one (2), and every new one is younger
    // than every old one.
    void Read() const
    {
        std::ofstream out(m_Path, std::ios::app);
        ParticleSystem* ribbon = FindSystem("Ribbon");
        if (ribbon == nullptr || ribbon->particles == nullptr)
            return;
        const ParticleBuffer& buffer = *ribbon->particles;
        int olds = 0, news = 0, others = 0;
        // Starting values that any real age replaces. With no new particles oldestNew stays -1 and
        // the age comparison would still hold, which is why news is reported too.
        float youngestOld = 1e9f, oldestNew = -1.0f;
        for (size_t i = 0; i < buffer.GetParticleCount(); ++i)
        {
            // Seconds lived, from the percentage of life used: 50 percent at a reciprocal of 0.5
            // (a 2 s lifetime) gives 0.5 / 0.5 = 1 s.
            const float age = buffer.lifePercent[i] * 0.01f / buffer.startLifetimeReciprocal[i];
            if (buffer.size.x[i] == 0.1f)
            {
                ++olds;
                youngestOld = std::min(youngestOld, age);
            }
            else if (buffer.size.x[i] == 2.0f)
            {
                ++news;
                oldestNew = std::max(oldestNew, age);
            }
            else
                ++others;
        }
        out << "olds=" << (olds > 0) << " news=" << (news > 0) << " others=" << others << " newerAfterWrite=" << (oldestNew < youngestOld) << "\n";
    }

    std::string m_Path;
};
}

TEST(PlayerParticleBindingRun, AnAnimatedStartSizeReachesTheParticlesEmittedAfterIt)
{
    const std::vector<std::string> lines =
        RunStageWithTrace<particle_binding_run::StartSizeTrace>("particle-kernels", particle_binding_run::kFrames);
    // An early return in Write or Read leaves out the lines after it, so a failed comparison also
    // shows how far the run got.
    EXPECT_EQ(lines, (std::vector<std::string>{"binding=1 ribbon=1", "bound=1", "before=0.1", "after=2 stored=2",
                         "olds=1 news=1 others=0 newerAfterWrite=1"}));
}
