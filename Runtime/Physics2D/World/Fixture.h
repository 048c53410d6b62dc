#pragma once
// A fixture: a shape of its own (a clone made from the world's block allocator) on a body, its
// material and collision filter, and one broad-phase proxy per child of the shape while the body
// is active. Creating or destroying a fixture leaves the body's mass as it is; the owner resets
// the mass once after its last fixture.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <box2d/b2_collision.h>
#include <box2d/b2_shape.h>

#include "Runtime/Core/DynamicArray.h"

class b2BlockAllocator;

namespace orvan::physics2d
{
class Body;
class BroadPhase;
class Fixture;

// Layers are filtered by the world's contact filter, so every fixture keeps these defaults.
struct Filter
{
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

struct FixtureDef
{
    // Cloned; the caller keeps its own.
    const b2Shape* shape = nullptr;
    void* userData = nullptr;
    float friction = 0.2f;
    float restitution = 0.0f;
    float density = 0.0f;
    bool isSensor = false;
    Filter filter;
};

// The broad phase's user data: one child of a fixture's shape.
// A proxy whose box left its fat box: where it goes and how far its body moved.
struct ProxyMove
{
    int32_t proxyId;
    b2AABB aabb;
    b2Vec2 displacement;
};

struct FixtureProxy
{
    b2AABB aabb;
    Fixture* fixture;
    int32_t childIndex;
    int32_t proxyId;
};

// The material of a contact between two fixtures.
inline float MixFriction(float friction1, float friction2)
{
    return std::sqrt(friction1 * friction2);
}

inline float MixRestitution(float restitution1, float restitution2)
{
    return std::max(restitution1, restitution2);
}

class Fixture
{
public:
    b2Shape::Type GetType() const { return m_Shape->GetType(); }
    b2Shape* GetShape() { return m_Shape; }
    const b2Shape* GetShape() const { return m_Shape; }
    bool IsSensor() const { return m_IsSensor; }
    const Filter& GetFilterData() const { return m_Filter; }
    // Stores the filter and has the fixture's contacts filtered again by the next step, and its
    // proxies searched for pairs the old filter kept out.
    void SetFilterData(const Filter& filter);
    void Refilter();
    Body* GetBody() const { return m_Body; }
    Fixture* GetNext() const { return m_Next; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }
    float GetDensity() const { return m_Density; }
    void SetDensity(float density) { m_Density = density; }
    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction) { m_Friction = friction; }
    float GetRestitution() const { return m_Restitution; }
    void SetRestitution(float restitution) { m_Restitution = restitution; }

    // One proxy per child of the shape while the body is active, none while it is inactive.
    int32_t GetProxyCount() const { return m_ProxyCount; }
    const FixtureProxy& GetProxy(int32_t childIndex) const { return m_Proxies[childIndex]; }
    // The job half of moving a proxy with the body: the proxy's box covers its child at both poses; true when
    // the box left the fat box, with the move (and the body's displacement) for the merge.
    bool CoverPoses(int32_t proxyIndex, const BroadPhase& broadPhase, const b2Transform& xf1, const b2Transform& xf2,
        ProxyMove& move);

private:
    friend class World;

    Fixture(Body* body, const FixtureDef& def, b2Shape* shape, FixtureProxy* proxies, int32_t childCount);

    static Fixture* Create(b2BlockAllocator& allocator, Body* body, const FixtureDef& def);
    static void Destroy(b2BlockAllocator& allocator, Fixture* fixture);

    void CreateProxies(BroadPhase& broadPhase, const b2Transform& xf);
    void DestroyProxies(BroadPhase& broadPhase);
    // Moves every proxy to the box covering the child at both poses.
    void Synchronize(BroadPhase& broadPhase, const b2Transform& xf1, const b2Transform& xf2);
    // The proxy's box covers its child at both poses; the child's box at each pose is handed back.
    void CoverChild(FixtureProxy& proxy, const b2Transform& xf1, const b2Transform& xf2, b2AABB& aabb1, b2AABB& aabb2) const;
    void TouchProxies(BroadPhase& broadPhase);

    float m_Density;
    Fixture* m_Next = nullptr;
    Body* m_Body;
    b2Shape* m_Shape;
    float m_Friction;
    float m_Restitution;
    FixtureProxy* m_Proxies;
    int32_t m_ChildCount;
    int32_t m_ProxyCount = 0;
    Filter m_Filter;
    bool m_IsSensor;
    void* m_UserData;
};
}
