// The particles stage's script on its prewarmed system: at set frames it emits, simulates with a restart, reads the
// particles back and writes them at a bad and then a good offset, logging the counts (and the argument error) so a
// run can be compared line by line.
#pragma once
#include <string>

#include "Managed/Engine/CoreModule/Object.h"

namespace Game {

class ParticleApiLogger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleApiLogger, Managed::OrvanEngine::MonoBehaviour)
    static constexpr const char* Prefix = "Particles: ";
    void Update();

private:
    void Write(const std::string& text);
};

void RegisterParticleApiLogger(zorbel::ImageBuilder& b);

}  // namespace Game
