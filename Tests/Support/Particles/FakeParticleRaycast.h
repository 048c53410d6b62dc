/*
 * Answers 3D particle queries with geometry that a test can check by hand, and keeps what it was
 * asked. CollideParticles copies the call into queries and then finds where each swept sphere
 * meets the floor; RayCount later counts lanes in those copies by the same index rule. Triggers
 * compare the current x with a range, and IsCollider searches a list the test fills. Particle
 * forces are counted but moved nowhere.
 */
#pragma once
// A 3D physics double for the particle queries: one floor, the plane y = floorY, that every swept
// sphere reaching it hits; triggers are boxes of given component IDs. It records every call, so
// tests can count queries and rays and read the lanes they were given. Install it with a
// RaycastInterfaceScope.
#include <vector>

#include "Runtime/Dynamics/IRaycast.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/ModuleInterfaces.h"

namespace orvan::test
{
class FakeParticleRaycast : public IRaycast
{
public:
    struct Query
    {
        std::vector<ParticleRayBlock> blocks;
        uint32_t end;
        ParticlePhysicsBlock settings;
    };

    int32_t GetParticleSceneHandle(const GameObject&) const override { return 7; }

    void CollideParticles(int32_t sceneHandle, float, const ParticleRayBlock* blocks, size_t blockCount, uint32_t end,
        const ParticlePhysicsBlock& settings, dynamic_array<ParticleCollisionHit>& hits, dynamic_array<ParticleForce3D>&) override
    {
        // Recorded before the early return, so a query that allows no shapes still shows up in
        // queries and in RayCount.
        queries.push_back(Query{std::vector<ParticleRayBlock>(blocks, blocks + blockCount), end, settings});
        lastScene = sceneHandle;
        if (settings.maxCollisionShapes <= 0)
            return;
        for (size_t b = 0; b < blockCount; ++b)
            for (int lane = 0; lane < 4; ++lane)
            {
                const ParticleRayBlock& block = blocks[b];
                // The cast turns a negative index into a very large number, so one comparison
                // skips both negative lanes and those at or past end.
                if (static_cast<uint32_t>(block.index[lane]) >= end)
                    continue;
                const float r = block.radius[lane];
                const float y0 = block.startY[lane] - floorY, y1 = block.endY[lane] - floorY;
                // The sphere must start clear of the floor and end touching or below it. One that
                // already touches at the start gives no hit, unlike in the 2D double.
                if (!(y0 > r && y1 <= r))
                    continue;
                // The fraction of the move at first touch. With floorY 0 and radius 0.5, a move
                // from y 2 to 0 gives (2 - 0.5) / (2 - 0) = 0.75, and 2 + 0.75 * -2 = 0.5, which
                // is floorY + r. The test above ensures y0 > y1, so the divisor is never zero.
                const float t = (y0 - r) / (y0 - y1);
                ParticleCollisionHit hit{};
                hit.index = static_cast<uint32_t>(block.index[lane]);
                hit.position[0] = block.startX[lane], hit.position[1] = block.startY[lane], hit.position[2] = block.startZ[lane];
                hit.movement[0] = block.endX[lane] - block.startX[lane];
                hit.movement[1] = block.endY[lane] - block.startY[lane];
                hit.movement[2] = block.endZ[lane] - block.startZ[lane];
                // The other two parts stay zero from the initialiser. A normalLength other than 1
                // lets a test pass in a normal that is not unit length.
                hit.normal[1] = normalLength;
                hit.point[0] = block.startX[lane] + t * hit.movement[0];
                hit.point[1] = floorY + r;
                hit.point[2] = block.startZ[lane] + t * hit.movement[2];
                hit.colliderInstanceID = floorID;
                hit.secondInstanceID = floorID;
                hits.push_back(hit);
            }
    }

    // Adds the number of forces over all calls; their contents are not kept.
    void ApplyParticleForces(const dynamic_array<ParticleForce3D>& forces) override { appliedForces += forces.size(); }
    // No scene to cast rays into.
    bool Raycast(int32_t, const Ray&, int32_t, int32_t, RaycastHit&, float) override { return false; }
    void RaycastAll(int32_t, const Ray&, int32_t, int32_t, dynamic_array<RaycastHit>&, float) override {}
    GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }

    bool IsCollider(const Orvan::Component& component) const override
    {
        // Matches by address, so the very component must have been listed.
        for (const Orvan::Component* c : colliders)
            if (c == &component)
                return true;
        return false;
    }

    // Inside when the current x lies within [minX, maxX] of the first listed collider.
    void TestParticleTriggers(TriggerOverlapBlock* blocks, size_t blockCount, Orvan::Component* const*, int32_t count) override
    {
        ++triggerCalls;
        // With no colliders the lanes are left as they were. Otherwise bit 0 is set and the other
        // bits of the result are kept.
        for (size_t b = 0; b < blockCount && count > 0; ++b)
            for (int lane = 0; lane < 4; ++lane)
                if (blocks[b].currentX[lane] >= minX && blocks[b].currentX[lane] <= maxX)
                    blocks[b].result[lane] |= 1u;
    }

    // Sums over all recorded queries: a block with indices 0 to 3 and an end of 3 adds three rays.
    size_t RayCount() const
    {
        size_t n = 0;
        for (const Query& q : queries)
            for (const ParticleRayBlock& block : q.blocks)
                for (int lane = 0; lane < 4; ++lane)
                    n += static_cast<uint32_t>(block.index[lane]) < q.end ? 1 : 0;
        return n;
    }

    float floorY = 0.0f;
    float normalLength = 1.0f;
    int32_t floorID = 42;
    float minX = 0.0f, maxX = 0.0f;
    std::vector<const Orvan::Component*> colliders;
    std::vector<Query> queries;
    int triggerCalls = 0;
    size_t appliedForces = 0;
    // Stays -1 until the first CollideParticles call.
    int32_t lastScene = -1;
};

class RaycastInterfaceScope
{
public:
    // The previous interface is read before the new one is set, and the destructor puts it back.
    explicit RaycastInterfaceScope(IRaycast* raycast) : m_Previous(GetRaycastInterface()) { SetRaycastInterface(raycast); }
    ~RaycastInterfaceScope() { SetRaycastInterface(m_Previous); }
    RaycastInterfaceScope(const RaycastInterfaceScope&) = delete;
    RaycastInterfaceScope& operator=(const RaycastInterfaceScope&) = delete;

private:
    IRaycast* m_Previous;
};
}
