// The stored form of a Transform, after its Component fields: "m_LocalRotation" (x, y, z, w),
// "m_LocalPosition" and "m_LocalScale" (x, y, z), then, unless the transfer copies through memory
// (links to other objects are rebuilt by the copier), "m_Children" and "m_Father" as references.
// While the transform has a block the slot is the truth: it is copied into the serialized fields
// before writing and receives them after reading.
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
const char* const kAxisNames[4] = {"x", "y", "z", "w"};
const char* const kTransformReferenceType = "PPtr<Transform>";
// A stored reference: "m_FileID" (4 bytes) and "m_PathID" (8 bytes).
constexpr size_t kStoredReferenceBytes = 12;

bool TransfersLinks(uint32_t options)
{
    return (options & kCopyThroughMemory) == 0;
}

// Handles at most four values, one for each axis name; vectors use the first three. Writing,
// reading and the type tree all go through here, which keeps their element order the same.
template<class TTransfer>
void TransferFloats(TTransfer& transfer, float* values, int count)
{
    for (int i = 0; i < count; ++i)
        transfer.Transfer(values[i], kAxisNames[i]);
}

void BuildFloatsField(TypeTreeBuilderTransfer& transfer, const char* name, const char* typeName, float* values, int count)
{
    transfer.BeginField(name, typeName, values, 0);
    TransferFloats(transfer, values, count);
    transfer.EndField();
}

void ReadFloatsField(ConvertingReadTransfer& transfer, const char* name, const char* typeName, float* values, int count)
{
    // An absent field leaves the values as they were, and EndField is called only for a field that
    // was opened.
    if (transfer.BeginField(name, typeName, true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    TransferFloats(transfer, values, count);
    transfer.EndField();
}

// Instance ID 0 stands for no transform.
int32_t InstanceIDOf(const Transform* transform)
{
    return transform != nullptr ? transform->GetInstanceID() : 0;
}

// Only an object of a transform class is accepted; anything else reads as none.
Transform* ResolveTransform(int32_t instanceID, uint32_t options)
{
    const int flags = (options & kThreadedReferenceResolve) != 0 ? kThreadSafeLookupFromLoadingThread : 0;
    return dynamic_object_cast<Transform>(ResolvePPtrInstanceID(instanceID, flags));
}

// Resolved only once every reference was read: resolving may load other objects.
void ResolveChildren(dynamic_array<Transform*>& children, const dynamic_array<int32_t>& childIDs, uint32_t options)
{
    // Leaving the entries uninitialized is fine because the loop assigns each one. A reference
    // that resolves to no transform keeps its place as null, so the count and the order of the
    // children stay as stored.
    children.resize_uninitialized(childIDs.size());
    for (size_t i = 0; i < childIDs.size(); ++i)
        children[i] = ResolveTransform(childIDs[i], options);
}
}

void Transform::CopySlotToSerializedFields()
{
    if (m_Hierarchy == nullptr)
        return;
    // Jobs may still be writing the slot, so their fence is waited for before it is read.
    SyncTransformJobFence(m_Hierarchy->fence);
    // The leading :: selects the free functions on a hierarchy slot; inside a member function an
    // unqualified name is looked up in the class first.
    m_LocalPosition = ::GetLocalPosition(*m_Hierarchy, m_Index);
    m_LocalRotation = ::GetLocalRotation(*m_Hierarchy, m_Index);
    m_LocalScale = ::GetLocalScale(*m_Hierarchy, m_Index);
}

void Transform::CopySerializedFieldsToSlot()
{
    if (m_Hierarchy == nullptr)
        return;
    // The wait keeps running jobs from using the record while it is overwritten.
    SyncTransformJobFence(m_Hierarchy->fence);
    WriteLocalTRS(*m_Hierarchy, m_Index, m_LocalPosition, m_LocalRotation, m_LocalScale);
}

// The stream carries no field names, so the order is the format: ten floats as rotation, position
// and scale, then the child count, the children, alignment and the father. TransferRead must take
// them in the same order, and TransferTypeTree must describe them so.
void Transform::TransferWrite(StreamWriteTransfer& transfer)
{
    Orvan::Component::TransferWrite(transfer);
    // Must come before the floats are written, or changes made in the slot since the last copy
    // would be missing from the stream.
    CopySlotToSerializedFields();
    TransferFloats(transfer, m_LocalRotation.GetPtr(), 4);
    TransferFloats(transfer, m_LocalPosition.GetPtr(), 3);
    TransferFloats(transfer, m_LocalScale.GetPtr(), 3);
    if (!TransfersLinks(transfer.GetFlags()))
        return;
    transfer.WriteInt32(static_cast<int32_t>(m_Children.size()));
    for (Transform* child : m_Children)
    {
        int32_t id = InstanceIDOf(child);
        TransferPPtr(transfer, id, "data", kTransformReferenceType);
    }
    transfer.Align();
    int32_t fatherID = InstanceIDOf(m_Father);
    TransferPPtr(transfer, fatherID, "m_Father", kTransformReferenceType);
}

void Transform::TransferRead(StreamReadTransfer& transfer)
{
    Orvan::Component::TransferRead(transfer);
    TransferFloats(transfer, m_LocalRotation.GetPtr(), 4);
    TransferFloats(transfer, m_LocalPosition.GetPtr(), 3);
    TransferFloats(transfer, m_LocalScale.GetPtr(), 3);
    if (TransfersLinks(transfer.GetFlags()))
    {
        int32_t count = 0;
        // The count is checked with the 12 bytes each reference takes, so 3 children stand for 36
        // bytes, before it sizes an array. On failure the children, the father and the slot stay
        // as they were, though the three pose fields already hold what was read.
        if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredReferenceBytes))
        {
            transfer.MarkFailed();
            return;
        }
        dynamic_array<int32_t> childIDs(static_cast<size_t>(count), kMemTempAlloc);
        for (int32_t& id : childIDs)
            TransferPPtr(transfer, id, "data", kTransformReferenceType);
        transfer.Align();
        int32_t fatherID = 0;
        TransferPPtr(transfer, fatherID, "m_Father", kTransformReferenceType);
        // Leaves before any link is replaced, so a read that breaks off among the references
        // doesn't swap in a partial child list.
        if (transfer.HadError())
            return;
        ResolveChildren(m_Children, childIDs, transfer.GetFlags());
        m_Father = ResolveTransform(fatherID, transfer.GetFlags());
    }
    if (!transfer.HadError())
        CopySerializedFieldsToSlot();
}

