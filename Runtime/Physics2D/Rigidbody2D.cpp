/*
 * Keeps one simulated body in step with a component's stored settings. Loading fills the fields,
 * CheckConsistency limits them, and AwakeAfterLoad calls CreateBody and pushes the fields into the
 * body; the setters store a value before touching the body, so it also holds while there is none.
 * Changes of type and mass meet in ComputeMass, which the world can also reach through the
 * ResetBodyMass hook and which, for a dynamic body, goes on to RebuildConstraints. MoveRotation
 * and EndRotationMove bracket a simulation step and share the saved angular velocity. DestroyBody
 * undoes CreateBody in a fixed order, or merely forgets its pointers when the world is already
 * gone.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/RootMotionData.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/FiniteValueCheck2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/WheelJoint.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_CLASS(Rigidbody2D, &Rigidbody2D::InitializeClass, nullptr, nullptr)


namespace
{
constexpr int kRigidbody2DVersion = 4;
constexpr uint32_t kBodyTypeMeta = 0x800000;
constexpr uint32_t kConstraintsMeta = 0xC00000;
constexpr float kMinInertia = 1.1920929e-7f;
constexpr float kRestThreshold = 1.1920929e-7f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

constexpr const char* kAutoMassWarning = "Mass cannot be set on the rigid-body when it is using auto-mass.";
constexpr const char* kMoveRotationStaticWarning = "Cannot use 'MoveRotation' on a static body.";
constexpr const char* kConstraintsStaticWarning = "Cannot use 'constraints' on a static body.";

// A value outside the enum gives a static body here, whereas CheckConsistency and SetBodyType turn
// such a value into kDynamic before it gets this far.
orvan::physics2d::BodyType WorldBodyType(int32_t type)
{
    switch (type)
    {
        case Rigidbody2D::kDynamic: return orvan::physics2d::kDynamicBody;
        case Rigidbody2D::kKinematic: return orvan::physics2d::kKinematicBody;
        default: return orvan::physics2d::kStaticBody;
    }
}

// The time manager's fixed step; its default before one is loaded, so no division by zero.
float FixedStepOrDefault()
{
    const float step = ReadLoadedTimeManager(&TimeManager::GetFixedDeltaTime);
    return step > 0.0f ? step : 0.02f;
}

// An unsigned comparison, so negative stored values count as too large.
void LimitEnum(int32_t& value, uint32_t limit, int32_t fallback)
{
    if (static_cast<uint32_t>(value) >= limit)
        value = fallback;
}

void OnRigidbodyLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Rigidbody2D*>(receiver)->WakeBody();
}

// The record is changed in place: ApplyRootMotion sets didApply in it, so the sender and later
// receivers of the same record can see that the motion is used up. A message without a record is
// ignored.
void OnAnimatorMoveBuiltin(Object* receiver, int, MessageData& data)
{
    auto* record = reinterpret_cast<RootMotionData*>(data.data);
    if (record != nullptr)
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*record);
}
}

// Angle in radians about z, taken from the z and w of a quaternion; x and y play no part. A
// quaternion and its negative are the same rotation, so the sign is flipped until w is not
// negative, which keeps the result within -pi to pi. For z = 0.7071 and w = -0.7071 the pair
// becomes (-0.7071, 0.7071) and the angle -pi/2; without the flip it would be 3pi/2, a full turn
// more.
float BodyAngleOfRotation(float z, float w)
{
    if (w < 0.0f)
    {
        z = -z;
        w = -w;
    }
    return 2.0f * std::atan2(z, w);
}

Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode)
    : Orvan::Component(label, mode)
{
    m_Pose.owner = this;
}

void Rigidbody2D::CleanupBeforeDestroy()
{
    // This does nothing when Deactivate has already taken the body down, because DestroyBody
    // returns at once on a null m_Body. It comes before the base clean-up, as it still asks for
    // the GameObject.
    DestroyBody(kComponentBeingDestroyedDeactivate);
    Orvan::Component::CleanupBeforeDestroy();
}

void Rigidbody2D::InitializeClass()
{
    MessageHandlers& handlers = GetMessageHandlers();
    handlers.RegisterMessageHandler(GetClassTypeStatic(), kOnLayersChanged, &OnRigidbodyLayersChanged, nullptr);
    handlers.RegisterMessageHandler(GetClassTypeStatic(), kOnAnimatorMoveBuiltin, &OnAnimatorMoveBuiltin, nullptr);
}

void Rigidbody2D::Reset()
{
    Orvan::Component::Reset();
    m_BodyType = kDynamic;
    m_Simulated = true;
    m_UseFullKinematicContacts = false;
    m_UseAutoMass = false;
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_Material = 0;
    m_Interpolate = 0;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
    m_Constraints = 0;
}

// FiniteOr has to run before the clamp: comparisons with NaN are false, so std::clamp would hand a
// NaN straight back. m_Constraints is not limited here; its bits are tested one by one where they
// are used.
void Rigidbody2D::CheckConsistency()
{
    Orvan::Component::CheckConsistency();
    // A stored 3 is no body type either; like the other unknown values it reads as Dynamic.
    LimitEnum(m_BodyType, 3, kDynamic);
    const int32_t id = GetInstanceID();
    m_Mass = std::clamp(FiniteOr(m_Mass, 1.0f, "m_Mass", id), kMinMass, kMaxMass);
    m_LinearDrag = std::clamp(FiniteOr(m_LinearDrag, 0.0f, "m_LinearDrag", id), 0.0f, kMaxDrag);
    m_AngularDrag = std::clamp(FiniteOr(m_AngularDrag, 0.05f, "m_AngularDrag", id), 0.0f, kMaxDrag);
    m_GravityScale = std::clamp(FiniteOr(m_GravityScale, 1.0f, "m_GravityScale", id), -kMaxDrag, kMaxDrag);
    LimitEnum(m_Interpolate, 3, 0);
    LimitEnum(m_SleepingMode, 3, kStartAwake);
    LimitEnum(m_CollisionDetection, 2, 0);
}

template<class TTransfer>
void Rigidbody2D::TransferFields(TTransfer& transfer)
{
    transfer.SetVersion(kRigidbody2DVersion);
    transfer.Transfer(m_BodyType, "m_BodyType", kBodyTypeMeta);
    transfer.Transfer(m_Simulated, "m_Simulated");
    transfer.Transfer(m_UseFullKinematicContacts, "m_UseFullKinematicContacts");
    transfer.Transfer(m_UseAutoMass, "m_UseAutoMass");
    // The three bools before this take three bytes; aligning brings the floats that follow back to
    // their boundary.
    transfer.Align();
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    TransferPPtr(transfer, m_Material, "m_Material", "PPtr<PhysicsMaterial2D>");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsMeta);
}

void Rigidbody2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void Rigidbody2D::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    TransferFields(transfer);
}

void Rigidbody2D::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
    // Remapping concerns object references alone, and m_Material is the one reference among the
    // stored fields, so TransferFields is not used here.
    transfer.TransferReference(m_Material, 0, nullptr);
}

void Rigidbody2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Rigidbody2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    TransferFields(transfer);
    // Older layouts kept two of today's settings as bools of their own.
    bool old = false;
    // The old fields are read after TransferFields so that they override what it left in the
    // members. The old angle flag touches only the rotation bit: constraints of 3 with the flag on
    // become 7, and 7 with it off become 3.
    if (transfer.StoredVersionAtMost(1) && transfer.BeginField("m_FixedAngle", "bool") > 0)
    {
        transfer.ReadValue(old);
        transfer.EndField();
        m_Constraints = old ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
    }
    // The old bool knew two types only, so this conversion never yields a static body. Data of
    // version 1 can pass through both this block and the one above.
    if (transfer.StoredVersionAtMost(3) && transfer.BeginField("m_IsKinematic", "bool") > 0)
    {
        transfer.ReadValue(old);
        transfer.EndField();
        m_BodyType = old ? kKinematic : kDynamic;
    }
}

// Needs a GameObject, a manager and a physics scene with a world; if one is missing, the component
// stays without a body and a later call can try again. The members are filled only once the world
// has returned a body, apart from m_PhysicsScene, which is cleared again on failure.
void Rigidbody2D::CreateBody()
{
    if (m_Body != nullptr || GetGameObjectPtr() == nullptr)
        return;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr)
        return;
    PhysicsScene2D* scene = manager->GetPhysicsSceneOf(GetGameObject());
    if (scene == nullptr || scene->world == nullptr)
        return;
    m_PhysicsScene = scene;

    orvan::physics2d::BodyDef def;
    def.type = WorldBodyType(m_BodyType);
    Vector3f position(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf::identity();
    // An inactive GameObject's transform is not read, so the body then starts at the origin with
    // no rotation.
    if (IsActive())
    {
        Transform* transform = GetGameObject().GetTransformPtr<Transform>();
        transform->GetPositionAndRotation(position, rotation);
        def.position.Set(position.x, position.y);
        def.angle = BodyAngleOfRotation(rotation.z, rotation.w);
    }
    const bool isStatic = m_BodyType == kStatic;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    // A static body starts asleep whatever the sleeping mode says, in line with WakeBody, which
    // puts static bodies to rest.
    def.allowSleep = isStatic || m_SleepingMode != kNeverSleep;
    def.awake = !isStatic && m_SleepingMode != kStartAsleep;
    def.fixedRotation = (m_Constraints & kFreezeRotation) != 0;
    def.bullet = m_CollisionDetection == 1;
    def.active = m_Simulated;
    def.userData = this;
    // The hook is set before the body exists. While CreateBody runs, m_Body does not point to the
    // new body yet, so a mass reset in that time takes the fixture branch of ResetBodyMass.
    scene->world->SetMassResetHook(&Rigidbody2D::ResetBodyMass);
    m_Body = scene->world->CreateBody(def);
    if (m_Body == nullptr)
    {
        m_PhysicsScene = nullptr;
        return;
    }
    m_SceneHandle = scene->handle;
    m_World = scene->world;
    m_Pose.outputPosition = position;
    m_Pose.outputRotation = rotation;
    m_Pose.ResetHistory();
    // m_Depth is kept because it names the list the body was put in; leaving that list later needs
    // the same number.
    m_Depth = ComputeTransformDepth();
    scene->AddToDepthList(this, m_Depth);
    manager->SetRigidbodyInterest(*this, true);
    // There are no attached fixtures to weigh yet, so this first pass gives the body its stored
    // mass, or 1 under auto-mass. The colliders come last because they need m_Body and the scene
    // members in place.
    ComputeMass();
    ComputeParentRigidbody();
    RecomputeChildParents(nullptr);
    AttachColliders();
}

void Rigidbody2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Orvan::Component::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return;
    const bool created = m_Body == nullptr;
    CreateBody();
    if (m_Body == nullptr)
        return;
    // With none of the three low mode bits set, the stored fields may have been changed behind the
    // setters' backs, so they are sent to the body again, even to one just created.
    if ((mode & 7) == 0)
    {
        m_PhysicsScene->world->SetActive(m_Body, m_Simulated);
        // The load has already written m_BodyType, so the setter would see no change and return;
        // force makes it carry the type through.
        SetBodyType(m_BodyType, true);
        // SetMass refuses and warns under auto-mass, so that case goes to ComputeMass directly.
        if (m_UseAutoMass)
            ComputeMass();
        else
            SetMass(m_Mass);
        SetDrag(m_LinearDrag);
        if (!m_RotationMovePending)
            SetAngularDrag(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepingMode(m_SleepingMode);
        if (m_SleepingMode == kNeverSleep)
            WakeBody();
        else if ((mode & kActivateAwakeFromLoad) != 0)
        {
            // On activation the body is put to sleep whatever its velocity, unlike SetSleepingMode
            // above, which does so only for a body at rest.
            if (m_SleepingMode == kStartAsleep || m_BodyType == kStatic)
                m_Body->SetAwake(false);
            else
                WakeBody();
        }
    }
    // CreateBody already attaches the colliders, so this is only for a body that existed before
    // the call.
    if ((mode & 4) != 0 && !created)
        AttachColliders();
    if (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0)
    {
        SetMaterial(m_Material);
        ComputeParentRigidbody();
    }
}

void Rigidbody2D::Deactivate(DeactivateReason reason)
{
    DestroyBody(reason);
    Orvan::Component::Deactivate(reason);
}

// Looks the scene up by handle and compares addresses only, so the stored pointers are never
// followed while they may dangle. The world is compared as well, since a scene found under the
// same handle could hold a different one.
bool Rigidbody2D::IsWorldAlive() const
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    const PhysicsScene2D* scene = manager != nullptr ? manager->GetPhysicsScene(m_SceneHandle) : nullptr;
    return scene != nullptr && scene == m_PhysicsScene && scene->world == m_World;
}

void Rigidbody2D::DestroyBody(DeactivateReason reason)
{
    if (m_Body == nullptr)
        return;
    if (!IsWorldAlive())
    {
        // The world went with its scene, and the body and joints with it.
        if (PhysicsManager2D* manager = GetPhysicsManager2D())
            manager->SetRigidbodyInterest(*this, false);
        // The depth is reset without calling LeaveSceneLists, which would follow the dead
        // m_PhysicsScene.
        m_Depth = -1;
        m_Pose.index = -1;
        m_Body = nullptr;
        m_ConstraintJoints[0] = m_ConstraintJoints[1] = nullptr;
        m_PhysicsScene = nullptr;
        m_World = nullptr;
        m_ParentBody = nullptr;
        m_RotationMovePending = false;
        return;
    }
    // Children that had this body as parent look further up, with this one left out of the search.
    // The walk is skipped when the whole GameObject is being destroyed.
    if (reason != kGameObjectBeingDestroyedDeactivate)
        RecomputeChildParents(this);
    // The colliders are found through the body's fixtures, so they must be collected while m_Body
    // is set and before any fixture goes.
    orvan::physics2d::Body* body = m_Body;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    // The fixtures move to the next body up while the GameObject stays; otherwise they go.
    const bool stays = GetGameObjectPtr() != nullptr && IsActive();
    for (Collider2D* collider : colliders)
    {
        if (stays)
            collider->RecreateFixtures(this);
        else
            collider->DestroyFixtures(Collider2D::kRemove, false);
    }
    // The axis locks are joints owned by this component rather than by a Joint2D, so they are
    // removed separately, while m_Body still leads to the world.
    RebuildConstraints(true);
    {
        // The joints let go of the body before it goes; the components stay.
        dynamic_array<Joint2D*> joints(kMemTempAlloc);
        CollectAttachedJoints(joints);
        for (Joint2D* joint : joints)
            joint->DestroyJoint(reason != kNormalDeactivate);
    }
    orvan::physics2d::World* world = body->GetWorld();
    // m_Body is cleared first, so a mass reset during the destruction no longer matches in
    // ResetBodyMass and cannot start ComputeMass on a dying body.
    m_Body = nullptr;
    world->DestroyBody(body);
    // Must come before m_PhysicsScene is cleared, as the depth list is reached through it.
    LeaveSceneLists();
    m_PhysicsScene = nullptr;
    m_World = nullptr;
    m_ParentBody = nullptr;
    m_RotationMovePending = false;
}

// The type is stored even without a body, and CreateBody uses it later. With a body, the order
// matters: colliders are collected from the old fixtures, the world changes the type, the fixtures
// are made again, and only then is the mass summed from them. An unknown type becomes kDynamic; -1
// is caught too, since it turns into a huge unsigned number.
void Rigidbody2D::SetBodyType(int32_t type, bool force)
{
    if (static_cast<uint32_t>(type) > kStatic)
        type = kDynamic;
    const bool changed = type != m_BodyType;
    m_BodyType = type;
    if ((!changed && !force) || m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    m_PhysicsScene->world->SetBodyType(m_Body, WorldBodyType(type));
    if (type == kStatic)
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    for (Collider2D* collider : colliders)
        collider->RecreateFixtures(nullptr);
    ComputeMass();
    m_Pose.ResetHistory();
    // The body already has its new type here: one turned static gets only its damping back, not
    // the saved angular velocity.
    EndRotationMove();
    // ComputeMass returns early for a body that is not dynamic, without reaching its own rebuild,
    // so the locks are renewed or removed here.
    RebuildConstraints(false);
    RefreshAttachedColliders();
    ComputeParentRigidbody();
}

// Switching on replaces m_Mass with the mass of the fixtures as soon as there is a dynamic body;
// switching off leaves the last computed value as the stored mass.
void Rigidbody2D::SetUseAutoMass(bool on)
{
    m_UseAutoMass = on;
    ComputeMass();
}

// The world calls this for any of its bodies. The user data is trusted to be this component only
// if the component also points back to the body; otherwise the mass comes from the fixtures.
void Rigidbody2D::ResetBodyMass(orvan::physics2d::Body& body)
{
    if (auto* rigidbody = static_cast<Rigidbody2D*>(body.GetUserData()); rigidbody != nullptr && rigidbody->m_Body == &body)
        rigidbody->ComputeMass();
    else
        body.ResetMassDataFromFixtures();
}

// Centre and inertia come from the fixtures, the mass from m_Mass, or from the fixtures too under
// auto-mass. Sensors and fixtures of zero density count for nothing. If none has mass, the body
// gets its centre at the origin and an inertia of 1, so it can still turn. m_ComputingMass stops a
// mass reset raised by the assignment below from entering again.
void Rigidbody2D::ComputeMass()
{
    if (m_Body == nullptr || m_ComputingMass)
        return;
    m_ComputingMass = true;
    if (m_Body->GetType() != orvan::physics2d::kDynamicBody)
    {
        m_Body->SetMassDataDirect(0.0f, 0.0f, b2Vec2(0.0f, 0.0f));
        m_ComputingMass = false;
        return;
    }
    float totalMass = 0.0f;
    float originInertia = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    for (orvan::physics2d::Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        if (fixture->GetDensity() == 0.0f || fixture->IsSensor())
            continue;
        b2MassData data;
        fixture->GetShape()->ComputeMass(&data, fixture->GetDensity());
        totalMass += data.mass;
        center += data.mass * data.center;
        originInertia += data.I;
    }
    if (totalMass > 0.0f)
        center *= 1.0f / totalMass;
    else
    {
        totalMass = 1.0f;
        center.SetZero();
    }
    if (m_UseAutoMass)
        m_Mass = std::clamp(totalMass, kMinMass, kMaxMass);
    float inertia = 0.0f;
    if ((m_Constraints & kFreezeRotation) == 0)
    {
        if (originInertia > 0.0f)
        {
            // The shapes give inertia about the body origin, so the parallel axis theorem moves it
            // to the centre of mass, and it is then scaled to the wanted mass. Fixtures of mass 2
            // centred at (1, 0) with an origin inertia of 3 leave 3 - 2 * 1 = 1; with m_Mass = 4
            // the body gets 4 / 2 * 1 = 2. The lower bound keeps rounding from producing zero or a
            // negative value.
            const float centerInertia = std::max(originInertia - totalMass * b2Dot(center, center), kMinInertia);
            inertia = m_Mass / totalMass * centerInertia;
        }
        else
            inertia = 1.0f;
    }
    m_Body->SetMassDataDirect(m_Mass, inertia, center);
    m_ComputingMass = false;
    // The locks are anchored at the centre of mass, which may just have moved. The guard flag is
    // already down, so a mass reset raised from there is carried out.
    RebuildConstraints(false);
}

void Rigidbody2D::SetMass(float mass)
{
    if (m_UseAutoMass)
    {
        WarningStringObject(kAutoMassWarning, GetInstanceID());
        return;
    }
    if (!IsFiniteArgument(mass, "mass", GetInstanceID()))
        return;
    // Zero and negative masses end at kMinMass, so a dynamic body always has a mass that can be
    // divided by.
    m_Mass = mass < kMinMass ? kMinMass : std::min(mass, kMaxMass);
    ComputeMass();
}

void Rigidbody2D::SetDrag(float drag)
{
    if (!IsFiniteArgument(drag, "drag", GetInstanceID()))
        return;
    m_LinearDrag = std::clamp(drag, 0.0f, kMaxDrag);
    if (m_Body != nullptr)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    if (!IsFiniteArgument(drag, "angularDrag", GetInstanceID()))
        return;
    m_AngularDrag = std::clamp(drag, 0.0f, kMaxDrag);
    // During a rotation move the damping stays at 0; EndRotationMove applies the value stored
    // here.
    if (m_Body != nullptr && !m_RotationMovePending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetCollisionDetection(int32_t mode)
{
    if (mode != 0 && mode != 1)
    {
        ErrorStringObject(FormatString("Collision detection mode %d is neither discrete (0) nor continuous (1).", mode).c_str(),
            GetInstanceID());
        return;
    }
    m_CollisionDetection = mode;
    if (m_Body != nullptr)
        m_Body->SetBullet(mode == 1);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (!IsFiniteArgument(scale, "gravityScale", GetInstanceID()))
        return;
    m_GravityScale = std::clamp(scale, -kMaxDrag, kMaxDrag);
    // An unchanged scale neither touches nor wakes the body, so repeated calls let it sleep. A new
    // scale of 0 does not wake it either, as it adds no pull.
    if (m_Body != nullptr && std::fabs(m_Body->GetGravityScale() - m_GravityScale) > 1e-6f)
    {
        m_Body->SetGravityScale(m_GravityScale);
        if (m_GravityScale != 0.0f)
            WakeBody();
    }
}

void Rigidbody2D::SetMaterial(int32_t material)
{
    m_Material = material;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
        collider->UpdateFixtureMaterial();
}

void Rigidbody2D::SetSleepingMode(int32_t mode)
{
    LimitEnum(mode, 3, kStartAwake);
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    m_Body->SetSleepingAllowed(mode != kNeverSleep);
    if (mode == kNeverSleep)
        WakeBody();
    m_Body->SetStartAsleep(mode == kStartAsleep);
    // The linear test uses the squared speed, so it passes below about 0.000345 units per second,
    // while the angular one compares radians per second directly. A moving body keeps going and is
    // left awake.
    if (mode == kStartAsleep && m_Body->GetLinearVelocity().LengthSquared() < kRestThreshold &&
        std::fabs(m_Body->GetAngularVelocity()) < kRestThreshold)
        m_Body->SetAwake(false);
}

void Rigidbody2D::SetConstraints(int32_t bits)
{
    if (bits == m_Constraints)
        return;
    m_Constraints = bits;
    if (m_Body == nullptr)
        return;
    // Without a body the bits are only stored. For a static body this call removes the joints and
    // makes none, which is what the warning below tells the user.
    RebuildConstraints(false);
    if (bits != 0 && m_BodyType == kStatic)
        WarningStringObject(kConstraintsStaticWarning, GetInstanceID());
}

// Drops the axis-lock joints and makes them anew from m_Constraints; removeOnly stops after the
// first half. It has to run again whenever the centre of mass or the body's placing changes,
// because the joints keep the line they were made with.
void Rigidbody2D::RebuildConstraints(bool removeOnly)
{
    if (m_Body == nullptr)
        return;
    // Fixed rotation recomputes the mass, which rebuilds the constraints itself.
    m_Body->SetFixedRotation((m_Constraints & kFreezeRotation) != 0);
    orvan::physics2d::World* world = m_Body->GetWorld();
    // If the call above came back here through ComputeMass, the joints made in that inner call are
    // removed by this loop, so there are never two locks for one axis. The reference lets the loop
    // clear the member itself.
    for (orvan::physics2d::Joint*& joint : m_ConstraintJoints)
    {
        if (joint != nullptr)
            world->DestroyJoint(joint);
        joint = nullptr;
    }
    if (removeOnly || m_BodyType == kStatic || m_PhysicsScene == nullptr || m_PhysicsScene->groundBody == nullptr)
        return;
    // A wheel joint lets the body slide along its axis and holds it across, so freezing X takes
    // the Y axis and freezing Y the X axis. With both, the centre is pinned while the body can
    // still turn.
    const b2Vec2 axes[2] = {b2Vec2(0.0f, 1.0f), b2Vec2(1.0f, 0.0f)};
    const int32_t bits[2] = {kFreezePositionX, kFreezePositionY};
    for (int i = 0; i < 2; ++i)
    {
        if ((m_Constraints & bits[i]) == 0)
            continue;
        orvan::physics2d::WheelJointDef def;
        def.Initialize(m_PhysicsScene->groundBody, m_Body, m_Body->GetWorldCenter(), axes[i]);
        // A frequency of 0 switches the joint's spring off, leaving movement along the free axis
        // without resistance.
        def.frequencyHz = 0.0f;
        def.dampingRatio = 0.7f;
        m_ConstraintJoints[i] = world->CreateJoint<orvan::physics2d::WheelJoint>(m_PhysicsScene->groundBody, m_Body, true, def);
    }
}

int32_t Rigidbody2D::GetConstraintJointCount() const
{
    return (m_ConstraintJoints[0] != nullptr ? 1 : 0) + (m_ConstraintJoints[1] != nullptr ? 1 : 0);
}

void Rigidbody2D::AddForce(const Vector2f& force, int32_t mode)
{
    if (m_Body == nullptr || m_BodyType != kDynamic || m_Body->GetType() != orvan::physics2d::kDynamicBody)
        return;
    // One test covers both components: an infinity or NaN in either makes the sum non-finite, and
    // opposite infinities add up to NaN. Two finite values whose sum overflows are refused too.
    if (!IsFiniteArgument(force.x + force.y, "force", GetInstanceID()))
        return;
    if (!m_Body->IsAwake())
        m_Body->SetAwake(true);
    if (mode == kForce)
        m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y));
    else
        m_Body->SetLinearVelocity(m_Body->GetLinearVelocity() + m_Body->GetInverseMass() * b2Vec2(force.x, force.y));
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr || m_BodyType == kStatic)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y);
}

Vector2f Rigidbody2D::GetCenterOfMass() const
{
    if (m_Body == nullptr || m_BodyType == kStatic)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(m_Body->GetLocalCenter().x, m_Body->GetLocalCenter().y);
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (m_Body == nullptr || m_BodyType == kStatic)
        return 0.0f;
    // While a rotation move is pending, the body's own value is only the speed of that turn, so
    // the velocity it will get back is reported instead.
    return (m_RotationMovePending ? m_SavedAngularVelocity : m_Body->GetAngularVelocity()) * kRadiansToDegrees;
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

void Rigidbody2D::WakeBody()
{
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() == orvan::physics2d::kStaticBody)
        m_Body->SetAwake(false);
    else
        m_Body->SetAwake(true);
}

// Turns by velocity rather than by placing the body, so the turn happens inside the next step.
// Velocity and damping are borrowed for that step and given back by EndRotationMove. With fixed
// rotation the velocity is left alone, but the move still counts as pending.
void Rigidbody2D::MoveRotation(float angle)
{
    if (m_BodyType == kStatic)
    {
        WarningStringObject(kMoveRotationStaticWarning, GetInstanceID());
        return;
    }
    if (m_Body == nullptr || !IsFiniteArgument(angle, "angle", GetInstanceID()))
        return;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // Transform changes still waiting are brought into the bodies first, so the angle read below
    // is the current one.
    if (manager != nullptr && manager->GetAutoSyncTransforms())
        manager->SyncTransforms();
    const float target = angle * kDegreesToRadians;
    float delta = target - m_Body->GetAngle();
    // Wraps the difference to the shorter way round. A body at 350 degrees sent to 10 gives -340,
    // which becomes 20; over a step of 0.02 s that is 1000 degrees, or about 17.45 radians, per
    // second.
    delta = std::atan2(std::sin(delta), std::cos(delta));
    // Only the first move before a step saves the velocity. A second one would otherwise save the
    // speed of the first turn, and the body would keep spinning after the step.
    if (!m_RotationMovePending)
        m_SavedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != orvan::physics2d::kStaticBody && !m_Body->IsFixedRotation())
    {
        const float velocity = delta / FixedStepOrDefault();
        m_Body->SetAngularVelocity(velocity);
        if (velocity != 0.0f)
            m_Body->SetAwake(true);
    }
    // Damping would slow the turn and leave it short of the target.
    m_Body->SetAngularDamping(0.0f);
    m_RotationMovePending = true;
}

void Rigidbody2D::EndRotationMove()
{
    if (!m_RotationMovePending || m_Body == nullptr)
        return;
    m_RotationMovePending = false;
    if (m_Body->GetType() != orvan::physics2d::kStaticBody && !m_Body->IsFixedRotation())
    {
        m_Body->SetAngularVelocity(m_SavedAngularVelocity);
        if (m_SavedAngularVelocity != 0.0f)
            m_Body->SetAwake(true);
    }
    // Read from the member rather than from a saved copy, so a drag set during the move takes
    // effect now.
    m_Body->SetAngularDamping(m_AngularDrag);
}

// Position arrives as a change and rotation as an absolute target. The didApply test and its
// setting at the end keep one record from moving the body twice.
void Rigidbody2D::ApplyRootMotion(RootMotionData& record)
{
    if (m_Body == nullptr || m_BodyType == kStatic || record.didApply)
        return;
    const float theta = BodyAngleOfRotation(record.targetRotation.z, record.targetRotation.w);
    if (m_BodyType == kKinematic)
    {
        const b2Vec2 position = m_Body->GetPosition() + b2Vec2(record.deltaPosition.x, record.deltaPosition.y);
        m_PhysicsScene->world->SetTransform(m_Body, position, theta);
    }
    else
    {
        const float deltaTime = ReadLoadedTimeManager(&TimeManager::GetDeltaTime);
        // With no time passed the animated velocity becomes zero instead of a division by zero.
        const float inverse = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
        const Vector3f animated = record.deltaPosition * inverse;
        const float weight = record.gravityWeight;
        if (m_GravityScale > 0.0f)
        {
            const b2Vec2 gravity = m_PhysicsScene->world->GetGravity();
            // Cancels the share of gravity that the weight does not grant. With gravity -9.81,
            // scale 1, mass 2 and weight 0.25, the factor is -1.5 and the force +14.715, against a
            // pull of -19.62; a quarter of the pull remains.
            const float scale = -(1.0f - weight) * m_GravityScale * m_Mass;
            AddForce(Vector2f(gravity.x * scale, gravity.y * scale), kForce);
        }
        Transform* transform = GetGameObject().GetTransformPtr<Transform>();
        const Quaternionf rotation = transform->GetRotation();
        const Vector3f current(m_Body->GetLinearVelocity().x, m_Body->GetLinearVelocity().y, 0.0f);
        const Vector3f localAnimated = RotateVectorByQuat(Conjugate(rotation), animated);
        const Vector3f localCurrent = RotateVectorByQuat(Conjugate(rotation), current);
        // The mixing is done in the transform's local space, so its own up axis decides what
        // counts as vertical. Only y is blended: with weight 0.25, a current 4 and an animated 8
        // give 1 + 6 = 7. A weight of 1 keeps the body's own vertical speed, while x comes from
        // the animation alone.
        const Vector3f mixed(localAnimated.x, weight * localCurrent.y + (1.0f - weight) * localAnimated.y, localAnimated.z);
        const Vector3f velocity = RotateVectorByQuat(rotation, mixed);
        m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
        if (velocity.x != 0.0f || velocity.y != 0.0f)
            m_Body->SetAwake(true);
        MoveRotation(theta * kRadiansToDegrees);
    }
    WakeBody();
    record.didApply = true;
}

int32_t Rigidbody2D::GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const
{
    colliders.clear();
    if (m_Body == nullptr)
        return 0;
    for (orvan::physics2d::Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (fixture->GetUserData() != nullptr)
            colliders.push_back(static_cast<Collider2D*>(fixture->GetUserData()));
    // Instance IDs, not addresses, so the order is the same in every run.
    std::sort(colliders.begin(), colliders.end(),
        [](const Collider2D* a, const Collider2D* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    // A collider with several fixtures was added once for each; sorting has put its entries side
    // by side, as std::unique needs. Fixtures of the colliders 12, 8, 12 end as 8, 12, and the
    // result is 2.
    colliders.resize_uninitialized(static_cast<size_t>(std::unique(colliders.begin(), colliders.end()) - colliders.begin()));
    return static_cast<int32_t>(colliders.size());
}

void Rigidbody2D::RefreshAttachedColliders()
{
    if (m_Body == nullptr)
        return;
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    GetAttachedColliders(colliders);
    for (Collider2D* collider : colliders)
    {
        if (!collider->GetEnabled() || collider->GetUsedByEffector() || collider->GetFixtures().empty())
            continue;
        collider->RefreshFixtureFiltering();
        // The WakeBody call at the end puts a static body to rest, so the bodies touching it are
        // woken through the collider to notice the change.
        if (m_BodyType == kStatic)
            collider->WakeContactingBodies();
    }
    WakeBody();
}

// An excluded or inactive holder does not end the search; it goes on with the next ancestor.
Rigidbody2D* Rigidbody2D::FindAttachedRigidbody(GameObject& gameObject, const Rigidbody2D* excluded)
{
    for (GameObject* current = &gameObject; current != nullptr; current = GetParentGameObject(*current))
    {
        Rigidbody2D* body = current->QueryComponent<Rigidbody2D>();
        if (body != nullptr && body != excluded && current->IsActiveInHierarchy())
            return body;
    }
    return nullptr;
}

// Starts at the parent, and unlike FindAttachedRigidbody it does not ask whether the holder is
// active. A static body keeps no parent.
void Rigidbody2D::ComputeParentRigidbody(const Rigidbody2D* excluded)
{
    m_ParentBody = nullptr;
    if (m_BodyType == kStatic || GetGameObjectPtr() == nullptr)
        return;
    for (GameObject* current = GetParentGameObject(GetGameObject()); current != nullptr; current = GetParentGameObject(*current))
    {
        Rigidbody2D* body = current->QueryComponent<Rigidbody2D>();
        if (body != nullptr && body != excluded)
        {
            m_ParentBody = body;
            return;
        }
    }
}

namespace
{
template<typename Visit>
void ForEachNearestChildRigidbody(GameObject& gameObject, Visit& visit)
{
    ForEachChildGameObject(gameObject, [&visit](GameObject& child) {
        if (Rigidbody2D* body = child.QueryComponent<Rigidbody2D>())
            visit(*body);
        else
            ForEachNearestChildRigidbody(child, visit);
    });
}

template<typename Visit>
void ForEachColliderBelow(GameObject& gameObject, Visit& visit)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Collider2D* collider = dynamic_object_cast<Collider2D>(&gameObject.GetComponentAt(i)))
            visit(*collider);
    ForEachChildGameObject(gameObject, [&visit](GameObject& child) { ForEachColliderBelow(child, visit); });
}
}

void Rigidbody2D::RecomputeChildParents(const Rigidbody2D* excluded)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    auto visit = [excluded](Rigidbody2D& body) { body.ComputeParentRigidbody(excluded); };
    ForEachNearestChildRigidbody(GetGameObject(), visit);
}

void Rigidbody2D::AttachColliders()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    auto visit = [this](Collider2D& collider) {
        if (collider.IsInUpdateLists())
            collider.AttachToRigidbody(*this);
    };
    ForEachColliderBelow(GetGameObject(), visit);
}

int32_t Rigidbody2D::ComputeTransformDepth() const
{
    int32_t depth = 0;
    for (const Transform* parent = GetGameObject().GetTransformPtr<Transform>()->GetParent(); parent != nullptr; parent = parent->GetParent())
        ++depth;
    return depth;
}

// Needs m_PhysicsScene and the depth used on entry, so it must run before either is cleared.
// Calling it again is harmless to the depth list, as m_Depth is then -1.
void Rigidbody2D::LeaveSceneLists()
{
    if (m_Depth >= 0 && m_PhysicsScene != nullptr)
        m_PhysicsScene->RemoveFromDepthList(this, m_Depth);
    m_Depth = -1;
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->SetRigidbodyInterest(*this, false);
}

void Rigidbody2D::OnBodyMoved()
{
    RefreshAttachedColliders();
    RebuildConstraints(false);
}

void Rigidbody2D::CollectAttachedJoints(dynamic_array<Joint2D*>& joints) const
{
    joints.clear();
    if (m_Body == nullptr)
        return;
    for (orvan::physics2d::JointEdge* edge = m_Body->GetJointList(); edge != nullptr; edge = edge->next)
        if (edge->joint->GetUserData() != nullptr)
            joints.push_back(static_cast<Joint2D*>(edge->joint->GetUserData()));
}

// The joints are copied into an array first, because remaking one changes the body's joint list
// while it would be walked. DestroyBody does the same.
void Rigidbody2D::RecreateAttachedJoints()
{
    dynamic_array<Joint2D*> joints(kMemTempAlloc);
    CollectAttachedJoints(joints);
    for (Joint2D* joint : joints)
        joint->RecreateJoint(false);
}

void Rigidbody2D::ResetNonFinitePose()
{
    if (m_Body == nullptr)
        return;
    // The placing comes first, so that the constraints and joints made below are anchored to
    // finite coordinates.
    m_PhysicsScene->world->SetTransform(m_Body, b2Vec2(0.0f, 0.0f), 0.0f);
    if (m_BodyType != kStatic)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (!m_Body->IsFixedRotation())
            m_Body->SetAngularVelocity(0.0f);
    }
    RebuildConstraints(false);
    RecreateAttachedJoints();
}

void Rigidbody2D::OnTransformParentChanged()
{
    if (m_Body == nullptr || m_PhysicsScene == nullptr)
        return;
    ComputeParentRigidbody();
    // The old depth is needed to find the list to leave, so the removal comes before the new depth
    // is computed.
    m_PhysicsScene->RemoveFromDepthList(this, m_Depth);
    m_Depth = ComputeTransformDepth();
    m_PhysicsScene->AddToDepthList(this, m_Depth);
    m_Pose.hasPrevious = false;
}
