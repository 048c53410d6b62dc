#pragma once
// The base of everything that can sit on a GameObject: the back reference to its GameObject and
// the operations through which the GameObject tells it about messages, activation, enabling and
// destruction.
#include <cstdint>

#include "Runtime/Objects/EditorExtension.h"

class GameObject;
class MessageIdentifier;
struct ComponentAccess;
struct MessageData;

// Why a component is told Deactivate.
enum DeactivateReason : int
{
    kNormalDeactivate = 0,
    kComponentBeingDestroyedDeactivate = 1,
    kGameObjectBeingDestroyedDeactivate = 2,
};

namespace Orvan
{
class Component : public EditorExtension
{
    ORVAN_DECLARE_OBJECT_CLASS(Component)
public:
    Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    // One bit per masked message (index below 32) this component reacts to.
    virtual uint32_t QueryHandledMessageMask() { return 0; }
    virtual void HandledMessageMaskChanged(uint32_t) {}
    virtual void NotifyDestroying() {}
    virtual void Deactivate(DeactivateReason) {}
    virtual bool HasEnabledFlag() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Components without an enabled flag refuse with a warning.
    virtual void SetEnabled(bool value);

    void AwakeAfterLoad(AwakeFromLoadMode) override {}
    // A component whose GameObject does not list it is appended to the list.
    void CheckConsistency() override;
    // The GameObject's name; the class name while detached.
    const char* GetName() const override;
    // Renames the GameObject; nothing while detached.
    void SetName(const char* name) override;

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    // Whether the GameObject is active in the hierarchy (false while detached).
    bool IsActive() const;
    int32_t GetGameObjectInstanceID() const;

    // Delivers the message to every component of the GameObject; nothing while detached.
    void SendMessage(const MessageIdentifier& message, MessageData& data);

    // The stored form: "m_GameObject", a reference that must name a GameObject (anything else reads
    // as null); skipped entirely when copying through memory.
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemap(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuilderTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

private:
    friend class ::GameObject;
    friend struct ::ComponentAccess;
    GameObject* m_GameObject = nullptr;
};
}

// The object model's own access to the back reference (cloning and loading set it directly).
struct ComponentAccess
{
    static void SetGameObjectInternal(Orvan::Component& component, GameObject* gameObject)
    {
        component.m_GameObject = gameObject;
    }
};
