/*
 * Moves class IDs, curves and object references between memory and their stored form, with one
 * overload per kind of transfer. The plain write and read overloads handle values in stream order,
 * the type-tree overloads describe the fields, and the converting ones look fields up by name and
 * cope with absent or older ones. Because of that split, a change to a stored field has to be made
 * in each overload of its group. Class pointers are turned into IDs and back by one pair of
 * functions, and failed curve reads are recorded on the transfer itself.
 */
#include "Runtime/Animation/AnimationClipCurves.h"

#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/TypeRegistry.h"

// Registered types win over placeholders. Without a registry an unregistered ID gives null too,
// and StoredClassIDOf would then write it back as -1.
const TypeDescriptor* ResolveStoredClassID(int32_t persistentID)
{
    if (persistentID == -1)
        return nullptr;
    if (const TypeDescriptor* type = FindTypeByPersistentID(persistentID))
        return type;
    TypeRegistry* registry = GetTypeRegistry();
    return registry != nullptr ? registry->GetPlaceholderTypeForPersistentID(persistentID) : nullptr;
}

// The inverse of ResolveStoredClassID: null becomes -1, the value which that function maps to
// null.
int32_t StoredClassIDOf(const TypeDescriptor* type)
{
    return type != nullptr ? type->persistentTypeID : -1;
}

void TransferClassID(StreamWriteTransfer& transfer, const TypeDescriptor*& type, const char* name)
{
    int32_t id = StoredClassIDOf(type);
    transfer.Transfer(id, name);
}

void TransferClassID(StreamReadTransfer& transfer, const TypeDescriptor*& type, const char* name)
{
    // Starting from -1 means that a read which leaves id untouched yields a null class instead of
    // a random one.
    int32_t id = -1;
    transfer.Transfer(id, name);
    type = ResolveStoredClassID(id);
}

void TransferClassID(TypeTreeBuilderTransfer& transfer, const TypeDescriptor*& type, const char* name)
{
    // Declared with 4 bytes, the size of the stored ID, although the address passed is that of a
    // pointer.
    transfer.TransferValue(name, "Type*", &type, 4, 0);
}

void TransferClassID(ConvertingReadTransfer& transfer, const TypeDescriptor*& type, const char* name)
{
    // Seeded with the current class, so that if the field is absent and id stays as it is,
    // resolving it leads back to the same class.
    int32_t id = StoredClassIDOf(type);
    transfer.TransferValue(id, name, "Type*");
    type = ResolveStoredClassID(id);
}

void TransferGenericBindingTypeID(StreamWriteTransfer& transfer, int32_t& typeID)
{
    transfer.Transfer(typeID, "typeID");
}

void TransferGenericBindingTypeID(StreamReadTransfer& transfer, int32_t& typeID)
{
    transfer.Transfer(typeID, "typeID");
}

void TransferGenericBindingTypeID(TypeTreeBuilderTransfer& transfer, int32_t& typeID)
{
    transfer.Transfer(typeID, "typeID");
}

// For version 1 the ID takes a detour through a type pointer: the current typeID is resolved,
// "classID" is read over it, and the result is turned back into a number. Newer data is read
// straight into typeID.
void TransferGenericBindingTypeID(ConvertingReadTransfer& transfer, int32_t& typeID)
{
    if (transfer.StoredVersionAtMost(1))
    {
        const TypeDescriptor* type = ResolveStoredClassID(typeID);
        TransferClassID(transfer, type, "classID");
        typeID = StoredClassIDOf(type);
        return;
    }
    transfer.Transfer(typeID, "typeID");
}

namespace clip_curve_detail
{
// Declared without a body, so describing a key type that has no specialization below fails to
// compile.
template<class T>
struct KeyValueTypeName;
template<>
struct KeyValueTypeName<Vector3f>
{
    static constexpr const char* kName = "Vector3f";
    static constexpr const char* kComponents[] = {"x", "y", "z"};
};
template<>
struct KeyValueTypeName<Quaternionf>
{
    static constexpr const char* kName = "Quaternionf";
    static constexpr const char* kComponents[] = {"x", "y", "z", "w"};
};

// Emits one nested field with a 4-byte float per component, 12 bytes for Vector3f and 16 for
// Quaternionf.
template<class T>
void DescribeKeyValue(TypeTreeBuilderTransfer& builder, const char* name)
{
    builder.BeginField(name, KeyValueTypeName<T>::kName, nullptr, 0);
    for (const char* component : KeyValueTypeName<T>::kComponents)
        builder.TransferValue(component, "float", nullptr, 4, 0);
    builder.EndField();
}

// Keyframe layout version 3 with vector values.
template<class T>
void DescribeVectorKeyframe(TypeTreeBuilderTransfer& builder)
{
    // The members described add up to 4 + 3 * 12 + 4 + 2 * 12 = 68 bytes for a Vector3f key and 4
    // + 3 * 16 + 4 + 2 * 16 = 88 for a quaternion key. Their order is part of the description and
    // has to follow the stored key.
    builder.SetVersion(3);
    builder.TransferValue("time", "float", nullptr, 4, 0);
    for (const char* member : {"value", "inSlope", "outSlope"})
        DescribeKeyValue<T>(builder, member);
    builder.TransferValue("weightedMode", "int", nullptr, 4, 0);
    DescribeKeyValue<T>(builder, "inWeight");
    DescribeKeyValue<T>(builder, "outWeight");
}
}

template<class T>
void TransferClipCurve(StreamWriteTransfer& transfer, AnimationCurveTpl<T>& curve)
{
    TransferAnimationCurveBinaryWrite(curve, transfer);
}

