/*
 * Holds the collision state of one pair of fixtures and brings it up to date. Create picks a
 * manifold function from the two shape types; UpdateWithRequests later runs it, or a plain overlap
 * test for a sensor, carries impulses over from the previous manifold and turns changes of the
 * touching state into request bits in m_Flags. Update acts on those bits at once and clears them,
 * while a direct caller of UpdateWithRequests has to apply and clear them itself. A contact lives
 * in block allocator memory, so it has to end in Destroy with the allocator that made it.
 */
#include "Runtime/Physics2D/World/Contact.h"

#include <atomic>

#include <new>

#include <box2d/b2_block_allocator.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Fixture.h"
#include "Runtime/Physics2D/World/WorldCallbacks.h"

namespace orvan::physics2d
{
namespace
{
// These wrappers give the library's functions one signature, so a contact can store any of them as
// a plain pointer. The casts are unchecked and rely on Create having matched the shape types.
void CollideCircles(b2Manifold* manifold, const b2Shape* a, const b2Transform& xfA, const b2Shape* b, const b2Transform& xfB)
{
    b2CollideCircles(manifold, static_cast<const b2CircleShape*>(a), xfA, static_cast<const b2CircleShape*>(b), xfB);
}

// The polygon has to come first, which is why Create swaps a circle and polygon pair.
void CollidePolygonAndCircle(b2Manifold* manifold, const b2Shape* a, const b2Transform& xfA, const b2Shape* b, const b2Transform& xfB)
{
    b2CollidePolygonAndCircle(manifold, static_cast<const b2PolygonShape*>(a), xfA, static_cast<const b2CircleShape*>(b), xfB);
}

void CollidePolygons(b2Manifold* manifold, const b2Shape* a, const b2Transform& xfA, const b2Shape* b, const b2Transform& xfB)
{
    b2CollidePolygons(manifold, static_cast<const b2PolygonShape*>(a), xfA, static_cast<const b2PolygonShape*>(b), xfB);
}
}

Contact::Contact(Fixture* fixtureA, int32_t indexA, Fixture* fixtureB, int32_t indexB, CollideFunction collide)
    : m_FixtureA(fixtureA)
    , m_FixtureB(fixtureB)
    , m_ChildIndexA(indexA)
    , m_ChildIndexB(indexB)
    , m_Collide(collide)
    , m_Friction(MixFriction(fixtureA->GetFriction(), fixtureB->GetFriction()))
    , m_Restitution(MixRestitution(fixtureA->GetRestitution(), fixtureB->GetRestitution()))
    , m_RadiusA(fixtureA->GetShape()->m_radius)
    , m_RadiusB(fixtureB->GetShape()->m_radius)
{
    // Destroy reads this count even if the contact was never updated, and the first update copies
    // it into the old manifold, so it has to start at zero.
    m_Manifold.pointCount = 0;
    m_OldManifold.pointCount = 0;
    if (fixtureA->IsSensor() || fixtureB->IsSensor())
        m_Flags |= kSensorFlag;
}

// Colliders make only circles and polygons; any other pair has no contact.
Contact* Contact::Create(Fixture* fixtureA, int32_t indexA, Fixture* fixtureB, int32_t indexB, b2BlockAllocator& allocator)
{
    const b2Shape::Type typeA = fixtureA->GetType();
    const b2Shape::Type typeB = fixtureB->GetType();
    CollideFunction collide = nullptr;
    bool swap = false;
    if (typeA == b2Shape::e_circle && typeB == b2Shape::e_circle)
        collide = &CollideCircles;
    else if (typeA == b2Shape::e_polygon && typeB == b2Shape::e_polygon)
        collide = &CollidePolygons;
    else if (typeA == b2Shape::e_polygon && typeB == b2Shape::e_circle)
        collide = &CollidePolygonAndCircle;
    else if (typeA == b2Shape::e_circle && typeB == b2Shape::e_polygon)
    {
        collide = &CollidePolygonAndCircle;
        // With a circle as A and a polygon as B, the polygon's fixture and child index become side
        // A of the contact. Callers must read the fixtures back from the contact instead of
        // assuming their own order.
        swap = true;
    }
    if (collide == nullptr)
        return nullptr;
    // Free needs the same size again, so Destroy passes sizeof(Contact) too.
    void* memory = allocator.Allocate(sizeof(Contact));
    if (swap)
        return new (memory) Contact(fixtureB, indexB, fixtureA, indexA, collide);
    return new (memory) Contact(fixtureA, indexA, fixtureB, indexB, collide);
}

// A solid contact that still had points leaves bodies that may now fall apart: wake them.
void Contact::Destroy(Contact* contact, b2BlockAllocator& allocator)
{
    if (contact->m_Manifold.pointCount > 0 && !contact->IsSensor())
    {
        contact->m_FixtureA->GetBody()->SetAwake(true);
        contact->m_FixtureB->GetBody()->SetAwake(true);
    }
    contact->~Contact();
    allocator.Free(contact, sizeof(Contact));
}

void Contact::GetWorldManifold(b2WorldManifold* worldManifold) const
{
    // Uses the radii of the last solid update, not the shapes' present ones. With no manifold
    // points, the library returns early and leaves the output unwritten.
    worldManifold->Initialize(&m_Manifold, m_FixtureA->GetBody()->GetTransform(), m_RadiusA,
                              m_FixtureB->GetBody()->GetTransform(), m_RadiusB);
}

void Contact::ResetFriction()
{
    // Replaces a value given through SetFriction with the mix of both fixtures' current friction.
    m_Friction = MixFriction(m_FixtureA->GetFriction(), m_FixtureB->GetFriction());
}

void Contact::ResetRestitution()
{
    m_Restitution = MixRestitution(m_FixtureA->GetRestitution(), m_FixtureB->GetRestitution());
}

void Contact::Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB) const
{
    m_Collide(manifold, m_FixtureA->GetShape(), xfA, m_FixtureB->GetShape(), xfB);
}

