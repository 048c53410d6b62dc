/*
 * Binds a body component to a dynamic actor of the physics kit. Fields hold the stored settings;
 * setters pass them on while an actor exists, and several getters read the live value back.
 * CreateActor and ReleaseActor control the actor's lifetime, and moving in or out of the scene
 * means building a new actor and carrying the state over. AwakeAfterLoad creates the actor,
 * applies settings, takes the transform's pose and links the body to its parent and depth bucket;
 * Deactivate takes it out again. Mass, kinematic and constraint changes meet in
 * UpdateMassDistribution. Setters such as SetMass wait for pending physics jobs before touching
 * the actor.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Kits/PhysicsKit/PhysicsKitExtensions.h"
#include "Runtime/Dynamics/ActorShapeList.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

ORVAN_IMPLEMENT_CLASS(Rigidbody, &Rigidbody::InitializeClass, nullptr, nullptr)

namespace
{
// Raise this when the stored layout changes, and teach TransferConvertingRead to handle the older
// data.
constexpr int kRigidbodyVersion = 2;

// Calls the visit with the collider of each of the actor's shapes, in shape order.
template<class TVisit>
void ForEachShapeCollider(physkit::RigidDynamic& actor, TVisit visit)
{
    const ActorShapeList shapes(actor);
    for (physkit::Shape* shape : shapes)
        if (auto* collider = static_cast<Collider*>(shape->userData))
            visit(*collider);
}
constexpr uint32_t kConstraintsMeta = 0xC00001;
constexpr uint32_t kCollisionDetectionMeta = 0x800000;
constexpr float kMinInertia = 1.1920929e-7f;
constexpr const char* kInertiaError = "Inertia tensor must be larger then zero in all coordinates.";

// Keeps a count within 1 to 255: 0 and negative values become 1, and 300 becomes 255.
int32_t ClampIterations(int32_t count)
{
    return std::clamp(count, 1, 255);
}

Vector3f ZeroFrozen(Vector3f v, int32_t constraints, int32_t xBit, int32_t yBit, int32_t zBit)
{
    if ((constraints & xBit) != 0)
        v.x = 0.0f;
    if ((constraints & yBit) != 0)
        v.y = 0.0f;
    if ((constraints & zBit) != 0)
        v.z = 0.0f;
    return v;
}

// The physics settings' defaults, or the settings' own defaults without a loaded manager.
void DefaultSolverSettings(uint32_t& positions, uint32_t& velocities, float& sleepThreshold)
{
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    positions = static_cast<uint32_t>(ClampIterations(settings != nullptr ? settings->GetDefaultSolverIterations() : 6));
    velocities = static_cast<uint32_t>(ClampIterations(settings != nullptr ? settings->GetDefaultSolverVelocityIterations() : 1));
    sleepThreshold = settings != nullptr ? settings->GetSleepThreshold() : 0.005f;
}
}

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode)
    : Orvan::Component(label, mode)
{
}

Rigidbody::~Rigidbody() = default;

// The colliders give up their shapes but are not built again, since this body is going away. It
// runs before the base cleanup, while the component is still whole.
void Rigidbody::CleanupBeforeDestroy()
{
    ReleaseActor(false);
    Orvan::Component::CleanupBeforeDestroy();
}

// Without an actor the defaults go straight into the fields, and the applied copies are set to
// match. With an actor the setters are used, so that it receives the defaults too.
void Rigidbody::Reset()
{
    Orvan::Component::Reset();
    if (m_Actor == nullptr)
    {
        m_Mass = 1.0f;
        m_Drag = 0.0f;
        m_AngularDrag = 0.05f;
        m_Constraints = 0;
        m_UseGravity = true;
        m_IsKinematic = false;
        m_CollisionDetection = 0;
        m_AppliedCollisionDetection = 0;
        m_DetectCollisions = true;
        m_AppliedDetectCollisions = true;
    }
    else
    {
        SetMass(1.0f);
        SetDrag(0.0f);
        SetAngularDrag(0.05f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Orvan::Component::CheckConsistency();
    // Also replaces a NaN.
    if (!(m_Mass > kMinMass))
        m_Mass = kMinMass;
}

// One field list serves writing, reading, converting and the type tree, so the order here is the
// stored layout. Changing it means raising the version.
template<class TTransfer>
void Rigidbody::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kRigidbodyVersion);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_Drag, "m_Drag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_UseGravity, "m_UseGravity");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    // The two bools and the interpolation byte above take three bytes; aligning pads the stream
    // before the 32-bit constraints.
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsMeta);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection", kCollisionDetectionMeta);
}

void Rigidbody::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Rigidbody::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    TransferFields(transfer);
}

// None of this class's stored fields refers to another object, so only the base has references to
// remap.
void Rigidbody::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
}

void Rigidbody::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Rigidbody::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // The first layout froze all rotation with one bool.
    if (transfer.StoredVersionAtMost(1))
    {
        bool frozen = false;
        if (transfer.BeginField("m_FreezeRotation", "bool") > 0)
        {
            transfer.ReadValue(frozen);
            transfer.EndField();
        }
        m_Constraints = frozen ? kFreezeRotation : 0;
    }
}

// Brings the actor in line with the loaded fields. The order matters: the actor must exist before
// settings and pose are applied, and the depth list comes last because it needs the scene that
// CreateActor assigned.
void Rigidbody::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    WaitForPendingPhysicsJobs();
    const bool active = GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy();
    RegisterTransformInterest(active);
    CreateActor(active);
    // CreateActor returns early when an actor in the wanted state exists, so freshly loaded fields
    // would not reach it. The setters push them through.
    if ((mode & 1) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
    }
    UpdateInterpolationRecord();
    if (active)
        SyncPoseFromTransform();
    if (!m_IsKinematic)
        m_KinematicTargetFromTransform = false;
    // On activation the colliders below move their shapes onto this body.
    if ((mode & 8) != 0 && GetGameObjectPtr() != nullptr)
    {
        MessageData data;
        GetGameObject().GetTransformPtr<Transform>()->BroadcastMessage(kForceRecreateCollider, data);
    }
    // Bit 0 or bit 2 triggers the search for a parent body if none is known; bit 2 alone also
    // makes the bodies below search again. Mode 1 thus looks upwards only, mode 4 in both
    // directions, and mode 8 in neither.
    if ((mode & 5) != 0)
    {
        if (m_ParentBody == nullptr)
            FindParentBody(nullptr);
        if ((mode & 4) != 0)
            RefreshChildBodies(nullptr);
    }
    AddToSceneDepthList();
}

// Takes the body out of the scene but keeps an actor outside it, so properties can still be read
// and set while inactive.
void Rigidbody::Deactivate(DeactivateReason reason)
{
    Orvan::Component::Deactivate(reason);
    WaitForPendingPhysicsJobs();
    // The pairs must go while the scene handle is valid; CreateActor(false) below resets it when
    // it replaces the actor.
    if (PhysicsScene* scene = GetScene())
        RemoveBodyPairs(*scene, *this);
    RegisterTransformInterest(false);
    // When the whole GameObject is being destroyed this work is skipped, and CleanupBeforeDestroy
    // releases the actor. Otherwise the bodies below look for a new parent; this component is
    // still attached, so it is passed as the one to ignore.
    if (reason != kGameObjectBeingDestroyedDeactivate)
    {
        RefreshChildBodies(this);
        CreateActor(false);
    }
    UnlinkBodyDepthBucket(*this);
}

void Rigidbody::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    UpdateInterpolationRecord();
}

// Keeps one rule: a record exists only while interpolation is on and the body is in a scene that
// can be found. Repeated calls are harmless, as an existing record is kept and a missing one is
// not freed twice.
void Rigidbody::UpdateInterpolationRecord()
{
    PhysicsScene* scene = GetScene();
    if (m_Interpolate != 0 && m_InScene && scene != nullptr)
    {
        if (m_Interpolation == nullptr)
        {
            m_Interpolation = ORVAN_NEW(RigidbodyInterpolation, kMemPhysics);
            m_Interpolation->body = this;
            AppendInterpolationRecord(*scene, *m_Interpolation);
        }
        return;
    }
    FreeInterpolationRecord();
}

// The scene's list points at the record, so it is unlinked before the delete. That needs GetScene
// to work, which is why ReleaseActor calls this before it resets the handle.
void Rigidbody::FreeInterpolationRecord()
{
    if (m_Interpolation == nullptr)
        return;
    if (PhysicsScene* scene = GetScene())
        UnlinkInterpolationRecord(*scene, *m_Interpolation);
    ORVAN_DELETE(m_Interpolation, kMemPhysics);
    m_Interpolation = nullptr;
}

void Rigidbody::MarkInterpolationReset()
{
    if (m_Interpolation != nullptr)
        m_Interpolation->reset = 1;
}

// Both flags are cleared first, so at most one is on afterwards. Modes 1 and 2 turn on the swept
// kind, 3 the speculative kind, and 0 or any other value neither.
void Rigidbody::ApplyFlags(physkit::RigidDynamic& actor) const
{
    actor.setRigidBodyFlag(physkit::RigidBodyFlag::eENABLE_CCD, false);
    actor.setRigidBodyFlag(physkit::RigidBodyFlag::eENABLE_SPECULATIVE_CCD, false);
    if (m_CollisionDetection == 1 || m_CollisionDetection == 2)
        actor.setRigidBodyFlag(physkit::RigidBodyFlag::eENABLE_CCD, true);
    else if (m_CollisionDetection == 3)
        actor.setRigidBodyFlag(physkit::RigidBodyFlag::eENABLE_SPECULATIVE_CCD, true);
}

// Ensures an actor that is in the scene or outside it, as asked. An existing actor in the other
// state is replaced, not moved. On failure to create one, the old actor stays as it was.
void Rigidbody::CreateActor(bool addToScene)
{
    WaitForPendingPhysicsJobs();
    // With no actor at all the work goes on even for false: an inactive body still gets an actor,
    // just not in a scene.
    if (m_Actor != nullptr && m_InScene == addToScene)
        return;
    physkit::Physics* physics = GetPxPhysics();
    if (physics == nullptr)
        return;
    uint32_t positions = 0, velocities = 0;
    float sleepThreshold = 0.0f;
    DefaultSolverSettings(positions, velocities, sleepThreshold);
    physkit::RigidDynamic* actor = physics->createRigidDynamic(physkit::Transform(physkit::Identity));
    if (actor == nullptr)
        return;
    actor->setSolverIterationCounts(positions, velocities);
    actor->setSleepThreshold(sleepThreshold);
    actor->userData = this;
    // The detection flags are set directly. ReleaseActor marks the current mode as applied, so
    // SetCollisionDetectionMode further down returns without touching the new actor.
    ApplyFlags(*actor);

    if (physkit::RigidDynamic* old = m_Actor)
    {
        // The new actor inherits the old one's state.
        const physkit::Transform massPose = old->getCMassLocalPose();
        // All of this must be read before ReleaseActor, which frees the old actor. ReleaseActor
        // also clears m_Actor and m_InScene, so both are assigned again after it.
        const physkit::Vec3 tensor = old->getMassSpaceInertiaTensor();
        const physkit::Vec3 velocity = old->getLinearVelocity();
        const physkit::Vec3 angularVelocity = old->getAngularVelocity();
        uint32_t oldPositions = 0, oldVelocities = 0;
        old->getSolverIterationCounts(oldPositions, oldVelocities);
        const float oldSleepThreshold = old->getSleepThreshold();
        const float maxAngularVelocity = old->getMaxAngularVelocity();
        const float maxDepenetration = old->getMaxDepenetrationVelocity();
        ReleaseActor(true);
        m_InScene = addToScene;
        m_Actor = actor;
        // Only hand-set values are carried over. These setters switch the automatic mode off, so
        // calling them for an automatic body would freeze its tensor or centre for good.
        if (!m_AutomaticInertiaTensor)
        {
            SetInertiaTensorRotation(ToQuaternion(massPose.q));
            SetInertiaTensor(ToVector(tensor));
        }
        if (!m_AutomaticCenterOfMass)
            SetCenterOfMass(ToVector(massPose.p));
        // The velocities are restored before SetIsKinematic, while the new actor does not yet
        // carry the kinematic flag.
        SetVelocity(ToVector(velocity));
        SetAngularVelocity(ToVector(angularVelocity));
        SetSolverIterations(static_cast<int32_t>(oldPositions));
        SetSolverVelocityIterations(static_cast<int32_t>(oldVelocities));
        m_Actor->setSleepThreshold(oldSleepThreshold);
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetDetectCollisions(m_DetectCollisions);
        m_Actor->setMaxAngularVelocity(maxAngularVelocity);
        m_Actor->setMaxDepenetrationVelocity(maxDepenetration);
    }
    else
    {
        // A first actor has no state to inherit: it starts with unit inertia, and the fields are
        // written directly. SetIsKinematic, for one, would also recompute the mass and wake the
        // body.
        m_InScene = addToScene;
        m_Actor = actor;
        actor->setMassSpaceInertiaTensor(physkit::Vec3(1.0f, 1.0f, 1.0f));
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlag(physkit::ActorFlag::eDISABLE_GRAVITY, !m_UseGravity);
        actor->setRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC, m_IsKinematic);
        m_AppliedCollisionDetection = m_CollisionDetection;
    }
    // The actor joins the scene last, when it is fully set up. If no scene is found the handle
    // becomes -1, which GetScene reports as null.
    if (addToScene && GetGameObjectPtr() != nullptr)
    {
        PhysicsScene* scene = GetPhysicsSceneForGameObject(GetGameObject());
        m_SceneHandle = scene != nullptr ? scene->handle : -1;
        if (scene != nullptr)
            scene->scene->addActor(*m_Actor);
    }
    // Has to follow the scene assignment, because the record is kept only for a body whose scene
    // can be found.
    UpdateInterpolationRecord();
    // Joints that name this body bind to the new actor.
    SetupJointsOfBody(*this);
}

PhysicsScene* Rigidbody::GetScene() const
{
    return m_SceneHandle >= 0 ? GetPhysicsScene(m_SceneHandle) : nullptr;
}

// Tears the actor down in a fixed order: list and record first, while the scene handle is valid,
// then shapes, actor and handle. With recreateColliders set, the colliders build themselves anew
// once the actor is gone.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    WaitForPendingPhysicsJobs();
    UnlinkBodyDepthBucket(*this);
    FreeInterpolationRecord();
    if (m_Actor != nullptr)
    {
        // The colliders give their shapes back before the actor goes, and may then move elsewhere.
        ActorShapeList colliders(*m_Actor);
        // From here on the list holds the colliders instead of the shapes, so both loops can use
        // it after Cleanup has taken the shapes away, and the second even after the actor's
        // release.
        colliders.ReplaceShapesByUserData();
        for (uint32_t i = 0; i < colliders.size(); ++i)
            if (auto* collider = static_cast<Collider*>(colliders.UserDataAt(i)))
                collider->Cleanup();
        if (m_Actor->getScene() != nullptr)
            m_Actor->getScene()->removeActor(*m_Actor, true);
        m_Actor->release();
        m_Actor = nullptr;
        if (recreateColliders)
            for (uint32_t i = 0; i < colliders.size(); ++i)
                if (auto* collider = static_cast<Collider*>(colliders.UserDataAt(i)))
                    collider->CreateIgnoring(this);
        // The next actor is built from the current settings, so they count as applied.
        m_AppliedCollisionDetection = m_CollisionDetection;
        m_AppliedDetectCollisions = m_DetectCollisions;
    }
    m_SceneHandle = -1;
    m_InScene = false;
}

void Rigidbody::SetMass(float mass)
{
    WaitForPendingPhysicsJobs();
    // The comparison comes before the clamp to catch NaN, which fails it and becomes kMinMass;
    // clamp alone would hand the NaN through.
    m_Mass = std::clamp(mass > kMinMass ? mass : kMinMass, kMinMass, kMaxMass);
    if (m_Actor == nullptr)
        return;
    // An automatic tensor depends on the mass and has to be recomputed with it. A hand-set tensor
    // stays, and only the mass changes.
    if (m_AutomaticInertiaTensor)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
}

void Rigidbody::SetDrag(float drag)
{
    WaitForPendingPhysicsJobs();
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

// The actor's value wins while there is one; the field answers only without it.
float Rigidbody::GetDrag() const
{
    return m_Actor != nullptr ? m_Actor->getLinearDamping() : m_Drag;
}

void Rigidbody::SetAngularDrag(float drag)
{
    WaitForPendingPhysicsJobs();
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor != nullptr ? m_Actor->getAngularDamping() : m_AngularDrag;
}

// Only a change from off to on wakes the body, so a sleeping one starts to fall. The test needs
// the previous value, which is why the field is written last.
void Rigidbody::SetUseGravity(bool useGravity)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor != nullptr)
    {
        if (useGravity && !m_UseGravity)
            WakeUp();
        m_Actor->setActorFlag(physkit::ActorFlag::eDISABLE_GRAVITY, !useGravity);
    }
    m_UseGravity = useGravity;
}

// The field is set even without an actor, so a later CreateActor picks it up. Nothing more happens
// if the actor's flag already agrees.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Actor == nullptr || m_Actor->hasRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC) == kinematic)
        return;
    WaitForPendingPhysicsJobs();
    m_Actor->setRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC, kinematic);
    UpdateInterpolationRecord();
    // While kinematic, a body has only its mass kept up to date, so centre and inertia must be
    // worked out again on the way back to dynamic. The call reads m_IsKinematic, which is already
    // set above.
    UpdateMassDistribution();
    m_IsKinematic = m_Actor->hasRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC);
    m_KinematicTargetFromTransform = kinematic;
    // WakeUp does nothing for a kinematic actor, so it can only come after the flag is cleared.
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    WaitForPendingPhysicsJobs();
    if (constraints == m_Constraints)
        return;
    // Wakes the body only when some axis is released. Going from bits 0110 to 0010 leaves 0100, so
    // it wakes; going from 0010 to 0110 leaves 0, and it may sleep on.
    if ((m_Constraints & ~constraints) != 0)
        WakeUp();
    m_Constraints = constraints;
    // ApplyConstraints sets the inertia of frozen axes to zero, so releasing one needs the tensor
    // computed afresh before the remaining freezes are applied.
    UpdateMassDistribution();
}

void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    WaitForPendingPhysicsJobs();
    // Compared with the applied mode, not the field: loading overwrites m_CollisionDetection, and
    // a test against it would find no change and leave the actor in the old mode.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    ApplyFlags(*m_Actor);
    // The shapes' filter data carries the mode as well and must follow the actor's flags.
    ForEachShapeCollider(*m_Actor, [&](Collider& collider) { collider.SetFilterCollisionDetectionMode(mode); });
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    WaitForPendingPhysicsJobs();
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = detect;
    m_AppliedDetectCollisions = detect;
    // The filter stores the opposite sense, collisions off, hence the negation.
    if (m_Actor != nullptr)
        ForEachShapeCollider(*m_Actor, [&](Collider& collider) { collider.SetFilterDetectCollisionsOff(!detect); });
}

// Rewrites the report bits in the filter data of the actor's shapes, so contacts and triggers are
// reported according to the messages now handled.
void Rigidbody::HandledMessageMaskChanged(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    const uint32_t bits = ColliderFilter::ReportBitsForMessages(mask);
    // Pairs that already exist were set up under the previous mask, so they are promoted here when
    // trigger stay messages are handled.
    if ((mask & ColliderFilter::MessageBit(kOnTriggerStay)) != 0)
        if (PhysicsScene* scene = GetScene())
            PromoteBodyPairs(*scene, *this);
    // Eight shapes at a time: the layer stays in the low byte.
    physkit::Shape* shapes[8];
    // A batch of fewer than eight ends the loop. With 16 shapes it reads 8, 8 and then 0, so a
    // full last batch costs one more call.
    for (uint32_t start = 0;; start += 8)
    {
        const uint32_t count = m_Actor->getShapes(shapes, 8, start);
        for (uint32_t i = 0; i < count; ++i)
        {
            physkit::FilterData data = shapes[i]->getSimulationFilterData();
            // Replaces everything above the low byte: 0x0305 with bits 0x0400 becomes 0x0405.
            data.word0 = (data.word0 & 0xFFu) | bits;
            shapes[i]->setSimulationFilterData(data);
        }
        if (count < 8)
            break;
    }
}

// Frozen axes are zeroed on the way in, so (1, 2, 3) with Y frozen is set as (1, 0, 3). Velocity
// has no field of its own, so without an actor the value is dropped.
void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToKit(ZeroFrozen(velocity, m_Constraints, kFreezePositionX, kFreezePositionY, kFreezePositionZ)), true);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor != nullptr ? ToVector(m_Actor->getLinearVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToKit(ZeroFrozen(velocity, m_Constraints, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ)), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? ToVector(m_Actor->getAngularVelocity()) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetMaxAngularVelocity(float maxAngularVelocity)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor != nullptr)
        m_Actor->setMaxAngularVelocity(maxAngularVelocity);
}

float Rigidbody::GetMaxAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getMaxAngularVelocity() : 0.0f;
}

// The kit takes both counts in one call, so the velocity count is read first and passed back
// unchanged. Without an actor the request is lost.
void Rigidbody::SetSolverIterations(int32_t count)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr)
        return;
    uint32_t positions = 0, velocities = 0;
    m_Actor->getSolverIterationCounts(positions, velocities);
    m_Actor->setSolverIterationCounts(static_cast<uint32_t>(ClampIterations(count)), velocities);
}

int32_t Rigidbody::GetSolverIterations() const
{
    uint32_t positions = 0, velocities = 0;
    if (m_Actor != nullptr)
        m_Actor->getSolverIterationCounts(positions, velocities);
    return static_cast<int32_t>(positions);
}

void Rigidbody::SetSolverVelocityIterations(int32_t count)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr)
        return;
    uint32_t positions = 0, velocities = 0;
    m_Actor->getSolverIterationCounts(positions, velocities);
    m_Actor->setSolverIterationCounts(positions, static_cast<uint32_t>(ClampIterations(count)));
}

int32_t Rigidbody::GetSolverVelocityIterations() const
{
    uint32_t positions = 0, velocities = 0;
    if (m_Actor != nullptr)
        m_Actor->getSolverIterationCounts(positions, velocities);
    return static_cast<int32_t>(velocities);
}

// Moves only the position of the mass frame and keeps its rotation. The automatic mode must be off
// before UpdateMassDistribution runs, or the centre just set would be computed over.
void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr)
        return;
    physkit::Transform pose = m_Actor->getCMassLocalPose();
    pose.p = ToKit(centre);
    m_Actor->setCMassLocalPose(pose);
    m_AutomaticCenterOfMass = false;
    UpdateMassDistribution();
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? ToVector(m_Actor->getCMassLocalPose().p) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetInertiaTensor(const Vector3f& tensor)
{
    WaitForPendingPhysicsJobs();
    m_AutomaticInertiaTensor = false;
    if (m_Actor == nullptr)
        return;
    // Each component has to exceed kMinInertia; zero, negative and NaN values fail. A rejected
    // tensor logs the error and leaves the actor's own in place.
    if (tensor.x > kMinInertia && tensor.y > kMinInertia && tensor.z > kMinInertia)
        m_Actor->setMassSpaceInertiaTensor(ToKit(tensor));
    else
        ErrorStringObject(kInertiaError, GetInstanceID());
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? ToVector(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1.0f, 1.0f, 1.0f);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    WaitForPendingPhysicsJobs();
    m_AutomaticInertiaTensor = false;
    if (m_Actor == nullptr)
        return;
    // The tensor's rotation lives in the mass frame beside the centre of mass, so the pose is
    // read, given the new rotation and written back with its position intact.
    physkit::Transform pose = m_Actor->getCMassLocalPose();
    pose.q = ToKit(rotation);
    m_Actor->setCMassLocalPose(pose);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    if (m_Actor == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    // Uses the actor's pose, which can differ from the transform's until the two are synced.
    return ToVector(m_Actor->getGlobalPose().transform(m_Actor->getCMassLocalPose().p));
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor != nullptr && m_Actor->isSleeping();
}

// Wakes only a sleeping, non-kinematic actor that is in a scene; otherwise it does nothing, so
// callers need not check first.
void Rigidbody::WakeUp()
{
    WaitForPendingPhysicsJobs();
    if (m_Actor != nullptr && !m_Actor->hasRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC) && m_Actor->getScene() != nullptr &&
        m_Actor->isSleeping())
        m_Actor->wakeUp();
}

// Recomputes mass, centre and inertia from the shapes, leaving alone whatever was set by hand.
// Callers rely on it after changes to mass, centre, constraints or the kinematic flag.
void Rigidbody::UpdateMassDistribution()
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr)
        return;
    if (m_IsKinematic)
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    // With tensor and centre both set by hand there is nothing to derive.
    if (!m_AutomaticInertiaTensor && !m_AutomaticCenterOfMass)
        return;
    // The shapes that are not triggers carry the mass.
    bool solid = false;
    for (physkit::Shape* shape : ActorShapeList(*m_Actor))
        if (!shape->hasFlag(physkit::ShapeFlag::eTRIGGER_SHAPE))
        {
            solid = true;
            break;
        }
    if (solid)
    {
        // The kit's update overwrites the mass frame and the tensor, so both are saved first. A
        // hand-set centre is passed in and used for the calculation; null lets the kit find the
        // centre.
        const physkit::Transform remembered = m_Actor->getCMassLocalPose();
        const physkit::Vec3 tensor = m_Actor->getMassSpaceInertiaTensor();
        physkit::RigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass, m_AutomaticCenterOfMass ? nullptr : &remembered.p, false);
        // Puts the hand-set tensor back together with its rotation, since its components only make
        // sense in that frame. The centre from the update is kept.
        if (!m_AutomaticInertiaTensor)
        {
            physkit::Transform pose = m_Actor->getCMassLocalPose();
            pose.q = remembered.q;
            m_Actor->setCMassLocalPose(pose);
            m_Actor->setMassSpaceInertiaTensor(tensor);
        }
        // The fresh tensor has inertia on frozen axes again, so the freezes must be applied anew.
        if (m_Constraints != 0)
            ApplyConstraints();
        return;
    }
    // Without solid shapes the mass sits at the origin with unit inertia.
    if (m_AutomaticCenterOfMass)
    {
        physkit::Transform pose = m_Actor->getCMassLocalPose();
        pose.p = physkit::Vec3();
        m_Actor->setCMassLocalPose(pose);
    }
    if (m_AutomaticInertiaTensor)
    {
        m_Actor->setMass(m_Mass);
        m_Actor->setMassSpaceInertiaTensor(physkit::Vec3(1.0f, 1.0f, 1.0f));
        if (m_Constraints != 0)
            ApplyConstraints();
    }
}

// Holds frozen axes in place: position is pulled back to the transform, velocity on those axes is
// removed, and frozen rotation axes get zero inertia. The transform must still hold the pose to
// keep, so WriteBack calls this before it writes.
void Rigidbody::ApplyConstraints()
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform& transform = *GetGameObject().GetTransformPtr<Transform>();
    Vector3f transformPosition;
    Quaternionf transformRotation;
    transform.GetPositionAndRotation(transformPosition, transformRotation);
    const physkit::Transform pose = m_Actor->getGlobalPose();
    const physkit::Transform massPose = m_Actor->getCMassLocalPose();
    physkit::Vec3 velocity = m_Actor->getLinearVelocity();

    // Both candidates are world positions of the centre of mass, one by the transform and one by
    // the actor. Frozen axes take the transform's: with X frozen, centres (2, 0, 0) and (5, 1, 0)
    // give the target (2, 1, 0).
    const physkit::Vec3 atTransform = physkit::Transform(ToKit(transformPosition), ToKit(transformRotation)).transform(massPose.p);
    physkit::Vec3 target = pose.transform(massPose.p);
    if ((m_Constraints & kFreezePositionX) != 0)
        target.x = atTransform.x, velocity.x = 0.0f;
    if ((m_Constraints & kFreezePositionY) != 0)
        target.y = atTransform.y, velocity.y = 0.0f;
    if ((m_Constraints & kFreezePositionZ) != 0)
        target.z = atTransform.z, velocity.z = 0.0f;
    if (!m_IsKinematic)
        m_Actor->setLinearVelocity(velocity, false);

    if ((m_Constraints & kFreezeRotation) != 0)
    {
        // The tensor is expressed in the mass frame, so the angular velocity is turned into that
        // frame, cleared per axis, and turned back afterwards.
        const physkit::Quat massFrame = pose.q * massPose.q;
        physkit::Vec3 w = massFrame.rotateInv(m_Actor->getAngularVelocity());
        physkit::Vec3 inertia = m_Actor->getMassSpaceInertiaTensor();
        bool zeroed = false;
        // Pairs each freeze bit with its vector component, so one loop handles all three axes.
        const struct
        {
            int32_t bit;
            float physkit::Vec3::*axis;
        } axes[] = {{kFreezeRotationX, &physkit::Vec3::x}, {kFreezeRotationY, &physkit::Vec3::y}, {kFreezeRotationZ, &physkit::Vec3::z}};
        // An axis whose inertia is already zero was handled by an earlier call and is skipped. If
        // that holds for all frozen axes, neither tensor nor angular velocity is written, and the
        // body is not woken for nothing.
        for (const auto& axis : axes)
            if ((m_Constraints & axis.bit) != 0 && inertia.*axis.axis > 0.0f)
            {
                inertia.*axis.axis = 0.0f;
                w.*axis.axis = 0.0f;
                zeroed = true;
            }
        if (zeroed)
        {
            m_Actor->setMassSpaceInertiaTensor(inertia);
            if (!m_IsKinematic)
                m_Actor->setAngularVelocity(massFrame.rotate(w), true);
        }
    }
    // The target is where the centre of mass belongs, while the actor's pose places its origin.
    // Unrotated, a local centre of (0, 1, 0) with a target height of 4 puts the origin at 3. The
    // rotation stays the actor's own.
    const physkit::Vec3 offset = pose.q.rotate(massPose.p);
    m_Actor->setGlobalPose(physkit::Transform(physkit::Vec3(target.x - offset.x, target.y - offset.y, target.z - offset.z), pose.q), false);
}

void Rigidbody::SyncPoseFromTransform()
{
    WaitForPendingPhysicsJobs();
    if (m_Actor == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().GetTransformPtr<Transform>()->GetPositionAndRotation(position, rotation);
    // A kinematic body also gets the pose as its target, and the flag tells WriteBack that the
    // transform leads from now on.
    if (m_IsKinematic)
    {
        SetKinematicTarget(position, rotation);
        m_KinematicTargetFromTransform = true;
    }
    m_Actor->setGlobalPose(physkit::Transform(ToKit(position), ToKit(rotation)), true);
}

void Rigidbody::SetKinematicTarget(const Vector3f& position, const Quaternionf& rotation)
{
    WaitForPendingPhysicsJobs();
    // Targets are passed on only for an actor that is in a scene; elsewhere the call has no
    // effect.
    if (m_Actor != nullptr && m_InScene && m_Actor->getScene() != nullptr)
        m_Actor->setKinematicTarget(physkit::Transform(ToKit(position), ToKit(rotation)));
}

// Remembers the nearest body above, starting at the parent so that the body never finds itself. An
// ignored body is stepped over and the search goes on upwards; with none found the result is null.
void Rigidbody::FindParentBody(const Rigidbody* ignored)
{
    m_ParentBody = nullptr;
    if (GetGameObjectPtr() == nullptr)
        return;
    for (Transform* parent = GetGameObject().GetTransformPtr<Transform>()->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody* body = parent->GetGameObject().QueryComponent<Rigidbody>();
        if (body != nullptr && body != ignored)
        {
            m_ParentBody = body;
            return;
        }
    }
}

void Rigidbody::RefreshChildBodies(const Rigidbody* ignored)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    // The nearest bodies below: a child without a body passes the search on to its own children.
    dynamic_array<Transform*> pending(kMemTempAlloc);
    const dynamic_array<Transform*>& children = GetGameObject().GetTransformPtr<Transform>()->GetChildren();
    pending.assign(children.begin(), children.end());
    while (!pending.empty())
    {
        Transform* child = pending.back();
        pending.pop_back();
        if (Rigidbody* body = child->GetGameObject().QueryComponent<Rigidbody>())
        {
            // The search stops at this child: bodies further down have it as their nearer parent,
            // so their links do not change. In a chain A, B, C a refresh from A updates B only.
            body->FindParentBody(ignored);
            continue;
        }
        for (Transform* grandchild : child->GetChildren())
            pending.push_back(grandchild);
    }
}

void Rigidbody::AddToSceneDepthList()
{
    WaitForPendingPhysicsJobs();
    // Unlinking first matters: SetBodyDepthBucket returns early when the bucket number is the
    // same, even if the scene is another one.
    UnlinkBodyDepthBucket(*this);
    PhysicsScene* scene = GetScene();
    if (scene != nullptr && m_InScene)
        SetBodyDepthBucket(*scene, *this);
}

// Turns change tracking for this body's transform on or off. Systems with a negative id are
// skipped, and the three pose systems are written only where the state differs.
void Rigidbody::RegisterTransformInterest(bool on)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    Transform* transform = GetGameObject().GetTransformPtr<Transform>();
    if (transform == nullptr)
        return;
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    const TransformAccess access = transform->GetTransformAccess();
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (int32_t system : {globals.bodyPositionSystem, globals.bodyRotationSystem, globals.bodyAnimationSystem})
            if (system >= 0 && dispatch->IsSystemInterested(*access.hierarchy, access.index, system) != on)
                dispatch->SetSystemInterested(*access.hierarchy, access.index, system, on);
    TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch();
    if (hierarchy != nullptr && globals.bodyHierarchySystem >= 0)
        hierarchy->SetSystemInterested(*access.hierarchy, access.index, globals.bodyHierarchySystem, on);
}
