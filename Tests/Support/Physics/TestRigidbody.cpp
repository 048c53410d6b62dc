/*
 * Body queries look up maps keyed by the component's address, and a body never set reads as still
 * and not kinematic.
 */
#include "Tests/Support/Physics/TestRigidbody.h"

#include "Runtime/Objects/ModuleInterfaces.h"

ORVAN_IMPLEMENT_CLASS(Rigidbody, nullptr, nullptr, nullptr)

namespace orvan::test
{
FakePhysics::FakePhysics() : m_Previous(GetPhysicsInterface())
{
    SetPhysicsInterface(this);
}

FakePhysics::~FakePhysics()
{
    SetPhysicsInterface(m_Previous);
}

Vector3f FakePhysics::GetBodyVelocity(const Orvan::Component& body) const
{
    // Counted before the lookup, so queries for bodies without a set velocity count too.
    ++m_Queries;
    const auto found = m_Velocities.find(&body);
    return found != m_Velocities.end() ? found->second : Vector3f(0.0f, 0.0f, 0.0f);
}

bool FakePhysics::IsBodyKinematic(const Orvan::Component& body) const
{
    const auto found = m_Kinematic.find(&body);
    return found != m_Kinematic.end() && found->second;
}
}
