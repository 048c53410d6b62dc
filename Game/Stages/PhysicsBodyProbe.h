// A stage script: counts the frames it is updated in, logs where its object is every `logEvery` frames
// ("PhysicsBodyProbe: NAME frame F at (x, y, z)") and, on frame `explodeFrame` (when above 0), hits its own body
// with an explosion of `explosionForce` at (`explosionX`, `explosionY`, `explosionZ`) of radius `explosionRadius`
// as an impulse, logging "PhysicsBodyProbe: NAME explosion at frame F". On its first frame it sets its body moving
// at `launchX` along x when that is not 0. With `logTurn` its position lines end with its rotation
// (" turned (x, y, z, w)").
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class PhysicsBodyProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(PhysicsBodyProbe, Managed::OrvanEngine::MonoBehaviour)
    int32_t logEvery;
    int32_t explodeFrame;
    float explosionForce;
    float explosionX;
    float explosionY;
    float explosionZ;
    float explosionRadius;
    float launchX;
    bool logTurn;

    static constexpr const char* Prefix = "PhysicsBodyProbe: ";

    void Update();

    int32_t frames = 0;
};

void RegisterPhysicsBodyProbe(zorbel::ImageBuilder& b);

}  // namespace Game
