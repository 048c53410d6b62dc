#pragma once
// Stand-ins for 3D physics where no 3D physics module is built: a component of the Rigidbody class
// (as far as the audio classes look, a body on the object or an ancestor), and a physics interface whose
// velocity query answers what a test set for each body and whose gravity a test sets.
#include <map>

#include "Runtime/Dynamics/IPhysics.h"
#include "Runtime/Objects/Component.h"

class Rigidbody : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(Rigidbody)
public:
    Rigidbody(MemLabelId label, ObjectCreationMode mode) : Orvan::Component(label, mode) {}
};

namespace orvan::test
{
// Installed as the engine's physics interface while it lives; the previous one comes back after.
class FakePhysics final : public IPhysics
{
public:
    FakePhysics();
    ~FakePhysics() override;
    FakePhysics(const FakePhysics&) = delete;
    FakePhysics& operator=(const FakePhysics&) = delete;

    void SetVelocity(const Rigidbody& body, const Vector3f& velocity) { m_Velocities[&body] = velocity; }
    // Zero for a body without a set velocity.
    Vector3f GetRigidBodyVelocity(const Orvan::Component& body) const override;
    int QueryCount() const { return m_Queries; }
    void SetGravity(const Vector3f& gravity) { m_Gravity = gravity; }
    Vector3f GetGravity() const override { return m_Gravity; }
    void SyncTransformsIfAuto() override { ++m_Syncs; }
    int SyncCount() const { return m_Syncs; }
    // No contact reports come from the stand-in.
    ScriptingObjectRef MakeManagedCollision(const void*) override { return nullptr; }

private:
    IPhysics* m_Previous = nullptr;
    std::map<const Orvan::Component*, Vector3f> m_Velocities;
    mutable int m_Queries = 0;
    int m_Syncs = 0;
    Vector3f m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
};
}
