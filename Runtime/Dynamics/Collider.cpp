/*
 * Ties a collider component's life to one kit shape. Loading and enabling lead to Create, which a
 * concrete class answers by passing its geometry to CreateWithGeometry, and Cleanup takes the
 * shape away again. The userData of the actor holding the shape, a Rigidbody or null, later tells
 * Cleanup and GetAttachedRigidbody whose actor it is. A null m_Shape means there is nothing in the
 * kit to update, so the setters then only store their value. Registration runs beside this as a
 * count per GameObject that switches the object's transform-change interest.
 */
#include "Runtime/Dynamics/Collider.h"

#include <algorithm>
#include <cmath>

#include "Kits/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/ColliderShapeRules.h"
#include "Runtime/Dynamics/PhysXSDK.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Dynamics/PhysicsScene.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/RigidbodyPoses.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Collider, &Collider::InitializeClass, nullptr, nullptr)

namespace
{
constexpr const char* kActorError = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
constexpr const char* kShapeError = "Could not create shape for collider. Maybe you are attaching too many shapes to rigidbody?";
constexpr const char* kNotFiniteError = "Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ";
constexpr const char* kMaterialUnsupported = "Setting the Material property is not supported for Colliders of type %s.";

void OnColliderLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->UpdateLayer();
}

void OnForceRecreateCollider(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->RecreateIfActiveAndEnabled();
}

// Asks the SDK for one material starting at index 0. The result is null without an SDK or without
// a material in it, and CreateShape then reports an error instead of making a shape.
physkit::Material* SdkFirstMaterial()
{
    physkit::Physics* physics = GetPxPhysics();
    physkit::Material* material = nullptr;
    return physics != nullptr && physics->getMaterials(&material, 1, 0) == 1 ? material : nullptr;
}

bool IsDynamicActor(const physkit::RigidActor& actor)
{
    return actor.getConcreteType() == physkit::ActorType::eRIGID_DYNAMIC;
}

// The transform-change interests a collider's GameObject has while it holds registered colliders.
void SetColliderInterest(GameObject& gameObject, bool on)
{
    Transform* transform = gameObject.GetTransformPtr<Transform>();
    if (transform == nullptr)
        return;
    const PhysicsGlobals& globals = GetPhysicsGlobals();
    const TransformAccess access = transform->GetTransformAccess();
    // A negative system index is passed over, and the interest is written only where it differs
    // from the wanted state.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        for (int32_t system : {globals.colliderScaleSystem, globals.colliderPoseSystem})
            if (system >= 0 && dispatch->IsSystemInterested(*access.hierarchy, access.index, system) != on)
                dispatch->SetSystemInterested(*access.hierarchy, access.index, system, on);
    TransformHierarchyChangeDispatch* hierarchy = GetTransformHierarchyChangeDispatch();
    if (hierarchy != nullptr && globals.colliderHierarchySystem >= 0)
        hierarchy->SetSystemInterested(*access.hierarchy, access.index, globals.colliderHierarchySystem, on);
}
}

// The default contact offset is copied here, or 0 is used when there is no physics manager, and
// CreateShape later hands the stored value to the shape.
Collider::Collider(MemLabelId label, ObjectCreationMode mode)
    : Orvan::Component(label, mode)
{
    const PhysicsManager* settings = GetPhysicsManagerPtr();
    m_ContactOffset = settings != nullptr ? settings->GetDefaultContactOffset() : 0.0f;
}

Collider::~Collider() = default;

void Collider::InitializeClass()
{
    GetMessageHandlers().RegisterMessageHandler(GetClassTypeStatic(), kOnLayersChanged, &OnColliderLayersChanged, nullptr);
    GetMessageHandlers().RegisterMessageHandler(GetClassTypeStatic(), kForceRecreateCollider, &OnForceRecreateCollider, nullptr);
}

void Collider::CleanupBeforeDestroy()
{
    // Both sides of every ignored pair let go of each other.
    const std::vector<Collider*> ignored = m_IgnoreSet;
    for (Collider* other : ignored)
        other->SetIgnoring(*this, false);
    // The loop only took this collider out of the others' sets, so its own set still has to be
    // emptied.
    m_IgnoreSet.clear();
    if (m_Registered)
        Unregister();
    // The pairs have to go before Cleanup, which resets m_SceneHandle to -1 and so makes GetScene
    // return null.
    if (PhysicsScene* scene = GetScene())
        RemoveColliderPairs(*scene, *this);
    ForgetColliderPairs(*this);
    Cleanup();
    Orvan::Component::CleanupBeforeDestroy();
}

