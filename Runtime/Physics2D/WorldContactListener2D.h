#pragma once
// Passes the world step's contact reports on to the effectors and the scene's contact store.
#include "Runtime/Physics2D/World/WorldCallbacks.h"

class PhysicsContacts2D;

class WorldContactListener2D final : public orvan::physics2d::ContactListener
{
public:
    explicit WorldContactListener2D(PhysicsContacts2D& contacts) : m_Contacts(&contacts) {}
    void BeginContact(orvan::physics2d::Contact* contact) override;
    void EndContact(orvan::physics2d::Contact* contact) override;
    void PreSolve(orvan::physics2d::Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(orvan::physics2d::Contact* contact, const b2ContactImpulse* impulse) override;

private:
    PhysicsContacts2D* m_Contacts;
};
