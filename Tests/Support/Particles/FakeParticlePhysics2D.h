/*
 * Stands in for 2D physics with fixed rules, so particle results can be worked out by hand. A
 * collision query is first copied into queries, then each live lane is tested against the floor
 * and appends at most one hit. A trigger query looks at x alone and gives the same answer
 * whichever colliders are passed. The floor, range and IDs are public fields read during the call,
 * so a test may change them between queries.
 */
#pragma once
// A 2D physics double for the particle queries: every swept particle whose move crosses the line
// y = floorY (radius included) hits it; trigger colliders hold x in [minX, maxX]. It records the
// blocks, settings and colliders of every call. Install it with a Physics2DInterfaceScope.
#include <vector>

#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Physics2D/IPhysics2D.h"

namespace orvan::test
{
class FakeParticlePhysics2D : public IPhysics2D
{
public:
    struct Query
    {
        int32_t scene;
        float deltaTime;
        std::vector<ParticleBlock2D> blocks;
        int32_t liveParticleCount;
        ParticleCollisionSettings2D settings;
    };

    void FindParticleCollisions(int32_t sceneHandle, const ParticleTimeValues2D& times, const ParticleBlock2D* blocks, size_t blockCount,
        int32_t liveParticleCount, const ParticleCollisionSettings2D& settings, dynamic_array<ParticleCollision2D>& collisions,
        dynamic_array<ParticleForce2D>&) override
    {
        // The blocks are copied by value, so a test can still read them once the caller's array is
        // reused or gone.
        queries.push_back(Query{sceneHandle, times.deltaTime, std::vector<ParticleBlock2D>(blocks, blocks + blockCount), liveParticleCount, settings});
        for (size_t b = 0; b < blockCount; ++b)
            for (int lane = 0; lane < 4; ++lane)
            {
                const ParticleBlock2D& block = blocks[b];
                // Lanes at or past the live count carry no live particle: with 5 live, index 5 is
                // skipped.
                if (block.index[lane] >= liveParticleCount)
                    continue;
                const float r = block.radius[lane];
                // The lowest point must start on or above the floor and end on or below it. With
                // floorY 0 and radius 0.5, a move from y 2 to 0.25 goes from 1.5 to -0.25 and
                // hits. Touching counts at both ends, so a particle resting at y 0.5 hits in each
                // query.
                if (block.positionY[lane] - r < floorY || block.nextY[lane] - r > floorY)
                    continue;
                ParticleCollision2D c{};
                c.particleIndex = block.index[lane];
                c.position = Vector3f(block.positionX[lane], block.positionY[lane], block.positionZ[lane]);
                c.direction = Vector3f(0.0f, -1.0f, 0.0f);
                c.normal = Vector3f(0.0f, 1.0f, 0.0f);
                // x and z stay at the start of the move; y is the height of the centre when the
                // particle touches the floor.
                c.contactPosition = Vector3f(block.positionX[lane], floorY + r, block.positionZ[lane]);
                c.collider = colliderID;
                c.body = bodyID;
                collisions.push_back(c);
            }
    }

    void TestParticlesAgainstColliders(ParticleTriggerBlock2D* blocks, size_t blockCount, Collider2D* const* colliders, int32_t colliderCount) override
    {
        ++triggerCalls;
        // Holds the colliders of the latest call, while queries grows with each call.
        triggerColliders.assign(colliders, colliders + colliderCount);
        // Both ends of the range are inside, so the default 0 to 0 holds just x = 0. Lanes outside
        // keep the result they came with.
        for (size_t b = 0; b < blockCount; ++b)
            for (int lane = 0; lane < 4; ++lane)
                if (colliderCount > 0 && blocks[b].nextX[lane] >= minX && blocks[b].nextX[lane] <= maxX)
                    blocks[b].result[lane] = 1;
    }

    // The same handle as the created and the default scene below, so IsDefaultPhysicsScene accepts
    // it.
    int32_t GetPhysicsSceneHandle(const GameObject&) const override { return 3; }

    void FixedStep() override {}
    void InterpolatePoses() override {}
    ScriptingObjectRef CreateScriptCollision(const ContactPair2D&) override { return ScriptingObjectRef(); }
    bool GetRayIntersection(int32_t, const Ray&, int32_t, RaycastHit2D&, float) override { return false; }
    GameObject* GetHitGameObject(const RaycastHit2D&) override { return nullptr; }
    void ApplyForcesAtPoints(const dynamic_array<ParticleForce2D>&) override {}
    Vector2f GetBodyVelocity(const Rigidbody2D*) override { return Vector2f(0.0f, 0.0f); }
    bool IsKinematic(const Rigidbody2D*) override { return false; }
    void AutoSyncTransforms() override {}
    void SetAutoSyncTransforms(bool) override {}
    bool GetAutoSyncTransforms() const override { return false; }
    int32_t CreatePhysicsScene() override { return 3; }
    void DestroyPhysicsScene(int32_t) override {}
    bool IsDefaultPhysicsScene(int32_t handle) const override { return handle == 3; }
    int32_t GetDefaultPhysicsSceneHandle() const override { return 3; }
    PhysicsManager2D* GetPhysicsManager2D() override { return nullptr; }

    float floorY = 0.0f;
    int32_t colliderID = 61;
    int32_t bodyID = 62;
    float minX = 0.0f, maxX = 0.0f;
    std::vector<Query> queries;
    std::vector<Collider2D*> triggerColliders;
    int triggerCalls = 0;
};

class Physics2DInterfaceScope
{
public:
    // The initialiser saves the current interface before the body replaces it, so nested scopes
    // unwind to the outer one.
    explicit Physics2DInterfaceScope(IPhysics2D* physics) : m_Previous(GetPhysics2DInterface()) { SetPhysics2DInterface(physics); }
    ~Physics2DInterfaceScope() { SetPhysics2DInterface(m_Previous); }
    Physics2DInterfaceScope(const Physics2DInterfaceScope&) = delete;
    Physics2DInterfaceScope& operator=(const Physics2DInterfaceScope&) = delete;

private:
    IPhysics2D* m_Previous;
};
}