void Transform::TransferTypeTree(TypeTreeBuilderTransfer& transfer)
{
    Orvan::Component::TransferTypeTree(transfer);
    BuildFloatsField(transfer, "m_LocalRotation", "Quaternionf", m_LocalRotation.GetPtr(), 4);
    BuildFloatsField(transfer, "m_LocalPosition", "Vector3f", m_LocalPosition.GetPtr(), 3);
    BuildFloatsField(transfer, "m_LocalScale", "Vector3f", m_LocalScale.GetPtr(), 3);
    if (!TransfersLinks(transfer.GetFlags()))
        return;
    // The lambda describes one element; its id of 0 is only a placeholder for the reference's
    // layout.
    transfer.TransferContainer("m_Children", "vector", &m_Children, 0, [&transfer]() {
        int32_t id = 0;
        TransferPPtr(transfer, id, "data", kTransformReferenceType);
    });
    int32_t fatherID = 0;
    TransferPPtr(transfer, fatherID, "m_Father", kTransformReferenceType);
}

// Fields are looked up by name here, so stored data may lack some of them. Children and father are
// handled separately, and one can be present without the other.
void Transform::TransferConvertingRead(ConvertingReadTransfer& transfer)
{
    Orvan::Component::TransferConvertingRead(transfer);
    ReadFloatsField(transfer, "m_LocalRotation", "Quaternionf", m_LocalRotation.GetPtr(), 4);
    ReadFloatsField(transfer, "m_LocalPosition", "Vector3f", m_LocalPosition.GetPtr(), 3);
    ReadFloatsField(transfer, "m_LocalScale", "Vector3f", m_LocalScale.GetPtr(), 3);
    if (TransfersLinks(transfer.GetOptions()))
    {
        // Absent fields keep what the transform had.
        bool childrenStored = false;
        dynamic_array<int32_t> childIDs(kMemTempAlloc);
        if (transfer.BeginField("m_Children", "vector", true) != ConvertingReadTransfer::kFieldAbsent)
        {
            int32_t count = 0;
            if (transfer.BeginArray("Array", "Array", count))
            {
                if (CheckStoredCount(transfer, count, kStoredReferenceBytes))
                {
                    // Set once the count has passed the check, even when it is 0: a stored empty
                    // list clears the children, while an absent or refused one leaves them alone.
                    childrenStored = true;
                    childIDs.resize_initialized(static_cast<size_t>(count), 0);
                    for (int32_t i = 0; i < count; ++i)
                    {
                        transfer.SetArrayElementIndex(i);
                        TransferPPtr(transfer, childIDs[i], "data", kTransformReferenceType);
                    }
                }
                transfer.EndArray();
            }
            transfer.EndField();
        }
        // Starts from the current father, so if the field is absent the same ID is resolved again
        // and the link stays.
        int32_t fatherID = InstanceIDOf(m_Father);
        TransferPPtr(transfer, fatherID, "m_Father", kTransformReferenceType);
        if (childrenStored)
            ResolveChildren(m_Children, childIDs, transfer.GetOptions());
        m_Father = ResolveTransform(fatherID, transfer.GetOptions());
    }
    CopySerializedFieldsToSlot();
}

// Passes each link to the transfer as an instance ID it may replace. The ID is a local copy, so a
// pass without write-back only reports the references and leaves the pointers alone.
void Transform::TransferRemap(ReferenceRemapTransfer& transfer)
{
    Orvan::Component::TransferRemap(transfer);
    if (!TransfersLinks(transfer.GetOptions()))
        return;
    const TypeDescriptor* transformType = Transform::GetClassTypeStatic();
    for (Transform*& child : m_Children)
    {
        int32_t id = InstanceIDOf(child);
        transfer.TransferReference(id, 0, transformType);
        // The new ID is turned back into a pointer in place, so the child keeps its position; one
        // that resolves to no transform becomes null.
        if (transfer.IsWriteBack())
            child = ResolveTransform(id, 0);
    }
    int32_t fatherID = InstanceIDOf(m_Father);
    transfer.TransferReference(fatherID, 0, transformType);
    if (transfer.IsWriteBack())
        m_Father = ResolveTransform(fatherID, 0);
}
