/*
 * Forwards each contact report to the scene's contact store. Begin and end reports go to the
 * effectors first, so the store handles a contact only after they have.
 */
#include "Runtime/Physics2D/WorldContactListener2D.h"

#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/PhysicsContacts2D.h"

void WorldContactListener2D::BeginContact(orvan::physics2d::Contact* contact)
{
    Effector2D::OnEffectorContactBegin(*contact);
    m_Contacts->BeginPairContact(*contact);
}

void WorldContactListener2D::EndContact(orvan::physics2d::Contact* contact)
{
    Effector2D::OnEffectorContactEnd(*contact);
    m_Contacts->EndPairContact(*contact);
}

void WorldContactListener2D::PreSolve(orvan::physics2d::Contact* contact, const b2Manifold*)
{
    m_Contacts->UpdatePairManifold(*contact);
}

void WorldContactListener2D::PostSolve(orvan::physics2d::Contact* contact, const b2ContactImpulse* impulse)
{
    // A report without impulses adds nothing to the pair.
    if (impulse != nullptr)
        m_Contacts->AddPairImpulses(*contact, *impulse);
}
