#pragma once
// A simulated dynamic 3D body: it owns one dynamic actor of the physics kit from its first awakening
// until it is destroyed (outside the scene while its GameObject is inactive), keeps its serialized
// settings in its own fields and pushes each change into the actor at once; velocities and drags are
// read back from the actor. Forces, torques, poses and the transform sync are the motion operations
// below. Main thread only.
#include <cstdint>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Objects/Component.h"

namespace physkit
{
class RigidDynamic;
struct Transform;
}
struct PhysicsScene;
struct RigidbodyInterpolation;
struct RootMotionData;
class Transform;

class Rigidbody : public Orvan::Component
{
    ORVAN_DECLARE_OBJECT_CLASS(Rigidbody)
public:
    enum Constraints : int32_t
    {
        kFreezePositionX = 0x02,
        kFreezePositionY = 0x04,
        kFreezePositionZ = 0x08,
        kFreezeRotationX = 0x10,
        kFreezeRotationY = 0x20,
        kFreezeRotationZ = 0x40,
        kFreezeRotation = 0x70,
    };
    // The engine's ForceMode values; 3, 4 and anything unknown act as a force.
    enum ForceMode : int32_t
    {
        kForce = 0,
        kImpulse = 1,
        kVelocityChange = 2,
        kAcceleration = 5,
    };

    static constexpr float kMinMass = 1e-7f;
    static constexpr float kMaxMass = 1e9f;

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;
    // The root-motion handler an Animator on the same GameObject moves the body through.
    static void InitializeClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;
    void Deactivate(DeactivateReason reason) override;

    // Settings.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    void SetDrag(float drag);
    float GetDrag() const;
    void SetAngularDrag(float drag);
    float GetAngularDrag() const;
    void SetUseGravity(bool useGravity);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int32_t constraints);
    int32_t GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int32_t mode);
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    int32_t GetInterpolation() const { return m_Interpolate; }
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetMaxAngularVelocity(float maxAngularVelocity);
    float GetMaxAngularVelocity() const;
    void SetSolverIterations(int32_t count);
    int32_t GetSolverIterations() const;
    void SetSolverVelocityIterations(int32_t count);
    int32_t GetSolverVelocityIterations() const;
    void SetCenterOfMass(const Vector3f& centre);
    Vector3f GetCenterOfMass() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Vector3f GetWorldCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();

    // Life cycle and step support.
    void CreateActor(bool addToScene);
    // The colliders on the actor give their shapes back first; with recreateColliders they then
    // make them again elsewhere (on another body or their own static actors).
    void ReleaseActor(bool recreateColliders = false);
    // The report bits of the shapes on the actor follow the GameObject's handled messages.
    void HandledMessageMaskChanged(uint32_t mask) override;
    void UpdateMassDistribution();
    void ApplyConstraints();
    void SyncPoseFromTransform();
    void SetKinematicTarget(const Vector3f& position, const Quaternionf& rotation);
    void FindParentBody(const Rigidbody* ignored);
    void AddToSceneDepthList();
    void RegisterTransformInterest(bool on);
    // Keeps an interpolation record while the body is in a scene with a mode other than none.
    void UpdateInterpolationRecord();
    RigidbodyInterpolation* GetInterpolationRecord() const { return m_Interpolation; }
    // 0 none, 1 interpolate, 2 extrapolate.
    void SetInterpolation(uint8_t mode);

    // Motion.
    void AddForce(const Vector3f& force, int32_t mode);
    // The force at the world position: at the world centre of mass plus the torque about it.
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int32_t mode);
    void AddRelativeTorque(const Vector3f& torque, int32_t mode);
    // Pushes the body away from the position, at the point of its bounds nearest the position (moved down by the
    // upwards modifier), with the force falling off to nothing at the radius (full at any distance for a radius
    // of at most 1e-5).
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int32_t mode);
    // The point of the shapes' bounds nearest the point (the world centre of mass without shapes), with its
    // squared distance to the point.
    Vector3f ClosestPointOnBounds(const Vector3f& point, float& squaredDistance) const;
    // Turns the actor (a kinematic body's target) to the rotation where it stands.
    void ApplyRotation(const Quaternionf& rotation);
    // An Animator's root motion: a kinematic body moves by it; a moving one takes its horizontal velocity and,
    // by the gravity weight, its vertical one.
    void ApplyRootMotion(RootMotionData& record);
    void GetPose(Quaternionf& rotation, Vector3f& position) const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position, bool teleport, bool fromTransform);
    void SetRotation(const Quaternionf& rotation, bool teleport, bool fromTransform);
    void SetKinematicTargetPosition(const Vector3f& position);
    void SetKinematicTargetRotation(const Quaternionf& rotation);
    void SyncFromTransform(bool teleport);
    static bool IsValidRotation(const Quaternionf& rotation);
    // Whether the pose lies within 1e-5 of the transform's world position and rotation (q or -q).
    static bool PoseMatchesTransform(Transform& transform, const Quaternionf& rotation, const Vector3f& position);

    physkit::RigidDynamic* GetActor() const { return m_Actor; }
    // Null once the body's scene is released.
    PhysicsScene* GetScene() const;
    bool IsInScene() const { return m_InScene; }
    bool IsKinematicTargetFromTransform() const { return m_KinematicTargetFromTransform; }
    Rigidbody* GetParentBody() const { return m_ParentBody; }
    bool HasAutomaticInertiaTensor() const { return m_AutomaticInertiaTensor; }
    bool HasAutomaticCenterOfMass() const { return m_AutomaticCenterOfMass; }

    // Membership in one of the 64 depth buckets of the body's scene; managed by the scene's step.
    struct DepthListNode
    {
        Rigidbody* previous = nullptr;
        Rigidbody* next = nullptr;
        int32_t bucket = -1;
    };
    DepthListNode& GetDepthListNode() { return m_DepthListNode; }

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void RefreshChildBodies(const Rigidbody* ignored);
    void ApplyFlags(physkit::RigidDynamic& actor) const;
    void MarkInterpolationReset();
    void FinishPoseChange(const physkit::Transform& pose, bool teleport, bool fromTransform);
    void FreeInterpolationRecord();

    DepthListNode m_DepthListNode;
    physkit::RigidDynamic* m_Actor = nullptr;
    // The handle, not the record: a released scene's handle names nothing (handles are never reused).
    int32_t m_SceneHandle = -1;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    bool m_AutomaticInertiaTensor = true;
    bool m_AutomaticCenterOfMass = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int32_t m_Constraints = 0;
    int32_t m_CollisionDetection = 0;
    int32_t m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    bool m_KinematicTargetFromTransform = false;
    Rigidbody* m_ParentBody = nullptr;
    uint8_t m_Interpolate = 0;
    RigidbodyInterpolation* m_Interpolation = nullptr;
};
