#pragma once
// The world's two callback slots, with the slot names of the geometry library they stand in for,
// over this engine's own fixture and contact types.
#include <box2d/b2_collision.h>

struct b2ContactImpulse;

namespace orvan::physics2d
{
class Fixture;
class Contact;

// Asked whether two fixtures may form a contact; may be called from several jobs at once, so it
// must not change the world.
class ContactFilter
{
public:
    virtual ~ContactFilter() = default;
    virtual bool ShouldCollide(Fixture* fixtureA, Fixture* fixtureB) = 0;
};

// Told about touching changes and solver results; called only on the thread that steps the world.
class ContactListener
{
public:
    virtual ~ContactListener() = default;
    virtual void BeginContact(Contact* contact) = 0;
    virtual void EndContact(Contact* contact) = 0;
    virtual void PreSolve(Contact* contact, const b2Manifold* oldManifold) = 0;
    virtual void PostSolve(Contact* contact, const b2ContactImpulse* impulse) = 0;
};
}
