/*
 * Builds, destroys and rebuilds the fixtures that stand for a collider in a physics world.
 * FindBody picks the body and the matrix to it, the derived class's CreateShapes places the
 * outline with that matrix, and CreateFixtures hands the shapes to the world, recording the scene,
 * world, matrix and body scale used. Changing the offset, density or trigger state goes through
 * RecreateFixtures, which destroys before it creates. The world owns the fixtures and the collider
 * only borrows pointers to them, so these are checked against the living scene before they are
 * destroyed.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Physics2D/FiniteValueCheck2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsContacts2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World/World.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Transform/Transform.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Collider2D, &Collider2D::InitializeClass, nullptr, nullptr)


namespace
{
// A layer change alters neither shape nor body, so the fixtures are filtered again and not
// rebuilt.
void OnColliderLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->RefreshFixtureFiltering();
}

// The angle is in radians, counter-clockwise when positive. FindBody passes the negated body angle
// to undo the body's own turn.
Matrix4x4f RotationZ(float angle)
{
    Matrix4x4f m;
    m.SetIdentity();
    const float c = std::cos(angle), s = std::sin(angle);
    m.Get(0, 0) = c;
    m.Get(0, 1) = -s;
    m.Get(1, 0) = s;
    m.Get(1, 1) = c;
    return m;
}

float BodyAngleOf(Transform& transform)
{
    const Quaternionf rotation = transform.GetRotation();
    return BodyAngleOfRotation(rotation.z, rotation.w);
}

// Having the component is not enough: its object must be active and its world body must exist.
// Passing a body as ignored makes the search run as if that body were not there.
bool Qualifies(const Rigidbody2D* body, const Rigidbody2D* ignored)
{
    return body != nullptr && body != ignored && body->GetGameObjectPtr() != nullptr && body->IsActive() && body->GetBody() != nullptr;
}

void WakeWorldBody(orvan::physics2d::Body* body)
{
    // A static body is put to rest: its sleep time and motion are cleared.
    if (body != nullptr)
        body->SetAwake(body->GetType() != orvan::physics2d::kStaticBody);
}
}

Collider2D::Collider2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Fixtures(kMemPhysics2D)
{
    m_ColliderToBody.SetIdentity();
}

void Collider2D::CleanupBeforeDestroy()
{
    // Each fixture carries this object as its user data, so the fixtures go before the object
    // does; otherwise the world would keep a dangling pointer.
    DestroyFixtures(kRemove, false);
    Behaviour::CleanupBeforeDestroy();
}

void Collider2D::InitializeClass()
{
    GetMessageHandlers().RegisterMessageHandler(GetClassTypeStatic(), kOnLayersChanged, &OnColliderLayersChanged, nullptr);
}

void Collider2D::Reset()
{
    Behaviour::Reset();
    m_Density = 1.0f;
    m_Material = 0;
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
    m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_Density = std::clamp(FiniteOr(m_Density, 1.0f, "m_Density", GetInstanceID()), 0.0f, kMaxDensity);
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f(0.0f, 0.0f);
    // A kind with capability 0, such as the circle, cannot keep the composite flag, even when
    // loaded data sets it.
    if (m_UsedByComposite && GetCompositeCapability() == 0)
        m_UsedByComposite = false;
}

// Writing, reading and the type tree share this one field order, so a change here changes the
// stored layout for all of them. Align pads after the three flags, before the offset.
template<class TTransfer>
void Collider2D::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_Density, "m_Density");
    TransferPPtr(transfer, m_Material, "m_Material", "PPtr<PhysicsMaterial2D>");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Transfer(m_UsedByComposite, "m_UsedByComposite");
    transfer.Align();
    TransferVector2f(transfer, m_Offset, "m_Offset");
}

void Collider2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Collider2D::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Collider2D::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    transfer.TransferReference(m_Material, 0, nullptr);
}

void Collider2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Collider2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void Collider2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if (GetGameObjectPtr() == nullptr || !IsActive())
        return;
    // Any of the low four bits forces a full rebuild, in which CreateFixtures itself turns down a
    // disabled collider. Mode 0 or bit 16 updates according to the enabled flag; a mode of 32
    // alone would do nothing here.
    if ((mode & 15) != 0)
    {
        DestroyFixtures(kRecreate, true);
        CreateFixtures(nullptr);
    }
    else if (mode == 0 || (mode & 16) != 0)
    {
        if (GetEnabled())
            RecreateFixtures(nullptr);
        else
            DestroyFixtures(kDisable, true);
    }
}

void Collider2D::SetEnabled(bool value)
{
    if (value == GetEnabled())
        return;
    if (!value)
    {
        DestroyFixtures(kDisable, true);
        Behaviour::SetEnabled(false);
        return;
    }
    // CreateFixtures refuses a disabled collider, so the flag has to be set first.
    Behaviour::SetEnabled(true);
    if (IsActive())
        CreateFixtures(nullptr);
}

void Collider2D::Deactivate(DeactivateReason reason)
{
    // The contact store is reached through m_PhysicsScene, so this has to run before
    // LeaveUpdateLists clears that pointer.
    DestroyFixtures(kRemove, true);
    Behaviour::Deactivate(reason);
}

void Collider2D::SetUsedByEffector(bool on)
{
    if (on == m_UsedByEffector)
        return;
    m_UsedByEffector = on;
    if (GetEnabled())
        RecreateFixtures(nullptr);
}

void Collider2D::EnterUpdateLists()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    m_PhysicsScene = manager != nullptr && GetGameObjectPtr() != nullptr ? manager->GetPhysicsSceneOf(GetGameObject()) : nullptr;
    m_SceneHandle = m_PhysicsScene != nullptr ? m_PhysicsScene->handle : -1;
    if (manager != nullptr)
        manager->AddColliderInterest(*this);
}

void Collider2D::LeaveUpdateLists()
{
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RemoveColliderInterest(*this);
    // m_FixtureSceneHandle and m_FixtureWorld stay as they are, so fixtures that still exist can
    // be checked later without the collider's scene.
    m_PhysicsScene = nullptr;
    m_SceneHandle = -1;
}

bool Collider2D::BodyPoseChanged() const
{
    if (GetGameObjectPtr() == nullptr)
        return false;
    Matrix4x4f colliderToBody;
    Rigidbody2D* rigidbody = nullptr;
    FindBody(nullptr, colliderToBody, rigidbody);
    // The fallback of 1 has to match the one in CreateFixtures, or a collider on the ground body
    // would look changed at every call.
    const Vector3f scale = rigidbody != nullptr ? rigidbody->GetGameObject().GetTransformPtr<Transform>()->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
    const Vector3f difference = scale - m_BodyScale;
    // The difference is squared, so 1e-10 stands for a length of 0.00001, the tolerance used for
    // the matrix entries below. The matrix is relative to the body, so moving body and collider
    // together changes nothing, while on the ground body it is the world pose and any larger move
    // counts.
    if (Dot(difference, difference) > 1e-10f)
        return true;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(colliderToBody.Get(row, column) - m_ColliderToBody.Get(row, column)) > 0.00001f)
                return true;
    return false;
}

void Collider2D::OnHierarchyChanged()
{
    if (GetGameObjectPtr() == nullptr || m_PhysicsScene == nullptr)
        return;
    Matrix4x4f colliderToBody;
    Rigidbody2D* rigidbody = nullptr;
    // Without fixtures the current body is null, so finding any body leads to an attempt to create
    // them. A move that keeps the same body does nothing here; BodyPoseChanged detects a shifted
    // pose.
    if (FindBody(nullptr, colliderToBody, rigidbody) != GetFixtureBody())
        RecreateFixtures(nullptr);
}

float Collider2D::GetPolygonRadius()
{
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    return settings != nullptr ? settings->GetDefaultContactOffset() : 0.01f;
}

// Looks on the collider's own object first, then up the parents, so the nearest qualifying body
// wins. The collider must have a GameObject, which the callers check. The result is null only when
// no body qualifies and there is no scene or it has no ground body.
orvan::physics2d::Body* Collider2D::FindBody(const Rigidbody2D* ignoredBody, Matrix4x4f& colliderToBody, Rigidbody2D*& rigidbody) const
{
    Transform& transform = *GetGameObject().GetTransformPtr<Transform>();
    const Matrix4x4f localToWorld = transform.GetLocalToWorldMatrix();
    rigidbody = GetGameObject().QueryComponent<Rigidbody2D>();
    if (Qualifies(rigidbody, ignoredBody))
    {
        // The body sits at this same transform, so the translation is dropped and the turn undone,
        // leaving the scale. An object at (5, 3), turned 90 degrees with scale 2, gives a plain
        // scale of 2 around the body's origin.
        Matrix4x4f rotationScale = localToWorld;
        rotationScale.Get(0, 3) = rotationScale.Get(1, 3) = rotationScale.Get(2, 3) = 0.0f;
        MultiplyMatrices3x4(RotationZ(-BodyAngleOf(transform)), rotationScale, colliderToBody);
        return rigidbody->GetBody();
    }
    for (GameObject* parent = GetParentGameObject(GetGameObject()); parent != nullptr; parent = GetParentGameObject(*parent))
    {
        rigidbody = parent->QueryComponent<Rigidbody2D>();
        if (!Qualifies(rigidbody, ignoredBody))
            continue;
        Transform& parentTransform = *parent->GetTransformPtr<Transform>();
        const Vector3f position = parentTransform.GetPosition();
        // World to body is a shift by the negated position, then a turn by the negated angle. With
        // the parent at (4, 0) turned 90 degrees, a child at (4, 2) shifts to (0, 2) and turns to
        // (2, 0). The parent's scale is not divided out, so it remains in the collider's matrix
        // and sizes the shapes.
        Matrix4x4f toParent;
        toParent.SetIdentity();
        toParent.SetTranslate(Vector3f(-position.x, -position.y, -position.z));
        Matrix4x4f worldToBody;
        MultiplyMatrices3x4(RotationZ(-BodyAngleOf(parentTransform)), toParent, worldToBody);
        MultiplyMatrices3x4(worldToBody, localToWorld, colliderToBody);
        return rigidbody->GetBody();
    }
    // The last parent asked may have left a body here that did not qualify, and callers take a
    // non-null value for the holder of the fixtures.
    rigidbody = nullptr;
    colliderToBody = localToWorld;
    return m_PhysicsScene != nullptr ? m_PhysicsScene->groundBody : nullptr;
}

// Adds to m_Fixtures without clearing it, so old fixtures must be destroyed beforehand or the
// collider would hold both sets. False means that none was made and the recorded matrix and scale
// are unchanged.
bool Collider2D::CreateFixtures(const Rigidbody2D* ignoredBody)
{
    if (GetGameObjectPtr() == nullptr || !IsActive() || !GetEnabled() || !IsInUpdateLists() || m_PhysicsScene == nullptr ||
        m_PhysicsScene->world == nullptr)
        return false;
    Matrix4x4f colliderToBody;
    Rigidbody2D* rigidbody = nullptr;
    orvan::physics2d::Body* body = FindBody(ignoredBody, colliderToBody, rigidbody);
    if (body == nullptr)
        return false;
    ColliderShapeList2D shapes(kMemTempAlloc);
    if (!CreateShapes(shapes, colliderToBody) || shapes.empty())
        return false;

    float friction = kDefaultFriction, bounciness = kDefaultBounciness;
    ResolveMaterial(friction, bounciness);
    orvan::physics2d::FixtureDef def;
    def.userData = this;
    def.friction = friction;
    def.restitution = bounciness;
    // The collider's own density counts only on a dynamic body that computes its mass
    // automatically; in other cases the fixtures get 1, whatever m_Density says.
    def.density = rigidbody != nullptr && rigidbody->GetUseAutoMass() && rigidbody->GetBodyType() == Rigidbody2D::kDynamic ? m_Density : 1.0f;
    def.isSensor = m_IsTrigger;
    orvan::physics2d::World& world = *m_PhysicsScene->world;
    for (const ColliderShape2D& shape : shapes)
    {
        def.shape = &shape.Get();
        // A shape the world turns down is skipped, so there may be fewer fixtures than shapes;
        // only having none at all counts as failure.
        if (orvan::physics2d::Fixture* fixture = world.CreateFixture(body, def))
            m_Fixtures.push_back(fixture);
    }
    if (m_Fixtures.empty())
        return false;
    m_FixtureSceneHandle = m_PhysicsScene->handle;
    m_FixtureWorld = &world;
    // The mass once, after the last fixture.
    body->ResetMassData();
    // These two values are the baseline that BodyPoseChanged compares with later.
    m_ColliderToBody = colliderToBody;
    m_BodyScale = rigidbody != nullptr ? rigidbody->GetGameObject().GetTransformPtr<Transform>()->GetLocalScale() : Vector3f(1.0f, 1.0f, 1.0f);
    return true;
}

void Collider2D::DestroyFixtures(DestroyMode mode, bool sendCallbacks)
{
    // Has to come first: the code below reads through m_Fixtures[0], which would dangle if the
    // world had gone with its scene.
    ForgetFixturesOfGoneWorld();
    PhysicsContacts2D* contacts = GetContactStore();
    if (!m_Fixtures.empty())
    {
        // Contacts that come back after a re-creation continue without exit and enter reports.
        if (mode == kRecreate && contacts != nullptr)
            contacts->MarkPairsKept(*this);
        // CreateFixtures puts all fixtures on one body, so the first one gives the body and world
        // for the rest. Both are fetched before the loop, as no fixture can be asked afterwards.
        orvan::physics2d::Body* body = m_Fixtures[0]->GetBody();
        orvan::physics2d::World* world = body->GetWorld();
        for (orvan::physics2d::Fixture* fixture : m_Fixtures)
            world->DestroyFixture(fixture);
        m_Fixtures.clear();
        m_Fixtures.shrink_to_fit();
        body->ResetMassData();
    }
    // Runs even without fixtures, since pairs may still be recorded. kDisable processes them only
    // if the settings want callbacks on disabling, and sendCallbacks matters only there. kRemove
    // and kBodyChange drop the pairs, while kRecreate leaves them for the new fixtures.
    if (contacts != nullptr)
    {
        if (mode == kDisable)
        {
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            if (settings != nullptr && settings->GetCallbacksOnDisable())
                contacts->ProcessPairs(this, sendCallbacks);
        }
        else if (mode == kRemove || mode == kBodyChange)
            contacts->RemovePairsOf(*this);
    }
    m_ColliderToBody.SetIdentity();
}

PhysicsContacts2D* Collider2D::GetContactStore() const
{
    // Looked up by handle: the scene may have gone with its world.
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager == nullptr || m_PhysicsScene == nullptr)
        return nullptr;
    // m_PhysicsScene is only compared, not read through, because it may point to a scene that no
    // longer exists.
    PhysicsScene2D* scene = manager->GetPhysicsScene(m_SceneHandle);
    return scene != nullptr && scene == m_PhysicsScene ? scene->contacts : nullptr;
}

void Collider2D::ForgetFixturesOfGoneWorld()
{
    if (m_Fixtures.empty())
        return;
    PhysicsManager2D* manager = GetPhysicsManager2D();
    const PhysicsScene2D* scene = manager != nullptr ? manager->GetPhysicsScene(m_FixtureSceneHandle) : nullptr;
    // The handle alone is not enough: the scene must also still hold the very world the fixtures
    // were made in.
    if (scene != nullptr && scene->world == m_FixtureWorld)
        return;
    // The world went with its scene, and the fixtures with it.
    m_Fixtures.clear();
    m_Fixtures.shrink_to_fit();
    m_ColliderToBody.SetIdentity();
}

void Collider2D::RecreateFixtures(const Rigidbody2D* ignoredBody)
{
    ForgetFixturesOfGoneWorld();
    // Comes before the destruction, because the neighbours are found through the contact list of
    // the old fixtures' body.
    WakeContactingBodies();
    // Ignoring a body means the fixtures are moving to another one, so their pairs are dropped and
    // not marked as kept.
    DestroyFixtures(ignoredBody != nullptr ? kBodyChange : kRecreate, true);
    // With no new fixtures, pairs marked as kept have nothing to continue with, so they are
    // removed.
    if (!CreateFixtures(ignoredBody))
        if (PhysicsContacts2D* contacts = GetContactStore())
            contacts->RemovePairsOf(*this);
    // A body without a Rigidbody2D as its user data is not woken.
    if (orvan::physics2d::Body* body = GetFixtureBody())
        if (auto* rigidbody = static_cast<Rigidbody2D*>(body->GetUserData()))
            rigidbody->WakeBody();
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    // One check covers both parts: NaN or infinity in either makes the sum non-finite, and
    // opposite infinities add up to NaN.
    if (!IsFiniteArgument(offset.x + offset.y, "offset", GetInstanceID()))
        return;
    const float dx = offset.x - m_Offset.x, dy = offset.y - m_Offset.y;
    // A shift of 0.000005 squares to 2.5e-11 and is ignored, while 0.00002 squares to 4e-10 and
    // rebuilds the fixtures.
    if (dx * dx + dy * dy <= kChangeThreshold)
        return;
    m_Offset = offset;
    RecreateFixtures(nullptr);
}

void Collider2D::SetDensity(float density)
{
    if (!IsFiniteArgument(density, "density", GetInstanceID()))
        return;
    m_Density = std::clamp(density, 0.0f, kMaxDensity);
    RecreateFixtures(nullptr);
}

void Collider2D::SetIsTrigger(bool on)
{
    if (on == m_IsTrigger)
        return;
    m_IsTrigger = on;
    RecreateFixtures(nullptr);
}

// The body passed in is not used: FindBody searches again, because a nearer body may still be the
// right holder.
void Collider2D::AttachToRigidbody(Rigidbody2D&)
{
    if (GetEnabled())
        RecreateFixtures(nullptr);
}

orvan::physics2d::Body* Collider2D::GetFixtureBody() const
{
    return m_Fixtures.empty() ? nullptr : m_Fixtures[0]->GetBody();
}

// The body holding the fixtures answers first. With search on, the walk upwards takes the first
// Rigidbody2D it meets, even one that FindBody would pass over as inactive or without a world
// body.
Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    if (orvan::physics2d::Body* body = GetFixtureBody())
        if (body->GetUserData() != nullptr)
            return static_cast<Rigidbody2D*>(body->GetUserData());
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    for (GameObject* current = &GetGameObject(); current != nullptr; current = GetParentGameObject(*current))
        if (Rigidbody2D* body = current->QueryComponent<Rigidbody2D>())
            return body;
    return nullptr;
}

void Collider2D::ResolveMaterial(float& friction, float& bounciness) const
{
    // No 2D physics material asset exists in this engine, so no reference of the chain (the
    // collider's, the attached body's, the settings' default) resolves: the built-in values hold.
    friction = kDefaultFriction;
    bounciness = kDefaultBounciness;
}

void Collider2D::UpdateFixtureMaterial()
{
    if (m_Fixtures.empty())
        return;
    float friction = kDefaultFriction, bounciness = kDefaultBounciness;
    ResolveMaterial(friction, bounciness);
    for (orvan::physics2d::Fixture* fixture : m_Fixtures)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
    // Existing contacts keep their own mixed friction and restitution, so new fixture values reach
    // them only through this call.
    RefreshFixtureFiltering();
}

void Collider2D::RefreshFixtureFiltering()
{
    if (m_Fixtures.empty())
        return;
    for (orvan::physics2d::Fixture* fixture : m_Fixtures)
        fixture->Refilter();
    orvan::physics2d::Body* body = m_Fixtures[0]->GetBody();
    WakeWorldBody(body);
    // The list covers the whole body, including contacts of other colliders on it; mixing again
    // from their unchanged fixtures is harmless to them.
    for (orvan::physics2d::ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        orvan::physics2d::Contact* contact = edge->contact;
        contact->SetFriction(orvan::physics2d::MixFriction(contact->GetFixtureA()->GetFriction(), contact->GetFixtureB()->GetFriction()));
        contact->SetRestitution(
            orvan::physics2d::MixRestitution(contact->GetFixtureA()->GetRestitution(), contact->GetFixtureB()->GetRestitution()));
    }
}

void Collider2D::WakeContactingBodies()
{
    orvan::physics2d::Body* body = GetFixtureBody();
    if (body == nullptr)
        return;
    // Both sides are woken, so a body that slept against the old shape reacts once that shape
    // changes or disappears.
    for (orvan::physics2d::ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next)
    {
        WakeWorldBody(edge->contact->GetFixtureA()->GetBody());
        WakeWorldBody(edge->contact->GetFixtureB()->GetBody());
    }
}

void Collider2D::GetBounds(Vector3f& center, Vector3f& extents) const
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // Pending transform changes are applied before the fixtures are read, or the bounds would
    // describe the old pose.
    if (manager != nullptr && manager->GetAutoSyncTransforms())
        manager->SyncTransforms();
    const Vector3f position = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransformPtr<Transform>()->GetPosition() : Vector3f(0, 0, 0);
    if (m_Fixtures.empty())
    {
        center = position;
        extents = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    b2AABB total{b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, 0.0f)};
    bool first = true;
    for (const orvan::physics2d::Fixture* fixture : m_Fixtures)
    {
        const b2Shape* shape = fixture->GetShape();
        for (int32_t child = 0; child < shape->GetChildCount(); ++child)
        {
            b2AABB box;
            shape->ComputeAABB(&box, fixture->GetBody()->GetTransform(), child);
            // The first box replaces the zero box, which would otherwise pull the world origin
            // into the bounds. A lone box from 2 to 4 gives centre 3 and extent 1; combined with
            // zero it would give 2 and 2.
            if (first)
                total = box;
            else
                total.Combine(box);
            first = false;
        }
    }
    center = Vector3f((total.lowerBound.x + total.upperBound.x) * 0.5f, (total.lowerBound.y + total.upperBound.y) * 0.5f, position.z);
    extents = Vector3f((total.upperBound.x - total.lowerBound.x) * 0.5f, (total.upperBound.y - total.lowerBound.y) * 0.5f, 0.0f);
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    if (manager != nullptr && manager->GetAutoSyncTransforms())
        manager->SyncTransforms();
    // The point is in world coordinates, and one fixture containing it is enough; a collider
    // without fixtures contains no point.
    for (const orvan::physics2d::Fixture* fixture : m_Fixtures)
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(point.x, point.y)))
            return true;
    return false;
}
