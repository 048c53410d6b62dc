#pragma once
// The module's answer to the engine's raycast interface, published from start-up to shutdown.
// No collider component exists in this build yet, so no scene holds a shape: particle sweeps find
// nothing and no component is a 3D collider.
#include "Runtime/Dynamics/IRaycast.h"

class PhysXRaycast final : public IRaycast
{
public:
    int32_t GetParticleSceneHandle(const GameObject& gameObject) const override;
    void FindParticleCollisions(int32_t sceneHandle, float deltaTime, const ParticleRayBlock* blocks, size_t blockCount, uint32_t end,
        const ParticlePhysicsBlock& settings, dynamic_array<ParticleCollisionHit>& hits) override;
    bool IsCollider(const Orvan::Component& component) const override;
    void TestParticleTriggers(TriggerOverlapBlock* blocks, size_t blockCount, Orvan::Component* const* colliders, int32_t count) override;
};
