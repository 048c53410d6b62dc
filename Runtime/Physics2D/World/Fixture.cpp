/*
 * Builds a fixture, its cloned shape and its proxy array out of one block allocator, and keeps the
 * proxies in step with the broad phase. A fixture starts with no live proxies; CreateProxies
 * registers one per shape child, and from then on the proxy count bounds the loops that move,
 * touch or remove them. A body's motion reaches the broad phase directly through Synchronize, or
 * through CoverPoses, which only reads the broad phase and hands back a move. Destroy unregisters
 * nothing, so DestroyProxies has to run before it.
 */
#include "Runtime/Physics2D/World/Fixture.h"

#include <new>

#include <box2d/b2_block_allocator.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/BroadPhase.h"
#include "Runtime/Physics2D/World/Contact.h"
#include "Runtime/Physics2D/World/World.h"

namespace orvan::physics2d
{
Fixture::Fixture(Body* body, const FixtureDef& def, b2Shape* shape, FixtureProxy* proxies, int32_t childCount)
    : m_Density(def.density)
    , m_Body(body)
    , m_Shape(shape)
    , m_Friction(def.friction)
    , m_Restitution(def.restitution)
    , m_Proxies(proxies)
    , m_ChildCount(childCount)
    , m_Filter(def.filter)
    , m_IsSensor(def.isSensor)
    , m_UserData(def.userData)
{
    // The array arrives as raw memory, so each slot gets a full value here, with kNullProxy
    // marking it as not yet registered.
    for (int32_t i = 0; i < childCount; ++i)
        m_Proxies[i] = FixtureProxy{b2AABB{}, nullptr, i, BroadPhase::kNullProxy};
}

Fixture* Fixture::Create(b2BlockAllocator& allocator, Body* body, const FixtureDef& def)
{
    b2Shape* shape = def.shape->Clone(&allocator);
    const int32_t childCount = shape->GetChildCount();
    void* proxies = allocator.Allocate(childCount * static_cast<int32_t>(sizeof(FixtureProxy)));
    void* memory = allocator.Allocate(sizeof(Fixture));
    return new (memory) Fixture(body, def, shape, static_cast<FixtureProxy*>(proxies), childCount);
}

// The shape was cloned by its own type, so it goes back at that type's size.
void Fixture::Destroy(b2BlockAllocator& allocator, Fixture* fixture)
{
    b2Shape* shape = fixture->m_Shape;
    int32_t shapeSize = 0;
    switch (shape->GetType())
    {
        case b2Shape::e_circle: shapeSize = sizeof(b2CircleShape); break;
        case b2Shape::e_edge: shapeSize = sizeof(b2EdgeShape); break;
        case b2Shape::e_polygon: shapeSize = sizeof(b2PolygonShape); break;
        case b2Shape::e_chain: shapeSize = sizeof(b2ChainShape); break;
        default: break;
    }
    // The type is read before this point because the shape is gone afterwards; the allocator keeps
    // no size per block and relies on the one passed to Free.
    shape->~b2Shape();
    allocator.Free(shape, shapeSize);
    // The array's size comes from the fixture's own child count, so the fixture itself is freed
    // last.
    allocator.Free(fixture->m_Proxies, fixture->m_ChildCount * static_cast<int32_t>(sizeof(FixtureProxy)));
    fixture->~Fixture();
    allocator.Free(fixture, sizeof(Fixture));
}

void Fixture::CreateProxies(BroadPhase& broadPhase, const b2Transform& xf)
{
    for (int32_t i = 0; i < m_ChildCount; ++i)
    {
        FixtureProxy& proxy = m_Proxies[i];
        m_Shape->ComputeAABB(&proxy.aabb, xf, i);
        proxy.fixture = this;
        proxy.childIndex = i;
        // The broad phase is given the address of this slot, so the array must stay in place until
        // DestroyProxies.
        proxy.proxyId = broadPhase.CreateProxy(proxy.aabb, &proxy);
    }
    m_ProxyCount = m_ChildCount;
}

void Fixture::DestroyProxies(BroadPhase& broadPhase)
{
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        broadPhase.DestroyProxy(m_Proxies[i].proxyId);
        m_Proxies[i].proxyId = BroadPhase::kNullProxy;
    }
    m_ProxyCount = 0;
}

void Fixture::CoverChild(FixtureProxy& proxy, const b2Transform& xf1, const b2Transform& xf2, b2AABB& aabb1,
    b2AABB& aabb2) const
{
    m_Shape->ComputeAABB(&aabb1, xf1, proxy.childIndex);
    m_Shape->ComputeAABB(&aabb2, xf2, proxy.childIndex);
    proxy.aabb.Combine(aabb1, aabb2);
}

void Fixture::Synchronize(BroadPhase& broadPhase, const b2Transform& xf1, const b2Transform& xf2)
{
    for (int32_t i = 0; i < m_ProxyCount; ++i)
    {
        FixtureProxy& proxy = m_Proxies[i];
        b2AABB aabb1;
        b2AABB aabb2;
        CoverChild(proxy, xf1, xf2, aabb1, aabb2);
        // The displacement is the shift of the child's box centre, which can be nonzero for an
        // off-centre child of a body turning in place; CoverPoses reports the body's translation
        // instead.
        broadPhase.MoveProxy(proxy.proxyId, proxy.aabb, aabb2.GetCenter() - aabb1.GetCenter());
    }
}

bool Fixture::CoverPoses(int32_t proxyIndex, const BroadPhase& broadPhase, const b2Transform& xf1, const b2Transform& xf2,
    ProxyMove& move)
{
    FixtureProxy& proxy = m_Proxies[proxyIndex];
    b2AABB aabb1;
    b2AABB aabb2;
    CoverChild(proxy, xf1, xf2, aabb1, aabb2);
    // The proxy's own box is already updated when this returns false. Along x, a fat box from 0 to
    // 2 contains a box from 0.5 to 1.5, so there is no move; a box from 1.5 to 2.5 sticks out and
    // yields one.
    if (broadPhase.GetFatAABB(proxy.proxyId).Contains(proxy.aabb))
        return false;
    move = ProxyMove{proxy.proxyId, proxy.aabb, xf2.p - xf1.p};
    return true;
}

void Fixture::TouchProxies(BroadPhase& broadPhase)
{
    for (int32_t i = 0; i < m_ProxyCount; ++i)
        broadPhase.TouchProxy(m_Proxies[i].proxyId);
}

void Fixture::SetFilterData(const Filter& filter)
{
    m_Filter = filter;
    Refilter();
}

void Fixture::Refilter()
{
    for (ContactEdge* edge = m_Body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        Contact* contact = edge->contact;
        if (contact->GetFixtureA() == this || contact->GetFixtureB() == this)
            contact->FlagForFiltering();
    }
    World* world = m_Body->GetWorld();
    if (world != nullptr)
        TouchProxies(world->GetBroadPhase());
}
}
