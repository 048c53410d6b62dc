#pragma once
// The module's answer to the engine's raycast interface, published from start-up to shutdown: the particle
// systems' scene, world collisions, pushes and trigger tests, and the scene rays.
#include "Runtime/Dynamics/IRaycast.h"

class PhysXRaycast final : public IRaycast
{
public:
    int32_t GetParticleSceneHandle(const GameObject& gameObject) const override;
    void CollideParticles(int32_t sceneHandle, float deltaTime, const ParticleRayBlock* blocks, size_t blockCount, uint32_t end,
        const ParticlePhysicsBlock& settings, dynamic_array<ParticleCollisionHit>& hits, dynamic_array<ParticleForce3D>& forces) override;
    void ApplyParticleForces(const dynamic_array<ParticleForce3D>& forces) override;
    bool IsCollider(const Orvan::Component& component) const override;
    void TestParticleTriggers(TriggerOverlapBlock* blocks, size_t blockCount, Orvan::Component* const* colliders, int32_t count) override;
    bool Raycast(int32_t sceneHandle, const Ray& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance) override;
    void RaycastAll(int32_t sceneHandle, const Ray& ray, int32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits,
        float maxDistance) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) const override;
};
