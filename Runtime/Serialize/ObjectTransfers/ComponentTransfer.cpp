// The stored forms of Orvan::Component and Behaviour in every transfer kind.
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/ObjectTransfers/StoredReference.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
// "m_GameObject" is a strong, hidden reference.
constexpr uint32_t kGameObjectMetaFlags = kHiddenFieldFlag | kStrongPPtrFlag;
// "m_Enabled" is hidden and shown as a check box.
constexpr uint32_t kEnabledMetaFlags = 0x101;

// True for a copy through memory, which leaves "m_GameObject" out. A destination component
// therefore stays on its own GameObject instead of taking over the source's. Every transfer kind
// below asks this same question, so the field is present or missing in all of them alike.
bool SkipsHierarchyLinks(uint32_t options)
{
    return (options & kCopyThroughMemory) != 0;
}
}

namespace Orvan
{
void Component::TransferWrite(StreamWriteTransfer& transfer)
{
    if (SkipsHierarchyLinks(transfer.GetFlags()))
        return;
    int32_t id = StoredReferenceID(m_GameObject);
    TransferPPtr(transfer, id, "m_GameObject", "PPtr<GameObject>");
}

void Component::TransferRead(StreamReadTransfer& transfer)
{
    const uint32_t options = transfer.GetFlags();
    if (SkipsHierarchyLinks(options))
        return;
    int32_t id = 0;
    TransferPPtr(transfer, id, "m_GameObject", "PPtr<GameObject>");
    // After a stream error the ID may be meaningless, so the current pointer is kept.
    if (!transfer.HadError())
        m_GameObject = static_cast<GameObject*>(ResolveStoredReference(id, options, GameObject::GetClassTypeStatic()));
}

void Component::TransferRemap(ReferenceRemapTransfer& transfer)
{
    if (SkipsHierarchyLinks(transfer.GetFlags()))
        return;
    int32_t id = StoredReferenceID(m_GameObject);
    // The transfer sees the reference as an ID and may replace it. The pointer is looked up again
    // only in write-back mode; a pass that merely collects IDs leaves the component unchanged.
    transfer.TransferReference(id, kGameObjectMetaFlags, GameObject::GetClassTypeStatic());
    if (transfer.IsWriteBack())
        m_GameObject = dynamic_object_cast<GameObject>(InstanceIdToObject(id));
}

void Component::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    if (SkipsHierarchyLinks(transfer.GetFlags()))
        return;
    // Only the field's layout is recorded, so a placeholder ID is enough.
    int32_t id = 0;
    TransferPPtr(transfer, id, "m_GameObject", "PPtr<GameObject>", kGameObjectMetaFlags);
}

void Component::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    const uint32_t options = transfer.GetOptions();
    if (SkipsHierarchyLinks(options))
        return;
    // Starts from the current reference, not from 0: if the transfer leaves the ID untouched, it
    // resolves to the present object again rather than to null.
    int32_t id = StoredReferenceID(m_GameObject);
    TransferPPtr(transfer, id, "m_GameObject", "PPtr<GameObject>");
    m_GameObject = static_cast<GameObject*>(ResolveStoredReference(id, options, GameObject::GetClassTypeStatic()));
}
}

void Behaviour::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled");
    // The flag is a single byte, so padding follows it. The binary read and the type tree align at
    // the same point; dropping one of these calls would shift the fields that derived classes
    // store next.
    transfer.Align();
}

void Behaviour::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    uint8_t enabled = m_Enabled;
    transfer.Transfer(enabled, "m_Enabled");
    transfer.Align();
    // Stored bytes are normalized, so m_Enabled holds only 0 or 1: a stored 7 becomes 1.
    if (!transfer.HadError())
        m_Enabled = enabled != 0 ? 1 : 0;
}

void Behaviour::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    transfer.Align();
}

void Behaviour::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    uint8_t enabled = m_Enabled;
    transfer.Transfer(enabled, "m_Enabled");
    m_Enabled = enabled != 0 ? 1 : 0;
}
