#pragma once
// The base of the components that turn the colliders of their GameObject (those marked as used by
// an effector) into a field: which other colliders may touch them (a layer mask), the list of
// current contacts with them, and a step after every simulation step. Main thread only.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/Behaviour.h"

class Collider2D;
struct PhysicsScene2D;
namespace orvan::physics2d
{
class Body;
class Contact;
class Fixture;
}

// One contact between one of the effector's colliders and another collider.
struct EffectorContact2D
{
    orvan::physics2d::Body* effectorBody;
    Collider2D* effectorCollider;
    orvan::physics2d::Fixture* effectorFixture;
    int32_t effectorChildIndex;
    orvan::physics2d::Body* otherBody;
    Collider2D* otherCollider;
    orvan::physics2d::Fixture* otherFixture;
    int32_t otherChildIndex;
    orvan::physics2d::Contact* contact;
    bool effectorIsFixtureA;
};

struct EffectorColliderMask2D
{
    uint32_t m_Bits = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BitField"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer);
};

class Effector2D : public Behaviour
{
    ORVAN_DECLARE_OBJECT_CLASS(Effector2D)
public:
    Effector2D(MemLabelId label, ObjectCreationMode mode);
    // The physics state goes on the main thread as the object is unregistered: the destructor
    // may run on the deletion thread, beside the simulation and the module's clean-up.
    void CleanupBeforeDestroy() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void EnterUpdateLists() override;
    void LeaveUpdateLists() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

    virtual void OnContactAdded(const EffectorContact2D&) {}
    virtual void ApplyEffect(float deltaTime) = 0;
    virtual bool KeepsContacts() const { return true; }
    virtual bool ExcludesCollider(const Collider2D&) const { return false; }
    // The effector's colliders re-filter their shapes; the bodies in contact wake.
    void RefreshEffectorColliders();

    bool GetUseColliderMask() const { return m_UseColliderMask; }
    void SetUseColliderMask(bool on) { m_UseColliderMask = on; }
    uint32_t GetColliderMask() const { return m_ColliderMask.m_Bits; }
    void SetColliderMask(uint32_t mask) { m_ColliderMask.m_Bits = mask; }
    const dynamic_array<EffectorContact2D>& GetContacts() const { return m_Contacts; }

    // The effector of a collider used by one: the first enabled-or-not Effector2D on its
    // GameObject. Looked up each time, so a destroyed effector is never reached.
    static Effector2D* EffectorOf(const Collider2D& collider);
    // Whether the collider may touch other: the contact filter asks both ways.
    static bool ColliderMaskAllows(const Collider2D& collider, const Collider2D& other);
    // The listener's reports, before the contact store's.
    static void OnEffectorContactBegin(orvan::physics2d::Contact& contact);
    static void OnEffectorContactEnd(orvan::physics2d::Contact& contact);

protected:
    dynamic_array<EffectorContact2D> m_Contacts;

private:
    template<class TTransfer>
    void TransferFields(TTransfer& transfer);
    void LeaveScene();

    bool m_UseColliderMask = true;
    EffectorColliderMask2D m_ColliderMask;
    PhysicsScene2D* m_PhysicsScene = nullptr;
    int32_t m_SceneHandle = -1;
};
