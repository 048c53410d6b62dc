/*
 * Counts its own updates and, at each multiple of the interval, logs the live particle count of
 * the system on its object.
 */
#include "Game/Stages/ParticleCountProbe.h"

#include <string>

#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"

namespace Game {

void ParticleCountProbe::Update() {
    ++frames;
    // An interval of zero or less turns the logging off, and testing it first keeps the remainder
    // from dividing by zero. An interval of 5 logs at frames 5, 10 and 15.
    if (logEvery <= 0 || frames % logEvery != 0) return;
    zorbel::Ref<Managed::OrvanEngine::ParticleSystem> system = GetComponent<Managed::OrvanEngine::ParticleSystem>();
    if (!system) return;
    const std::string line = std::string(Prefix) + get_name()->ToUtf8() + " frame " + std::to_string(frames) + " holds " +
                             std::to_string(system->get_particleCount());
    Managed::OrvanEngine::Debug::Log(zorbel::Ref<Managed::System::Object>(Managed::System::String::FromUtf8(line)));
}

ZORBEL_CLASS_BEGIN(ParticleCountProbe, "", "ParticleCountProbe", GameImage)
    ZORBEL_FIELD(logEvery, zorbel::kPublic)
    ZORBEL_METHOD(Update, zorbel::kPrivate)
ZORBEL_CLASS_END()

void RegisterParticleCountProbe(zorbel::ImageBuilder& b) {
    b.Add<ParticleCountProbe>();
}

}  // namespace Game
