#pragma once
// The base of the 2D joints: the joint ties the body of the GameObject's Rigidbody2D (body A) to
// the connected rigid body's body, or to the world through the scene's ground body, and breaks
// when its reaction exceeds a finite break force or torque. Main thread only.
#include <cstdint>

#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/Behaviour.h"

class Rigidbody2D;
struct PhysicsScene2D;
namespace orvan::physics2d
{
class Body;
class Joint;
}

inline constexpr const char* kJointNoRigidbodyWarning =
    "Cannot create 2D joint on '%s' because somehow the Joint2D is on a GameObject with no Rigidbody2D.\n";
inline constexpr const char* kJointToItselfWarning = "Cannot create the 2D joint on '%s' because it connects to itself.\n";
inline constexpr const char* kJointOtherSceneWarning =
    "Cannot create the 2D joint on '%s' because it connects to a Rigidbody2D in a different physics scene. This is not supported.\n";
inline constexpr const char* kConnectedOtherSceneWarning =
    "Cannot set the connected rigidbody for the '%s' type because it connects to a rigidbody in a different physics scene.\n";
inline constexpr const char* kConnectedNotSettableWarning = "The connected rigidbody for the '%s' type cannot be set.";

class Joint2D : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Joint2D)
public:
    Joint2D(MemLabelId label, ObjectCreationMode mode);
    // The physics state goes on the main thread as the object is unregistered: the destructor
    // may run on the deletion thread, beside the simulation and the module's clean-up.
    void CleanupBeforeDestroy() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateReason reason) override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    virtual void CreateJoint() = 0;
    virtual void DestroyJoint(bool forgetReferenceAngle);
    virtual bool HasConnectedBody() const { return true; }
    void RecreateJoint(bool forgetReferenceAngle);

    // The connected rigid body, null when none is set or it no longer exists.
    Rigidbody2D* GetConnectedBody() const;
    void SetConnectedBody(Rigidbody2D* body);
    bool GetEnableCollision() const { return m_EnableCollision; }
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);
    orvan::physics2d::Joint* GetJoint() const { return m_Joint; }

    virtual Vector2f GetReactionForce(float deltaTime) const = 0;
    virtual float GetReactionTorque(float deltaTime) const = 0;
    bool IsBreakable() const;
    // Whether the last step's reaction exceeds the break force or torque.
    bool ShouldBreak(float deltaTime) const;
    // Breaks the scene's joints the last step overloaded: each hears "OnJointBreak2D" and goes.
    static void BreakOverloadedJoints(PhysicsScene2D& scene, float deltaTime);

protected:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    // Body A of the joint, made on demand; null (with the warning) without a rigid body.
    Rigidbody2D* FindOwnRigidbody() const;
    // Both bodies of a new joint: false, with a warning, when they cannot be joined.
    bool FindBodies(orvan::physics2d::Body*& bodyA, orvan::physics2d::Body*& bodyB);
    // Takes the new Box2D joint: wakes both bodies and lists the joint as breakable when it is.
    void AdoptJoint(orvan::physics2d::Joint* joint);
    bool IsConfigured() const { return m_Configured; }
    // The scene the joint was entered into while it still exists.
    PhysicsScene2D* GetScene() const;

private:
    void SetBreakable(bool on);
    bool m_EnableCollision = false;
    int32_t m_ConnectedRigidBody = 0;
    float m_BreakForce;
    float m_BreakTorque;

    orvan::physics2d::Joint* m_Joint = nullptr;
    PhysicsScene2D* m_PhysicsScene = nullptr;
    int32_t m_SceneHandle = -1;
    int32_t m_LastConnectedBody = 0;
    bool m_Configured = false;
    bool m_Breakable = false;
};
