#pragma once
// A contact between two fixture children whose fat boxes overlap: the manifold and the one before
// the last update, the touching state and the request bits a collide pass leaves for the pass
// that applies them, the mixed material, the radii of both shapes at the last update and the
// island indices of both bodies as captured for the solver. Contacts are made and destroyed only
// by the contact manager.
#include <cstdint>

#include <box2d/b2_collision.h>
#include <box2d/b2_shape.h>

class b2BlockAllocator;

namespace orvan::physics2d
{
class Body;
class Contact;
class ContactListener;
class Fixture;

// A contact as seen from one of its bodies.
struct ContactEdge
{
    Body* other = nullptr;
    Contact* contact = nullptr;
    ContactEdge* prev = nullptr;
    ContactEdge* next = nullptr;
};

class Contact
{
public:
    enum Flags : uint32_t
    {
        kIslandFlag = 0x1,
        kTouchingFlag = 0x2,
        kEnabledFlag = 0x4,
        kFilterFlag = 0x8,
        kToiFlag = 0x20,
        // Kept by the contact store so that an update does not enable the contact again.
        kHeldDisabledFlag = 0x40,
        kContinuousFlag = 0x80,
        // A fixture's sensor setting never changes, so the contact keeps it rather than reading both fixtures.
        kSensorFlag = 0x100,
        kRequestDestroy = 0x10000,
        kRequestWake = 0x20000,
        kRequestBegin = 0x40000,
        kRequestPreSolve = 0x80000,
        kRequestEnd = 0x100000,
        kRequestMask = kRequestDestroy | kRequestWake | kRequestBegin | kRequestPreSolve | kRequestEnd,
    };

    b2Manifold* GetManifold() { return &m_Manifold; }
    const b2Manifold* GetManifold() const { return &m_Manifold; }
    const b2Manifold* GetOldManifold() const { return &m_OldManifold; }
    // The manifold in world coordinates at the bodies' current poses.
    void GetWorldManifold(b2WorldManifold* worldManifold) const;

    uint32_t GetFlags() const { return m_Flags; }
    bool IsTouching() const { return (m_Flags & kTouchingFlag) != 0; }
    bool IsEnabled() const { return (m_Flags & kEnabledFlag) != 0; }
    // Disables the contact for the rest of this step (an update enables it again).
    void SetEnabled(bool enabled) { m_Flags = enabled ? (m_Flags | kEnabledFlag) : (m_Flags & ~kEnabledFlag); }
    bool IsHeldDisabled() const { return (m_Flags & kHeldDisabledFlag) != 0; }
    void SetHeldDisabled(bool held) { m_Flags = held ? (m_Flags | kHeldDisabledFlag) : (m_Flags & ~kHeldDisabledFlag); }
    bool IsContinuous() const { return (m_Flags & kContinuousFlag) != 0; }
    // The next collide pass asks the body rule and the contact filter again.
    void FlagForFiltering() { m_Flags |= kFilterFlag; }
    // A fresh start for the continuous solve: no cached impact, never chosen, no captured indices.
    void ClearContinuousMarks();
    // The contact's impact time is found afresh. Atomic: two jobs handling its two bodies may both clear it.
    void ClearImpactMarksAtomically();

    Contact* GetNext() const { return m_Next; }
    Fixture* GetFixtureA() const { return m_FixtureA; }
    Fixture* GetFixtureB() const { return m_FixtureB; }
    // The fixtures' bodies, read from the contact's own edges (the edge on body A's list points at B), so
    // that the solver's walks over contacts do not load the fixtures.
    Body* GetBodyA() const { return m_NodeB.other; }
    Body* GetBodyB() const { return m_NodeA.other; }
    int32_t GetChildIndexA() const { return m_ChildIndexA; }
    int32_t GetChildIndexB() const { return m_ChildIndexB; }
    bool IsSensor() const { return (m_Flags & kSensorFlag) != 0; }

    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction) { m_Friction = friction; }
    void ResetFriction();
    float GetRestitution() const { return m_Restitution; }
    void SetRestitution(float restitution) { m_Restitution = restitution; }
    void ResetRestitution();
    float GetTangentSpeed() const { return m_TangentSpeed; }
    void SetTangentSpeed(float speed) { m_TangentSpeed = speed; }

    float GetRadiusA() const { return m_RadiusA; }
    float GetRadiusB() const { return m_RadiusB; }
    int32_t GetIslandIndexA() const { return m_IslandIndexA; }
    int32_t GetIslandIndexB() const { return m_IslandIndexB; }
    // The contact's slot in the contact manager's discrete or continuous array.
    int32_t GetArrayIndex() const { return m_ArrayIndex; }
    // The contact's entry in its collider pair's record: -1 none, -2 when the pair had no room.
    int32_t GetPairEntryIndex() const { return m_PairEntryIndex; }
    void SetPairEntryIndex(int32_t index) { m_PairEntryIndex = index; }

    // The manifold of the two shapes at the given poses of bodies A and B.
    void Evaluate(b2Manifold* manifold, const b2Transform& xfA, const b2Transform& xfB) const;

    // Updates the contact at the bodies' poses (the update of a collide pass) and sets the
    // request bits for what follows from it: wake when a solid contact starts or stops touching;
    // with a listener, begin, pre-solve (solid and touching) and end. Changes only this contact,
    // so collide passes may run it for many contacts at once. Returns the bits it set.
    uint32_t UpdateWithRequests(bool hasListener);

    // Updates the contact and acts on it at once: wakes the bodies and calls the listener
    // (begin, pre-solve with the old manifold, end) as the request bits say, then clears them.
    void Update(ContactListener* listener);

private:
    friend class ContactManager;
    friend class Island;
    friend class World;

    using CollideFunction = void (*)(b2Manifold*, const b2Shape*, const b2Transform&, const b2Shape*, const b2Transform&);

    Contact(Fixture* fixtureA, int32_t indexA, Fixture* fixtureB, int32_t indexB, CollideFunction collide);

    // Null when there is no manifold function for the two shapes; the fixtures may come back
    // swapped so that the shape the function expects first is fixture A.
    static Contact* Create(Fixture* fixtureA, int32_t indexA, Fixture* fixtureB, int32_t indexB, b2BlockAllocator& allocator);
    static void Destroy(Contact* contact, b2BlockAllocator& allocator);

    uint32_t m_Flags = kEnabledFlag;
    Contact* m_Prev = nullptr;
    Contact* m_Next = nullptr;
    ContactEdge m_NodeA;
    ContactEdge m_NodeB;
    Fixture* m_FixtureA;
    Fixture* m_FixtureB;
    int32_t m_ChildIndexA;
    int32_t m_ChildIndexB;
    CollideFunction m_Collide;
    b2Manifold m_Manifold;
    b2Manifold m_OldManifold;
    int32_t m_ToiCount = 0;
    float m_Toi = 0.0f;
    float m_Friction;
    float m_Restitution;
    float m_TangentSpeed = 0.0f;
    float m_RadiusA;
    float m_RadiusB;
    int32_t m_IslandIndexA = -1;
    int32_t m_IslandIndexB = -1;
    int32_t m_ArrayIndex = -1;
    int32_t m_PairEntryIndex = -1;
};
}
