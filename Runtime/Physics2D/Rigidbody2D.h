#pragma once
// The component that puts a GameObject under 2D physics: one body in the world of its scene's
// physics scene, kept in step with the stored settings. Colliders of the GameObject and of
// children without a rigid body of their own put their fixtures on it. Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Physics2D/Rigidbody2DPose.h"

class Collider2D;
class GameObject;
struct RootMotionData;
struct PhysicsScene2D;
namespace orvan::physics2d
{
class Body;
class Joint;
class World;
}

class Rigidbody2D : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(Rigidbody2D)
public:
    enum BodyType : int32_t
    {
        kDynamic = 0,
        kKinematic = 1,
        kStatic = 2,
    };
    enum SleepingMode : int32_t
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2,
    };
    enum Constraints : int32_t
    {
        kFreezePositionX = 1,
        kFreezePositionY = 2,
        kFreezeRotation = 4,
    };
    enum ForceMode : int32_t
    {
        kForce = 0,
        kImpulse = 1,
    };

    static constexpr float kMinMass = 1e-4f;
    static constexpr float kMaxMass = 1e6f;
    static constexpr float kMaxDrag = 1e6f;

    Rigidbody2D(MemLabelId label, ObjectCreationMode mode);
    // The physics state goes on the main thread as the object is unregistered: the destructor
    // may run on the deletion thread, beside the simulation and the module's clean-up.
    void CleanupBeforeDestroy() override;

    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateReason reason) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    // Makes the body in the world of the GameObject's physics scene; nothing when it exists.
    void CreateBody();
    orvan::physics2d::Body* GetBody() const { return m_Body; }
    PhysicsScene2D* GetPhysicsScene() const { return m_PhysicsScene; }

    BodyType GetBodyType() const { return static_cast<BodyType>(m_BodyType); }
    void SetBodyType(int32_t type, bool force = false);
    bool GetSimulated() const { return m_Simulated; }
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool on);
    float GetMass() const { return m_Mass; }
    void SetMass(float mass);
    float GetDrag() const { return m_LinearDrag; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    int32_t GetMaterial() const { return m_Material; }
    // Stores the reference and refreshes every attached collider's material.
    void SetMaterial(int32_t material);
    int32_t GetSleepingMode() const { return m_SleepingMode; }
    void SetSleepingMode(int32_t mode);
    bool GetUseFullKinematicContacts() const { return m_UseFullKinematicContacts; }
    int32_t GetCollisionDetection() const { return m_CollisionDetection; }
    // 0 discrete, 1 continuous (the body is a bullet); other values are refused.
    void SetCollisionDetection(int32_t mode);
    int32_t GetInterpolation() const { return m_Interpolate; }
    int32_t GetConstraints() const { return m_Constraints; }
    void SetConstraints(int32_t bits);

    void AddForce(const Vector2f& force, int32_t mode);
    Vector2f GetVelocity() const;
    Vector2f GetCenterOfMass() const;
    // Degrees per second.
    float GetAngularVelocity() const;
    bool IsSleeping() const;
    // Turns the body to the angle (degrees) over one fixed step.
    void MoveRotation(float angle);
    // Called after each step: restores what MoveRotation saved.
    void EndRotationMove();
    bool IsRotationMovePending() const { return m_RotationMovePending; }
    // Root motion from an animator: a kinematic body is placed, a dynamic one gets the motion as
    // velocity with the gravity weight applied.
    void ApplyRootMotion(RootMotionData& record);

    // Wakes the body; a static body is put to rest instead.
    void WakeBody();
    // Mass and inertia as this component decides them (the world's mass-reset hook).
    void ComputeMass();
    static void ResetBodyMass(orvan::physics2d::Body& body);

    // The distinct colliders with fixtures on the body, in instance-ID order.
    int32_t GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const;
    // Every attached collider re-filters its shapes and mixes its materials again; the body wakes.
    void RefreshAttachedColliders();
    // The GameObject's Rigidbody2D when it is not the excluded one and is active in the hierarchy,
    // else the first such one up the ancestors.
    static Rigidbody2D* FindAttachedRigidbody(GameObject& gameObject, const Rigidbody2D* excluded);
    Rigidbody2D* GetParentRigidbody() const { return m_ParentBody; }
    void ComputeParentRigidbody(const Rigidbody2D* excluded = nullptr);

    Rigidbody2DPose& GetPose() { return m_Pose; }
    const Rigidbody2DPose& GetPose() const { return m_Pose; }
    // The depth list the body is in, -1 without a body.
    int32_t GetDepth() const { return m_Depth; }
    // The body was placed from its transform: colliders and constraints follow.
    void OnBodyMoved();
    // A body whose position or angle is no longer finite goes back to the origin at rest.
    void ResetNonFinitePose();
    // Every Joint2D holding the body makes its Box2D joint again (or only lets it go).
    void RecreateAttachedJoints();
    // The transform got another parent: another parent body, another depth list, no history.
    void OnTransformParentChanged();

    int32_t GetConstraintJointCount() const;
    orvan::physics2d::Joint* GetConstraintJoint(int index) const { return m_ConstraintJoints[index]; }

private:
    // Tests set stored fields the way a load does, without the setters' checks.
    friend struct Rigidbody2DStoredFieldAccess;
    friend struct TransformSync2DFieldAccess;

    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void DestroyBody(DeactivateReason reason);
    // Whether the body's scene and world still exist.
    bool IsWorldAlive() const;
    void RebuildConstraints(bool removeOnly);
    // Colliders on the GameObject and below it that are in the update lists take this body.
    void AttachColliders();
    void RecomputeChildParents(const Rigidbody2D* excluded);
    // Number of ancestors of the transform.
    int32_t ComputeTransformDepth() const;
    void LeaveSceneLists();
    // The Joint2D components whose Box2D joints hold the body.
    void CollectAttachedJoints(dynamic_array<class Joint2D*>& joints) const;

    int32_t m_BodyType = kDynamic;
    bool m_Simulated = true;
    bool m_UseFullKinematicContacts = false;
    bool m_UseAutoMass = false;
    float m_Mass = 1.0f;
    float m_LinearDrag = 0.0f;
    float m_AngularDrag = 0.05f;
    float m_GravityScale = 1.0f;
    int32_t m_Material = 0;
    int32_t m_Interpolate = 0;
    int32_t m_SleepingMode = kStartAwake;
    int32_t m_CollisionDetection = 0;
    int32_t m_Constraints = 0;

    orvan::physics2d::Body* m_Body = nullptr;
    // The scene and world the body was made in: a scene destroyed under the component leaves
    // its pointers dangling, so it is looked up again by handle before the world is touched.
    int32_t m_SceneHandle = -1;
    orvan::physics2d::World* m_World = nullptr;
    orvan::physics2d::Joint* m_ConstraintJoints[2] = {nullptr, nullptr};
    PhysicsScene2D* m_PhysicsScene = nullptr;
    Rigidbody2D* m_ParentBody = nullptr;
    Rigidbody2DPose m_Pose;
    int32_t m_Depth = -1;
    float m_SavedAngularVelocity = 0.0f;
    bool m_RotationMovePending = false;
    bool m_ComputingMass = false;
};