// Only the fields change here. A shape that already exists keeps its flags until SetIsTrigger or a
// new shape applies the value.
void Collider::Reset()
{
    Orvan::Component::Reset();
    m_Material = 0;
    m_IsTrigger = false;
    m_Enabled = true;
}

// One field list serves writing, reading, the type tree and the converting read, so names and
// order stay the same in all four. A type without material or trigger support leaves that field
// out of each of them. TransferRemap stands apart because the material is the only reference among
// these fields.
template<class TTransfer>
void Collider::TransferFields(TTransfer& transfer)
{
    if (SupportsMaterial())
        TransferPPtr(transfer, m_Material, "m_Material", "PPtr<PhysicMaterial>");
    if (SupportsIsTrigger())
        transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMeta);
    transfer.Align();
}

void Collider::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Collider::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    TransferFields(transfer);
}

void Collider::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
    if (SupportsMaterial())
        transfer.TransferReference(m_Material, 0, nullptr);
}

void Collider::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Collider::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

bool Collider::IsActiveAndEnabled() const
{
    return GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy() && GetEnabled();
}

// Counts this collider on its GameObject. With two colliders, the first takes the count from 0 to
// 1 and turns the interest on, and the second takes it to 2 and changes nothing else. Callers test
// m_Registered first, since a second call for the same collider would count it twice.
void Collider::Register()
{
    m_Registered = true;
    if (GetGameObjectPtr() == nullptr)
        return;
    int32_t& count = GetPhysicsGlobals().colliderRegistrations[GetGameObject().GetInstanceID()];
    if (++count == 1)
        SetColliderInterest(GetGameObject(), true);
}

// Undoes one Register. Going from 2 to 1 leaves the interest on for the remaining collider; going
// from 1 to 0 erases the entry and turns the interest off.
void Collider::Unregister()
{
    m_Registered = false;
    if (GetGameObjectPtr() == nullptr)
        return;
    auto& registrations = GetPhysicsGlobals().colliderRegistrations;
    const auto found = registrations.find(GetGameObject().GetInstanceID());
    if (found == registrations.end())
        return;
    if (--found->second > 0)
        return;
    registrations.erase(found);
    SetColliderInterest(GetGameObject(), false);
}

int32_t GetColliderRegistrationCount(int32_t gameObjectInstanceID)
{
    const auto& registrations = GetPhysicsGlobals().colliderRegistrations;
    const auto found = registrations.find(gameObjectInstanceID);
    return found != registrations.end() ? found->second : 0;
}

void Collider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    if (!IsActiveAndEnabled())
    {
        Cleanup();
        return;
    }
    if (!m_Registered)
        Register();
    // A shape that is still there takes the loaded values in place. Without one, CreateIfNeeded
    // below builds it, and CreateShape reads m_IsTrigger itself.
    if (m_Shape != nullptr)
    {
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
    UpdateBodyMass();
}

void Collider::SetEnabled(bool value)
{
    if (m_Enabled == value)
        return;
    // Jobs still running may be using the shape that is about to be removed, so they are finished
    // before any state changes.
    WaitForPendingPhysicsJobs();
    // The flag has to be set before CreateIfNeeded, which reads it through IsActiveAndEnabled.
    // Enabling a collider on an inactive GameObject therefore stores the flag and makes no shape.
    m_Enabled = value;
    if (value && GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
    {
        if (!m_Registered)
            Register();
    }
    else if (!value)
    {
        if (m_Registered)
            Unregister();
        // Its contacts and overlaps end without exit messages.
        if (PhysicsScene* scene = GetScene())
            RemoveColliderPairs(*scene, *this);
    }
    Cleanup();
    CreateIfNeeded();
}

// Cleanup comes last, because removing the pairs still needs the scene handle that it clears.
void Collider::Deactivate(DeactivateReason reason)
{
    Orvan::Component::Deactivate(reason);
    if (m_Registered)
        Unregister();
    if (PhysicsScene* scene = GetScene())
        RemoveColliderPairs(*scene, *this);
    Cleanup();
}

PhysicsScene* Collider::GetScene() const
{
    return m_SceneHandle >= 0 ? GetPhysicsScene(m_SceneHandle) : nullptr;
}

// Tells which body holds the shape now, while FindAttachedRigidbody tells which one should.
// UpdateAttachedRigidbody compares the two to decide whether the shape has to move.
Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor()->userData) : nullptr;
}

