// A stage script on a particle system's object: counts the frames it is updated in and logs how many particles the
// system holds every `logEvery` frames ("ParticleCountProbe: NAME frame F holds N").
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class ParticleCountProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(ParticleCountProbe, Managed::OrvanEngine::MonoBehaviour)
    int32_t logEvery;

    static constexpr const char* Prefix = "ParticleCountProbe: ";

    void Update();

    int32_t frames = 0;
};

void RegisterParticleCountProbe(zorbel::ImageBuilder& b);

}  // namespace Game
