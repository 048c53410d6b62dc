// The particles stage's script row in the real player (in a child process): at frame 30 every burst of the row holds
// its twelve particles, the attractor has pulled its ring in, the lights follow their particles, link lines are
// drawn and the leader is on its way; the trailer sets off only after its second. The player's own registrations
// only.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "Host/FrameSink/FrameSink.h"
#include "Runtime/Cameras/Light.h"
#include "Runtime/LineRendering/LineRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Platform/PlayerBridge/PlayerTraceRun.h"
#include "Tools/SampleData/ParticleScriptRow.h"

namespace particle_script_row_run
{
// Half a second in, and a second and a half: the trailer's delay is a second.
constexpr int kFrames = 91;
constexpr uint64_t kTick = 30;
constexpr uint64_t kLateTick = 90;

// By name; on the row's line unless anywhere is set (another row has a "Turbulent", the followers move).
GameObject* RowObject(const char* name, bool anywhere = false)
{
    struct Search
    {
        const char* name;
        bool anywhere;
        GameObject* found;
    } search{name, anywhere, nullptr};
    ForEachLiveObjectOfType(
        GameObject::GetClassTypeStatic(),
        [](Object* object, void* data) {
            auto* s = static_cast<Search*>(data);
            auto* go = static_cast<GameObject*>(object);
            if (std::string(go->GetName()) == s->name &&
                (s->anywhere || go->GetTransformPtr<Transform>()->GetPosition().y == orvan::sample::kParticleScriptRowY))
                s->found = go;
        },
        &search);
    return search.found;
}

template<class T>
int EnabledChildrenWith(GameObject& parent)
{
    int count = 0;
    for (Transform* child : parent.GetTransformPtr<Transform>()->GetChildren())
        if (auto* component = child->GetGameObject().QueryComponent<T>(); component != nullptr && component->GetEnabled())
            ++count;
    return count;
}

class RowTrace final : public host::framesink::FrameConsumer
{
public:
    explicit RowTrace(std::string path) : m_Path(std::move(path)) {}
    bool WantsFrame(int, uint64_t tick) const override
    {
        if (tick == kTick)
            Write();
        if (tick == kLateTick)
            WriteTrailer();
        return false;
    }
    void Receive(const host::framesink::Frame&) override {}

private:
    void Write() const
    {
        std::ofstream out(m_Path);
        for (int slot = 0; slot < 7; ++slot)
        {
            GameObject* go = RowObject(orvan::sample::kParticleScriptRowNames[slot]);
            ParticleSystem* system = go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
            out << orvan::sample::kParticleScriptRowNames[slot] << " " << (system != nullptr ? int(system->GetParticleCount()) : -1) << "\n";
        }
        if (GameObject* attracted = RowObject("Attracted"))
        {
            const ParticleBuffer& b = *attracted->QueryComponent<ParticleSystem>()->particles;
            float farthest = 0.0f;
            for (size_t i = 0; i < b.GetParticleCount(); ++i)
                farthest = std::max(farthest, std::hypot(b.position.x[i] - orvan::sample::ParticleScriptRowX(0), b.position.y[i] - orvan::sample::kParticleScriptRowY));
            out << "attracted within 0.8 " << (farthest < 0.8f) << "\n";
        }
        if (GameObject* linked = RowObject("Linked"))
            out << "lines " << (EnabledChildrenWith<LineRenderer>(*linked) >= 12) << "\n";
        if (GameObject* lit = RowObject("Lit"))
            out << "lights " << EnabledChildrenWith<Light>(*lit) << "\n";
        WriteFollowers(out);
    }
    void WriteTrailer() const
    {
        std::ofstream out(m_Path, std::ios::app);
        WriteFollowers(out);
    }
    static void WriteFollowers(std::ofstream& out)
    {
        const auto moved = [](const char* name) {
            GameObject* go = RowObject(name, true);
            return go != nullptr && go->GetTransformPtr<Transform>()->GetPosition().x > orvan::sample::ParticleScriptRowX(7);
        };
        out << "leader moved " << moved("Leader") << " trailer moved " << moved("Trailer") << "\n";
    }

    std::string m_Path;
};
}

TEST(PlayerParticleScriptRowRun, TheScriptRowMovesItsBurstsInThePlayer)
{
    const std::vector<std::string> lines = RunStageWithTrace<particle_script_row_run::RowTrace>("particles", particle_script_row_run::kFrames);
    EXPECT_EQ(lines, (std::vector<std::string>{"Attracted 12", "Swirled 12", "Noised 12", "Turbulence 12", "Cohesive 12", "Linked 12", "Lit 12",
                         "attracted within 0.8 1", "lines 1", "lights 12", "leader moved 1 trailer moved 0",
                         "leader moved 1 trailer moved 1"}));
}