// Searches the own GameObject first and then the parents upwards, so the nearest body in an active
// object wins. The ignored body is passed over as if it were not there: with body A on the object
// and B on its parent, ignoring A gives B. Null means that the collider needs a static actor of
// its own.
Rigidbody* Collider::FindAttachedRigidbody(const Rigidbody* ignoredBody) const
{
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    Rigidbody* own = GetGameObject().QueryComponent<Rigidbody>();
    if (own != nullptr && own != ignoredBody && GetGameObject().IsActiveInHierarchy())
        return own;
    Transform* transform = GetGameObject().GetTransformPtr<Transform>();
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr; parent = parent->GetParent())
    {
        Rigidbody* body = parent->GetGameObject().QueryComponent<Rigidbody>();
        if (body != nullptr && body != ignoredBody && parent->GetGameObject().IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

void Collider::CreateWithGeometry(const physkit::Geometry& geometry, const Rigidbody* ignoredBody)
{
    physkit::Physics* physics = GetPxPhysics();
    if (physics == nullptr || GetGameObjectPtr() == nullptr)
        return;
    PhysicsScene* scene = GetPhysicsSceneForGameObject(GetGameObject());
    // The handle is stored for both kinds of actor, as GetScene depends on it when pairs are
    // removed later. Without a scene it is -1 and GetScene returns null.
    m_SceneHandle = scene != nullptr ? scene->handle : -1;
    if (Rigidbody* body = FindAttachedRigidbody(ignoredBody))
    {
        body->CreateActor(true);
        physkit::RigidDynamic* actor = body->GetActor();
        if (actor == nullptr)
        {
            ErrorStringObject(kActorError, GetInstanceID());
            return;
        }
        CreateShape(geometry, *actor, body->GetCollisionDetectionMode(), !body->GetDetectCollisions());
        if (m_Shape == nullptr)
            return;
        Matrix4x4f local;
        // When the pose is not finite the error has already been logged, and the shape stays at
        // the pose it was created with.
        if (ComputeLocalPoseMatrix(*body->GetGameObject().GetTransformPtr<Transform>(), local))
            m_Shape->setLocalPose(KitPoseFromMatrix(local));
        // The mass is worked out after the local pose is set, because it depends on where the
        // shape sits on the body.
        body->UpdateMassDistribution();
        return;
    }
    physkit::RigidStatic* actor = physics->createRigidStatic(physkit::Transform(physkit::Identity));
    if (actor == nullptr)
    {
        ErrorStringObject(kActorError, GetInstanceID());
        return;
    }
    // A null user pointer marks an actor of the collider's own.
    actor->userData = nullptr;
    CreateShape(geometry, *actor, 0, false);
    // Cleanup reaches the actor through m_Shape, so an actor left without a shape could not be
    // released later and has to go now.
    if (m_Shape == nullptr)
    {
        actor->release();
        return;
    }
    // The actor was made at the identity pose. Moving it before it joins the scene keeps it from
    // ever being in the scene at the origin.
    MoveStaticActor();
    if (scene != nullptr)
        scene->scene->addActor(*actor);
    // CreateShape has already written the report bits. This call also promotes the collider's
    // pairs when OnTriggerStay is handled, which needs the shape and the scene handle to be in
    // place.
    HandledMessageMaskChanged(GetGameObject().GetSupportedMessages());
}

// Makes the shape on the given actor and fills in flags, filter words and offsets. m_Shape is set
// only on success, and CreateWithGeometry tests it to learn the outcome, so it must be null on
// entry.
void Collider::CreateShape(const physkit::Geometry& geometry, physkit::RigidActor& actor, int32_t collisionDetectionMode, bool detectCollisionsOff)
{
    physkit::Material* material = SdkFirstMaterial();
    physkit::Shape* shape = material != nullptr
        ? actor.createShape(geometry, *material, physkit::RigidActor::kDefaultShapeFlags | static_cast<uint8_t>(physkit::ShapeFlag::eVISUALIZATION))
        : nullptr;
    if (shape == nullptr)
    {
        ErrorStringObject(kShapeError, GetInstanceID());
        return;
    }
    m_Shape = shape;
    shape->userData = this;
    const bool dynamicNonKinematic = IsDynamicActor(actor) && !static_cast<physkit::RigidDynamic&>(actor).hasRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC);
    const bool mesh = IsMeshOrHeightField(shape->getGeometryType());
    const uint8_t flags = ApplyShapeFlagRule(shape->getFlags(), m_IsTrigger, dynamicNonKinematic, mesh);

    // On a body, handlers on the body's GameObject count as well as those on the collider's own,
    // so either object can ask for reports.
    uint32_t supported = GetGameObject().GetSupportedMessages();
    if (const Rigidbody* body = static_cast<const Rigidbody*>(actor.userData); body != nullptr && body->GetGameObjectPtr() != nullptr)
        supported |= body->GetGameObject().GetSupportedMessages();
    // The layer takes the low 8 bits and the report bits lie above them. Layer 8 with a collision
    // stay handler gives 0x8 | 0x21C00 = 0x21C08.
    const uint32_t word0 = (GetGameObject().GetLayer() & 0xFFu) | ColliderFilter::ReportBitsForMessages(supported);
    // A mesh on a dynamic actor gives 0x20 | 0x2 = 0x22, and a sphere on a static actor gives 0x1.
    const uint32_t word2 = (mesh ? ColliderFilter::kMeshOrHeightField : 0u)
        | (IsDynamicActor(actor) ? ColliderFilter::kDynamicActor : ColliderFilter::kStaticActor);
    shape->setSimulationFilterData(physkit::FilterData(word0, ColliderFilter::IdentityLow(*this), word2, ColliderFilter::IdentityHigh(*this)));
    // The query words leave word 2 at 0; the body's settings are kept in the simulation words
    // only.
    shape->setQueryFilterData(physkit::FilterData(word0, ColliderFilter::IdentityLow(*this), 0, ColliderFilter::IdentityHigh(*this)));
    shape->setFlags(flags);
    shape->setRestOffset(0.0f);
    shape->setContactOffset(m_ContactOffset);
    // Both setters edit word 2 of the shape's stored data, so they have to follow the write of the
    // simulation words, which would otherwise erase their bits.
    SetFilterDetectCollisionsOff(detectCollisionsOff);
    SetFilterCollisionDetectionMode(collisionDetectionMode);
}

void Collider::Cleanup()
{
    if (m_Shape != nullptr)
    {
        physkit::RigidActor* actor = m_Shape->getActor();
        // A body's actor belongs to the body and may carry other shapes, so only this shape is
        // detached. The collider's own static actor is released whole, and its shape goes with it.
        if (actor->userData != nullptr)
            actor->detachShape(*m_Shape, true);
        else
            actor->release();
        m_Shape = nullptr;
    }
    m_SceneHandle = -1;
}

// Replaces an existing shape only. A collider without one stays without, unlike in
// RecreateIfActiveAndEnabled, which goes by the active and enabled state.
void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActiveAndEnabled())
        Create(nullptr);
}

