/*
 * Tracks which contacts touch an effector's colliders and registers the effector with its physics
 * scene. Contact reports reach the effector through the collider stored on each fixture, and add
 * or drop records in m_Contacts. Entering and leaving the update lists only changes the scene's
 * list of effectors, apart from dropping the records when the scene is gone. The layer mask is
 * read when a pair is filtered, so a changed mask reaches existing fixtures through
 * RefreshEffectorColliders.
 */
#include "Runtime/Physics2D/Effector2D.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2D/PhysicsScene2D.h"
#include "Runtime/Physics2D/World/Body.h"
#include "Runtime/Physics2D/World/Contact.h"
#include "Runtime/Physics2D/World/Fixture.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"

ORVAN_IMPLEMENT_ABSTRACT_CLASS(Effector2D, nullptr, nullptr, nullptr)

namespace
{
constexpr int kColliderMaskVersion = 2;
constexpr uint32_t kMaskBitsMeta = 0x400001;

orvan::physics2d::Body* FirstFixtureBody(const Collider2D& collider)
{
    return collider.GetFixtureBody();
}

// The collider's effector when it is used by one and that effector keeps contacts.
Effector2D* TrackingEffectorOf(const Collider2D* collider)
{
    if (collider == nullptr || !collider->GetUsedByEffector())
        return nullptr;
    // KeepsContacts is not asked here; OnEffectorContactBegin does that before it stores a record.
    return Effector2D::EffectorOf(*collider);
}
}

template<class TTransfer>
void EffectorColliderMask2D::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(kColliderMaskVersion);
    transfer.Transfer(m_Bits, "m_Bits", kMaskBitsMeta);
}

Effector2D::Effector2D(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Contacts(kMemPhysics2D)
{
}

void Effector2D::CleanupBeforeDestroy()
{
    // Does nothing when the effector has already left, since m_PhysicsScene is null by then.
    LeaveScene();
    Behaviour::CleanupBeforeDestroy();
}

void Effector2D::Reset()
{
    Behaviour::Reset();
    m_UseColliderMask = true;
    m_ColliderMask.m_Bits = 0xFFFFFFFFu;
}

// One field list serves all four transfers, so the written and the read layout cannot drift apart.
// The order and the alignment after the bool are part of the stored format.
template<class TTransfer>
void Effector2D::TransferFields(TTransfer& transfer)
{
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask");
}

void Effector2D::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void Effector2D::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

void Effector2D::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void Effector2D::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Behaviour::TransferConvertingRead(transfer);
    TransferFields(transfer);
}

void Effector2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    if (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0)
        RefreshEffectorColliders();
}

void Effector2D::EnterUpdateLists()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    PhysicsScene2D* scene = manager != nullptr && GetGameObjectPtr() != nullptr ? manager->GetPhysicsSceneOf(GetGameObject()) : nullptr;
    // Any earlier registration goes first, even when no new one follows. Entering twice thus does
    // not list the effector twice, and a move to another scene leaves no entry behind in the old
    // one.
    LeaveScene();
    if (scene == nullptr || !KeepsContacts())
        return;
    m_PhysicsScene = scene;
    m_SceneHandle = scene->handle;
    scene->effectors.push_back(this);
}

void Effector2D::LeaveUpdateLists()
{
    LeaveScene();
}

void Effector2D::LeaveScene()
{
    if (m_PhysicsScene == nullptr)
        return;
    // The scene may have gone before the component: only a live one is touched, and the records
    // of a gone one name fixtures and bodies that went with its world.
    PhysicsManager2D* manager = GetPhysicsManager2D();
    // The handle is resolved again and the result compared with the stored pointer, which is not
    // dereferenced unless they match. A handle that now names a different scene fails the
    // comparison as well.
    if (manager == nullptr || manager->GetPhysicsScene(m_SceneHandle) != m_PhysicsScene)
        m_Contacts.clear();
    else
    {
        dynamic_array<Effector2D*>& list = m_PhysicsScene->effectors;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == this)
            {
                // The last entry fills the gap, so the list's order is not kept. If this is the
                // last entry, it is assigned to itself and then popped.
                list[i] = list.back();
                list.pop_back();
                break;
            }
    }
    m_PhysicsScene = nullptr;
    m_SceneHandle = -1;
}

Effector2D* Effector2D::EffectorOf(const Collider2D& collider)
{
    return collider.GetGameObjectPtr() != nullptr ? collider.GetGameObject().QueryComponent<Effector2D>() : nullptr;
}

