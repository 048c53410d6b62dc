/*
 * Supplies a behaviour that holds a label and one object reference, and helpers that build
 * GameObjects to carry it. The reference is kept as an instance id, which the write, read and
 * remap passes visit and GetTarget resolves on request. Waking a holder adds a line to the shared
 * journal and then runs one process-wide action, through which a test can act while objects are
 * being woken.
 */
#include "Tests/Runtime/Cloning/CloneTestObjects.h"

#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Tests/Support/Objects/GameObjectTestEnvironment.h"

ORVAN_IMPLEMENT_EXTRA_CLASS(ReferenceHolder, "ReferenceHolder", kReferenceHolderID, Behaviour::GetClassTypeStatic(), false)

std::function<void(ReferenceHolder&)>& ReferenceHolder::AwakeAction()
{
    // Built on first use and shared by all holders. It outlives a test, so an action left set
    // would still run in later ones.
    static std::function<void(ReferenceHolder&)> action;
    return action;
}

void ReferenceHolder::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeAfterLoad(mode);
    TestJournal().push_back("Awake " + std::to_string(static_cast<int>(mode)) + " " + label.c_str());
    if (AwakeAction())
        AwakeAction()(*this);
}

void ReferenceHolder::TransferWrite(StreamWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    // TransferRead takes the same fields in the same order; change both together.
    transfer.Transfer(label, "m_Label");
    TransferPPtr(transfer, m_Target, "m_Target", "PPtr<Object>");
}

void ReferenceHolder::TransferRead(StreamReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    transfer.Transfer(label, "m_Label");
    TransferPPtr(transfer, m_Target, "m_Target", "PPtr<Object>");
}

void ReferenceHolder::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferRemap(transfer);
    // The label is left out of this pass, as it refers to no object.
    TransferPPtr(transfer, m_Target, "m_Target", "PPtr<Object>");
}

Object* ReferenceHolder::GetTarget() const
{
    // Looked up anew at each call; SetTarget stores 0 for a null target.
    return InstanceIdToObject(m_Target);
}

namespace orvan::test
{
GameObject* MakeCloneSource(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    if (parent != nullptr)
        gameObject->GetTransformPtr()->SetParent(parent->GetTransformPtr(), false);
    return gameObject;
}

GameObject* MakeRectCloneSource(const char* name, GameObject* parent)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
    if (parent != nullptr)
        gameObject->GetTransformPtr()->SetParent(parent->GetTransformPtr(), false);
    AddTestComponent(*gameObject, name);
    return gameObject;
}

ReferenceHolder* AddReferenceHolder(GameObject& gameObject, const char* label, const Object* target)
{
    ReferenceHolder* holder = CreateObject<ReferenceHolder>();
    // Label and target are filled in before the holder is attached, so whatever attaching sets off
    // finds them complete.
    holder->label = core::string(label, kMemTempAlloc);
    holder->SetTarget(target);
    gameObject.AppendComponent(*holder);
    return holder;
}

void DestroyTree(GameObject* gameObject)
{
    if (gameObject != nullptr)
        DestroyObjectImmediately(gameObject);
}
}