bool Collider::UpdateAttachedRigidbody()
{
    if (m_Shape == nullptr || GetAttachedRigidbody() == FindAttachedRigidbody(nullptr))
        return false;
    ReCreate();
    return true;
}

// A scale change runs the pose handler too, and runs it first, whatever poseChanged says. The pose
// handler is thus called at most once per change.
void Collider::OnTransformChange(bool poseChanged, bool scaleChanged, bool forceMassUpdate)
{
    if (scaleChanged)
    {
        PoseChanged(forceMassUpdate);
        ScaleChanged();
    }
    else if (poseChanged)
    {
        PoseChanged(forceMassUpdate);
    }
}

Matrix4x4f Collider::GetShapeWorldMatrix(Transform& transform) const
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    Matrix4x4f m;
    m.SetTR(position, rotation);
    return m;
}

// Moves the whole actor and does not look at its userData, so it is meant for a collider that has
// its own static actor.
void Collider::MoveStaticActor()
{
    if (m_Shape == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetGameObject().GetTransformPtr<Transform>()->GetPositionAndRotation(position, rotation);
    m_Shape->getActor()->setGlobalPose(physkit::Transform(ToKit(position), ToKit(rotation)), true);
}

// Multiplies the inverse of the body's pose by the shape's world pose. For an unrotated body at
// (10, 0, 0) and a collider at (12, 0, 0) the result is a translation of (2, 0, 0), whatever the
// body's scale.
bool Collider::ComputeLocalPoseMatrix(Transform& bodyTransform, Matrix4x4f& out) const
{
    const Matrix4x4f bodyInverse = bodyTransform.GetWorldToLocalMatrixNoScale();
    const Matrix4x4f shapeWorld = GetShapeWorldMatrix(*GetGameObject().GetTransformPtr<Transform>());
    MultiplyMatrices3x4(bodyInverse, shapeWorld, out);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            // The first three entries of the bottom row carry no rotation or position, so the
            // check covers the other 13 of the 16.
            if (row == 3 && column < 3)
                continue;
            if (!std::isfinite(out.Get(row, column)))
            {
                const core::string text = core::string(kNotFiniteError) + DescribeHierarchyPath(this).c_str();
                ErrorStringObject(text.c_str(), GetInstanceID());
                return false;
            }
        }
    return true;
}

