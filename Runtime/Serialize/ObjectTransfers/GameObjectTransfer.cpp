// The stored form of a GameObject in every transfer kind.
#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Serialize/ObjectTransfers/StoredReference.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"

namespace
{
// "m_Component" is a strong, hidden reference list.
constexpr uint32_t kComponentListMetaFlags = kHiddenFieldFlag | kStrongPPtrFlag;
// A stored entry is one reference: a 4-byte file ID and an 8-byte path ID.
constexpr size_t kStoredPPtrSize = 12;

bool SkipsHierarchyLinks(uint32_t options)
{
    return (options & kCopyThroughMemory) != 0;
}

const TypeDescriptor* ComponentType()
{
    return Orvan::Component::GetClassTypeStatic();
}

// An ID that does not resolve to a Component still yields a pair, built from null; callers decide
// whether to keep it.
ComponentPair ResolvedPair(int32_t instanceID, uint32_t options)
{
    return ComponentPair::FromComponent(static_cast<Orvan::Component*>(ResolveStoredReference(instanceID, options, ComponentType())));
}
}

// The binary form has no names, so TransferRead must take the values in exactly this order: count,
// references, padding, layer, name, tag, active flag. A copy through memory starts at the layer.
void GameObject::TransferWrite(StreamWriteTransfer& transfer)
{
    if (!SkipsHierarchyLinks(transfer.GetFlags()))
    {
        transfer.WriteInt32(static_cast<int32_t>(m_Component.size()));
        for (const ComponentPair& pair : m_Component)
        {
            int32_t id = StoredReferenceID(pair.component);
            TransferPPtr(transfer, id, "component", "PPtr<Component>");
        }
        transfer.Align();
    }
    transfer.Transfer(m_Layer, "m_Layer");
    TransferStringWrite(m_Name.c_str(), transfer);
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

void GameObject::TransferRead(StreamReadTransfer& transfer)
{
    const uint32_t options = transfer.GetFlags();
    if (!SkipsHierarchyLinks(options))
    {
        int32_t count = 0;
        // The count comes from the data, so it is checked against the entry size before memory is
        // reserved for it. A count of 10, for example, stands for 10 × 12 = 120 bytes of
        // references.
        if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredPPtrSize))
        {
            transfer.MarkFailed();
            return;
        }
        // Entries are gathered in a separate list and swapped in only after the whole list was
        // read without error; a damaged list leaves m_Component as it was.
        Container list(GetMemoryLabel());
        if (!list.reserve(static_cast<size_t>(count)))
        {
            transfer.MarkFailed();
            return;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t id = 0;
            TransferPPtr(transfer, id, "component", "PPtr<Component>");
            // Unresolved references are kept as null entries, so the list has as many entries as
            // were stored.
            list.push_back(ResolvedPair(id, options));
        }
        transfer.Align();
        if (transfer.HadError())
            return;
        AdvanceComponentStateEpoch();
        m_Component.swap(list);
    }
    transfer.Transfer(m_Layer, "m_Layer");
    core::string name(kMemTempAlloc);
    const bool nameRead = TransferStringBinaryRead(name, transfer);
    // Skips the string's padding, so that the tag is read from the right offset.
    transfer.Align();
    // A damaged name ends the read: tag and active flag keep their values, while the component
    // list and layer have already been replaced.
    if (!nameRead)
    {
        transfer.MarkFailed();
        return;
    }
    m_Name.ConstantStringAssign(name.c_str(), name.size(), kMemString);
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

void GameObject::TransferRemap(ReferenceRemapTransfer& transfer)
{
    if (SkipsHierarchyLinks(transfer.GetFlags()))
        return;
    // Advanced once for the whole pass, even when the transfer does not write back.
    AdvanceComponentStateEpoch();
    for (ComponentPair& pair : m_Component)
    {
        int32_t id = StoredReferenceID(pair.component);
        transfer.TransferReference(id, kComponentListMetaFlags, ComponentType());
        // Entries are replaced in place, so the list keeps its length and order even when a
        // remapped ID yields no component.
        if (transfer.IsWriteBack())
            pair = ComponentPair::FromComponent(dynamic_object_cast<Orvan::Component>(InstanceIdToObject(id)));
    }
}

void GameObject::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    transfer.SetVersion(kTransferVersion);
    if (!SkipsHierarchyLinks(transfer.GetFlags()))
    {
        // The callback describes one element, a "ComponentPair" node with the single child
        // "component". It needs no real entry, hence the null address and the ID 0.
        transfer.TransferContainer("m_Component", "vector", &m_Component, kComponentListMetaFlags, [&transfer]() {
            transfer.BeginField("data", "ComponentPair", nullptr, 0);
            int32_t id = 0;
            TransferPPtr(transfer, id, "component", "PPtr<Component>");
            transfer.EndField();
        });
    }
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.TransferStringField("m_Name", &m_Name, 0);
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

void GameObject::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    transfer.SetVersion(kTransferVersion);
    const uint32_t options = transfer.GetOptions();
    // Version 4 and older: {"first" class ID, "second" reference} pairs.
    const bool pairs = transfer.StoredVersionAtMost(4);
    if (!SkipsHierarchyLinks(options) && transfer.BeginField("m_Component", "vector", true) != ConvertingReadTransfer::kFieldAbsent)
    {
        Container list(GetMemoryLabel());
        // IDs are read first and resolved afterwards, in a second pass. For old pairs only
        // "second" is read; the class ID in "first" is not used.
        dynamic_array<int32_t> ids(kMemTempAlloc);
        const bool read = transfer_detail::ConvertingReadArray(
            transfer, 0, pairs ? "pair" : "ComponentPair", 0, [&ids](size_t n) { return ids.resize_initialized(n, true); },
            [&ids](int32_t i) -> void* { return &ids[i]; },
            [&ids, &transfer, pairs](int32_t i) { TransferPPtr(transfer, ids[i], pairs ? "second" : "component", "PPtr<Component>"); });
        // Closes the field whether or not the array could be read, to match the BeginField above.
        transfer.EndField();
        // If the read or the reserve fails, the current components stay and the remaining fields
        // are still read.
        if (read && list.reserve(ids.size()))
        {
            for (int32_t id : ids)
            {
                ComponentPair pair = ResolvedPair(id, options);
                // The old pairs are appended only for components that could be resolved.
                if (!pairs || pair.component != nullptr)
                    list.push_back(pair);
            }
            AdvanceComponentStateEpoch();
            m_Component.swap(list);
        }
    }
    transfer.Transfer(m_Layer, "m_Layer");
    core::string name(kMemTempAlloc);
    if (transfer.BeginField("m_Name", "string") != ConvertingReadTransfer::kFieldAbsent)
    {
        if (TransferStringConvertingRead(name, transfer))
            m_Name.ConstantStringAssign(name.c_str(), name.size(), kMemString);
        transfer.EndField();
    }
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    // Has to follow the transfer of "m_IsActive", because it overrides the stored value: a
    // persistent object from version 3 or older data ends up active whatever was stored.
    if (transfer.StoredVersionAtMost(3) && IsPersistent())
        m_IsActive = true;
}