bool Effector2D::ColliderMaskAllows(const Collider2D& collider, const Collider2D& other)
{
    if (!collider.GetUsedByEffector())
        return true;
    const Effector2D* effector = EffectorOf(collider);
    // A collider marked as used by an effector, but with none on its GameObject, is refused every
    // partner here.
    if (effector == nullptr)
        return false;
    // With the mask switched off, ExcludesCollider is not asked either.
    if (!effector->m_UseColliderMask)
        return true;
    if (effector->ExcludesCollider(other))
        return false;
    const uint32_t layer = other.GetGameObjectPtr() != nullptr ? other.GetGameObject().GetLayer() : 0;
    // Layer 5 tests bit 1 << 5 = 32, so a mask of 0x20 admits that layer alone. The range check
    // comes first because shifting a 32-bit value by 32 or more is undefined.
    return layer < 32 && (effector->m_ColliderMask.m_Bits & (1u << layer)) != 0;
}

void Effector2D::OnEffectorContactBegin(orvan::physics2d::Contact& contact)
{
    orvan::physics2d::Fixture* fixtures[2] = {contact.GetFixtureA(), contact.GetFixtureB()};
    const int32_t children[2] = {contact.GetChildIndexA(), contact.GetChildIndexB()};
    // Each side is handled on its own: when both colliders have an effector, the contact yields
    // two mirrored records, one from each point of view. A side without an effector does not stop
    // the other.
    for (int side = 0; side < 2; ++side)
    {
        auto* collider = static_cast<Collider2D*>(fixtures[side]->GetUserData());
        Effector2D* effector = TrackingEffectorOf(collider);
        if (effector == nullptr)
            continue;
        auto* other = static_cast<Collider2D*>(fixtures[1 - side]->GetUserData());
        if (other == nullptr)
            continue;
        // The record holds plain pointers and owns nothing; OnEffectorContactEnd has to drop it
        // before the contact or its fixtures go away.
        const EffectorContact2D record{FirstFixtureBody(*collider), collider, fixtures[side], children[side], FirstFixtureBody(*other),
            other, fixtures[1 - side], children[1 - side], &contact, side == 0};
        if (effector->KeepsContacts())
            effector->m_Contacts.push_back(record);
        // A disabled effector still records the contact above, so its list stays current, but it
        // is not told. An effector that keeps no contacts is told all the same.
        if (effector->GetEnabled())
            effector->OnContactAdded(record);
    }
}

void Effector2D::OnEffectorContactEnd(orvan::physics2d::Contact& contact)
{
    orvan::physics2d::Fixture* fixtures[2] = {contact.GetFixtureA(), contact.GetFixtureB()};
    for (orvan::physics2d::Fixture* fixture : fixtures)
    {
        Effector2D* effector = TrackingEffectorOf(static_cast<Collider2D*>(fixture->GetUserData()));
        if (effector == nullptr)
            continue;
        dynamic_array<EffectorContact2D>& records = effector->m_Contacts;
        // The contact's address is the key, and one record goes per side, matching the one added
        // per side at the start. Even if both colliders share an effector, both records are
        // removed.
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].contact == &contact)
            {
                records[i] = records.back();
                records.pop_back();
                break;
            }
    }
}

void Effector2D::RefreshEffectorColliders()
{
    if (!GetEnabled() || GetGameObjectPtr() == nullptr)
        return;
    GameObject& go = GetGameObject();
    bool any = false;
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        auto* collider = dynamic_object_cast<Collider2D>(&go.GetComponentAt(i));
        if (collider == nullptr || !collider->GetUsedByEffector() || !collider->GetEnabled() || collider->GetFixtures().empty())
            continue;
        collider->RefreshFixtureFiltering();
        any = true;
    }
    // Without an enabled, effector-driven collider that has fixtures, nothing was re-filtered, so
    // the touching bodies are left alone.
    if (!any)
        return;
    for (const EffectorContact2D& record : m_Contacts)
    {
        orvan::physics2d::Body* body = record.otherBody;
        if (body == nullptr)
            continue;
        // A static body is not moved by the simulation, so it is put to rest instead of woken. A
        // body with several records passes here once for each, which is harmless because the same
        // state is set again.
        if (body->GetType() == orvan::physics2d::kStaticBody)
        {
            body->SetAwake(false);
            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            body->SetAngularVelocity(0.0f);
        }
        else
            body->SetAwake(true);
        body->SetSleepTime(0.0f);
    }
}