void Collider::SetMaterial(int32_t materialID)
{
    if (!SupportsMaterial())
    {
        char text[256];
        std::snprintf(text, sizeof(text), kMaterialUnsupported, GetTypeDescriptor()->className);
        ErrorStringObject(text, GetInstanceID());
    }
    m_Material = materialID;
    if (m_Shape == nullptr)
        return;
    // No physic material asset exists in this build, so every reference falls back to the SDK's first material.
    if (physkit::Material* material = SdkFirstMaterial())
        m_Shape->setMaterials(&material, 1);
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    physkit::RigidActor& actor = *m_Shape->getActor();
    // A kinematic body is also a dynamic actor in the kit, so the type alone does not settle this
    // and the flag is read as well.
    const bool dynamicNonKinematic = IsDynamicActor(actor) && !static_cast<physkit::RigidDynamic&>(actor).hasRigidBodyFlag(physkit::RigidBodyFlag::eKINEMATIC);
    m_Shape->setFlags(ApplyShapeFlagRule(m_Shape->getFlags(), trigger, dynamicNonKinematic, IsMeshOrHeightField(m_Shape->getGeometryType())));
    UpdateBodyMass();
}

void Collider::UpdateBodyMass()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

// Create hands the body on to FindAttachedRigidbody, so the shape lands on the next active body up
// the hierarchy or on a static actor.
void Collider::CreateIgnoring(const Rigidbody* body)
{
    if (IsActiveAndEnabled())
        Create(body);
}

void Collider::RecreateIfActiveAndEnabled()
{
    if (IsActiveAndEnabled())
        Create(nullptr);
}

AABB Collider::GetBounds() const
{
    if (m_Shape == nullptr)
    {
        Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr<Transform>() : nullptr;
        return AABB(transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    }
    // With auto sync on, moved transforms are passed to the kit first; otherwise the global pose
    // read below could be from before the move.
    SyncTransformsIfAutoSync();
    physkit::SphereGeometry sphere;
    m_Shape->getSphereGeometry(sphere);
    const physkit::Bounds3 box = physkit::GeometryQuery::getWorldBounds(sphere, m_Shape->getGlobalPose(), 1.0f);
    return BoundsToAABB(box);
}

// Places the shape's geometry at the given transform instead of the actor's pose, so the result
// does not depend on what the kit has been told so far.
AABB Collider::ComputeBoundsAtTransform(Transform& transform) const
{
    Vector3f position;
    Quaternionf rotation;
    transform.GetPositionAndRotation(position, rotation);
    if (m_Shape == nullptr)
        return AABB(position, Vector3f(0.0f, 0.0f, 0.0f));
    physkit::SphereGeometry sphere;
    m_Shape->getSphereGeometry(sphere);
    return BoundsToAABB(physkit::GeometryQuery::getWorldBounds(sphere, physkit::Transform(ToKit(position), ToKit(rotation)), 1.0f));
}