template<class T>
void TransferClipCurve(StreamReadTransfer& transfer, AnimationCurveTpl<T>& curve)
{
    // This overload returns nothing, so a failed curve read is passed on as the state of the
    // transfer.
    if (!TransferAnimationCurveBinaryRead(curve, transfer))
        transfer.MarkFailed();
}

template<class T>
void TransferClipCurve(TypeTreeBuilderTransfer& transfer, AnimationCurveTpl<T>& curve)
{
    transfer.BeginField("curve", "AnimationCurve", &curve, 0);
    // Being constexpr, the branch not taken is not instantiated; float keys therefore need no
    // KeyValueTypeName specialization.
    if constexpr (std::is_same_v<T, float>)
    {
        TransferAnimationCurveTypeTree(curve, transfer);
    }
    else
    {
        constexpr uint32_t kEveryField = 0x1;
        transfer.SetVersion(2);
        // The lambda describes a single key; the number of keys in the curve plays no part.
        transfer.TransferContainer("m_Curve", "vector", nullptr, kEveryField, [&transfer]() {
            transfer.BeginField("data", "Keyframe", nullptr, 0);
            clip_curve_detail::DescribeVectorKeyframe<T>(transfer);
            transfer.EndField();
        });
        for (const char* member : {"m_PreInfinity", "m_PostInfinity", "m_RotationOrder"})
            transfer.TransferValue(member, "int", nullptr, 4, kEveryField);
    }
    transfer.EndField();
}

template<class T>
void TransferClipCurve(ConvertingReadTransfer& transfer, AnimationCurveTpl<T>& curve)
{
    // An absent field leaves the curve as it is and must not be closed. Once opened, the field is
    // closed below even when the read fails, which keeps the nesting balanced.
    if (transfer.BeginField("curve", "AnimationCurve", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    if (!TransferAnimationCurveConvertingRead(curve, transfer))
        transfer.MarkFailed();
    transfer.EndField();
}

// The header merely declares these templates, so other files link against the instances listed
// here. A new key type needs a line for each of the four transfer kinds; the remap overload has
// its body in the header.
template void TransferClipCurve(StreamWriteTransfer&, AnimationCurveTpl<float>&);
template void TransferClipCurve(StreamWriteTransfer&, AnimationCurveTpl<Vector3f>&);
template void TransferClipCurve(StreamWriteTransfer&, AnimationCurveTpl<Quaternionf>&);
template void TransferClipCurve(StreamReadTransfer&, AnimationCurveTpl<float>&);
template void TransferClipCurve(StreamReadTransfer&, AnimationCurveTpl<Vector3f>&);
template void TransferClipCurve(StreamReadTransfer&, AnimationCurveTpl<Quaternionf>&);
template void TransferClipCurve(TypeTreeBuilderTransfer&, AnimationCurveTpl<float>&);
template void TransferClipCurve(TypeTreeBuilderTransfer&, AnimationCurveTpl<Vector3f>&);
template void TransferClipCurve(TypeTreeBuilderTransfer&, AnimationCurveTpl<Quaternionf>&);
template void TransferClipCurve(ConvertingReadTransfer&, AnimationCurveTpl<float>&);
template void TransferClipCurve(ConvertingReadTransfer&, AnimationCurveTpl<Vector3f>&);
template void TransferClipCurve(ConvertingReadTransfer&, AnimationCurveTpl<Quaternionf>&);

void TransferObjectReferenceElement(StreamWriteTransfer& transfer, int32_t& instanceID)
{
    TransferPPtr(transfer, instanceID, "data", "PPtr<Object>");
}

void TransferObjectReferenceElement(StreamReadTransfer& transfer, int32_t& instanceID)
{
    TransferPPtr(transfer, instanceID, "data", "PPtr<Object>");
}

// Describes the two ID fields, 4 + 8 bytes, without a field around them, because the list element
// itself is the reference.
void TransferObjectReferenceElement(TypeTreeBuilderTransfer& transfer, int32_t&)
{
    transfer.TransferValue("m_FileID", "int", nullptr, 4, kPPtrIDFieldFlags);
    transfer.TransferValue("m_PathID", "SInt64", nullptr, 8, kPPtrIDFieldFlags);
}

void TransferObjectReferenceElement(ConvertingReadTransfer& transfer, int32_t& instanceID)
{
    LocalSerializedObjectIdentifier stored;
    transfer.TransferValue(stored.localSerializedFileIndex, "m_FileID", "int");
    transfer.TransferValue(stored.localIdentifierInFile, "m_PathID", "SInt64");
    // The stored pair has two meanings. Data from a serialized file holds a file index and an ID
    // within that file, which the persistent manager maps to an instance ID; otherwise m_FileID is
    // the instance ID itself and m_PathID is ignored.
    if ((transfer.GetOptions() & kReadWriteFromSerializedFile) != 0)
    {
        // Set first so that the reference ends up null when there is no manager.
        instanceID = 0;
        if (IPersistentManager* manager = GetPersistentManagerInterface())
            manager->LocalFileIDToInstanceID(stored.localSerializedFileIndex, stored.localIdentifierInFile, instanceID, kLockFlagNone);
    }
    else
    {
        instanceID = stored.localSerializedFileIndex;
    }
}

void TransferObjectReferenceElement(ReferenceRemapTransfer& transfer, int32_t& instanceID)
{
    TransferPPtr(transfer, instanceID, "data", "PPtr<Object>");
}