uint32_t Contact::UpdateWithRequests(bool hasListener)
{
    // Saved before anything is recomputed: the impulse matching below and the listener's PreSolve
    // both need the previous points.
    m_OldManifold = m_Manifold;
    if ((m_Flags & kHeldDisabledFlag) == 0)
        m_Flags |= kEnabledFlag;
    const bool sensor = IsSensor();
    const bool wasTouching = (m_Flags & kTouchingFlag) != 0;
    const b2Shape* shapeA = m_FixtureA->GetShape();
    const b2Shape* shapeB = m_FixtureB->GetShape();
    const b2Transform& xfA = m_FixtureA->GetBody()->GetTransform();
    const b2Transform& xfB = m_FixtureB->GetBody()->GetTransform();

    uint32_t requests = 0;
    bool touching = false;
    if (sensor)
    {
        // The library's overlap test goes through its distance function, which bumps unguarded
        // global statistics counters; they are never read, and the race checker is told so.
        touching = b2TestOverlap(shapeA, m_ChildIndexA, shapeB, m_ChildIndexB, xfA, xfB);
        // A sensor never has manifold points, so Destroy does not wake its bodies and there are no
        // impulses to carry over.
        m_Manifold.pointCount = 0;
    }
    else
    {
        m_RadiusA = shapeA->m_radius;
        m_RadiusB = shapeB->m_radius;
        Evaluate(&m_Manifold, xfA, xfB);
        touching = m_Manifold.pointCount > 0;
        // Warm starting: a point keeps the impulses of the old point with the same feature id.
        for (int32_t i = 0; i < m_Manifold.pointCount; ++i)
        {
            b2ManifoldPoint& point = m_Manifold.points[i];
            // Cleared first, so a point without a match starts from zero. If the old keys are 5
            // and 9 with normal impulses 2 and 3, and the new keys are 9 and 12, the new points
            // start with 3 and 0.
            point.normalImpulse = 0.0f;
            point.tangentImpulse = 0.0f;
            for (int32_t j = 0; j < m_OldManifold.pointCount; ++j)
            {
                const b2ManifoldPoint& old = m_OldManifold.points[j];
                if (old.id.key == point.id.key)
                {
                    point.normalImpulse = old.normalImpulse;
                    point.tangentImpulse = old.tangentImpulse;
                    break;
                }
            }
        }
        if (touching != wasTouching)
            requests |= kRequestWake;
    }
    m_Flags = touching ? (m_Flags | kTouchingFlag) : (m_Flags & ~kTouchingFlag);

    if (hasListener)
    {
        if (touching && !wasTouching)
            requests |= kRequestBegin;
        if (touching && !sensor)
            requests |= kRequestPreSolve;
        if (!touching && wasTouching)
            requests |= kRequestEnd;
    }
    // For a solid contact with a listener, the first touching update sets wake, begin and
    // pre-solve (0xE0000), further touching ones only pre-solve (0x80000), and the parting one
    // wake and end (0x120000).
    m_Flags |= requests;
    return requests;
}

void Contact::Update(ContactListener* listener)
{
    const uint32_t requests = UpdateWithRequests(listener != nullptr);
    if ((requests & kRequestWake) != 0)
    {
        m_FixtureA->GetBody()->SetAwake(true);
        m_FixtureB->GetBody()->SetAwake(true);
    }
    // The listener needs no null check here, because the begin, pre-solve and end bits are set
    // only when there is one.
    if ((requests & kRequestBegin) != 0)
        listener->BeginContact(this);
    if ((requests & kRequestPreSolve) != 0)
        listener->PreSolve(this, &m_OldManifold);
    if ((requests & kRequestEnd) != 0)
        listener->EndContact(this);
    m_Flags &= ~kRequestMask;
}

void Contact::ClearContinuousMarks()
{
    m_Flags &= ~(kToiFlag | kIslandFlag);
    m_ToiCount = 0;
    m_Toi = 1.0f;
    m_IslandIndexA = -1;
    m_IslandIndexB = -1;
}

void Contact::ClearImpactMarksAtomically()
{
    // Clears just these two bits and leaves m_Toi and m_ToiCount alone. Relaxed order is enough
    // for the bits themselves but publishes no other data, and a plain write to m_Flags must not
    // run at the same time.
    std::atomic_ref<uint32_t>(m_Flags).fetch_and(~static_cast<uint32_t>(kToiFlag | kIslandFlag), std::memory_order_relaxed);
}
}
