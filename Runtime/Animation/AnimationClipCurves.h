#pragma once
// The editable curves of an AnimationClip as they are stored: rotation, Euler, position and scale curves on a
// transform path, float curves of a component or script property, object-reference curves, the packed form of
// rotation curves, and the clip's bounds. Each record passes through every transfer kind with its own field
// visits; curves, class IDs and references go through the overloads below.
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/PackedBitVector.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/StoredVector3.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

struct TypeDescriptor;

// A stored class ID ("Type*", 4 bytes): null for -1, a placeholder type for an ID with no registered class.
const TypeDescriptor* ResolveStoredClassID(int32_t persistentID);
int32_t StoredClassIDOf(const TypeDescriptor* type);

void TransferClassID(StreamWriteTransfer& transfer, const TypeDescriptor*& type, const char* name);
void TransferClassID(StreamReadTransfer& transfer, const TypeDescriptor*& type, const char* name);
void TransferClassID(TypeTreeBuilderTransfer& transfer, const TypeDescriptor*& type, const char* name);
void TransferClassID(ConvertingReadTransfer& transfer, const TypeDescriptor*& type, const char* name);
inline void TransferClassID(ReferenceRemapTransfer&, const TypeDescriptor*&, const char*) {}

// A binding's class: "typeID" (int); data of layout version 1 has "classID" (a type) instead.
void TransferGenericBindingTypeID(StreamWriteTransfer& transfer, int32_t& typeID);
void TransferGenericBindingTypeID(StreamReadTransfer& transfer, int32_t& typeID);
void TransferGenericBindingTypeID(TypeTreeBuilderTransfer& transfer, int32_t& typeID);
void TransferGenericBindingTypeID(ConvertingReadTransfer& transfer, int32_t& typeID);
inline void TransferGenericBindingTypeID(ReferenceRemapTransfer&, int32_t&) {}

// A curve field named "curve" (float, Vector3f or quaternion keys). Curves hold no references.
template<class T>
void TransferClipCurve(StreamWriteTransfer& transfer, AnimationCurveTpl<T>& curve);
template<class T>
void TransferClipCurve(StreamReadTransfer& transfer, AnimationCurveTpl<T>& curve);
template<class T>
void TransferClipCurve(TypeTreeBuilderTransfer& transfer, AnimationCurveTpl<T>& curve);
template<class T>
void TransferClipCurve(ConvertingReadTransfer& transfer, AnimationCurveTpl<T>& curve);
template<class T>
void TransferClipCurve(ReferenceRemapTransfer&, AnimationCurveTpl<T>&)
{
}

struct QuaternionCurve
{
    AnimationCurveQuaternion curve;
    core::string path;
    // The legacy binder's key hash of this curve, 0 until computed; cleared whenever the curve is read.
    uint32_t keyHash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        keyHash = 0;
        TransferClipCurve(transfer, curve);
        transfer.Transfer(path, "path");
    }
};

struct Vector3Curve
{
    AnimationCurveVector3 curve;
    core::string path;
    // The legacy binder's key hash of this curve, 0 until computed; cleared whenever the curve is read.
    uint32_t keyHash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        keyHash = 0;
        TransferClipCurve(transfer, curve);
        transfer.Transfer(path, "path");
    }
};

struct FloatCurve
{
    AnimationCurve curve;
    core::string attribute;
    core::string path;
    const TypeDescriptor* classID = nullptr;
    int32_t script = 0;
    // The legacy binder's key hash of this curve, 0 until computed; cleared whenever the curve is read.
    uint32_t keyHash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        keyHash = 0;
        TransferClipCurve(transfer, curve);
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        TransferClassID(transfer, classID, "classID");
        TransferPPtr(transfer, script, "script", "PPtr<MonoScript>");
    }
};

struct PPtrCurve
{
    dynamic_array<PPtrKeyframe> curve{kMemAnimation};
    core::string attribute;
    core::string path;
    const TypeDescriptor* classID = nullptr;
    int32_t script = 0;
    // The legacy binder's key hash of this curve, 0 until computed; cleared whenever the curve is read.
    uint32_t keyHash = 0;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        TransferClassID(transfer, classID, "classID");
        TransferPPtr(transfer, script, "script", "PPtr<MonoScript>");
    }
};

// The three stored shapes of a packed vector.
struct PackedIntVector
{
    PackedBitVector bits;
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(bits.m_NumItems, "m_NumItems");
        transfer.Transfer(bits.m_Data, "m_Data");
        transfer.Transfer(bits.m_BitSize, "m_BitSize");
        transfer.Align();
    }
};
struct PackedQuatVector
{
    PackedBitVector bits;
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(bits.m_NumItems, "m_NumItems");
        transfer.Transfer(bits.m_Data, "m_Data");
        transfer.Align();
    }
};
struct PackedFloatVector
{
    PackedBitVector bits;
    static const char* GetTypeString() { return "PackedBitVector"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(bits.m_NumItems, "m_NumItems");
        transfer.Transfer(bits.m_Range, "m_Range");
        transfer.Transfer(bits.m_Start, "m_Start");
        transfer.Transfer(bits.m_Data, "m_Data");
        transfer.Transfer(bits.m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// A rotation curve packed: times in hundredths as deltas, quaternions in 32 bits, slopes in 6 bits each.
struct CompressedAnimationCurve
{
    core::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 2;
    int32_t m_PostInfinity = 2;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
};

// An object reference as an element of a stored list: its "m_FileID" and "m_PathID" are the element's own fields.
void TransferObjectReferenceElement(StreamWriteTransfer& transfer, int32_t& instanceID);
void TransferObjectReferenceElement(StreamReadTransfer& transfer, int32_t& instanceID);
void TransferObjectReferenceElement(TypeTreeBuilderTransfer& transfer, int32_t& instanceID);
void TransferObjectReferenceElement(ConvertingReadTransfer& transfer, int32_t& instanceID);
void TransferObjectReferenceElement(ReferenceRemapTransfer& transfer, int32_t& instanceID);
struct ClipObjectReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        TransferObjectReferenceElement(transfer, instanceID);
    }
};

struct ClipBounds
{
    StoredVector3 m_Center;
    StoredVector3 m_Extent;
    static const char* GetTypeString() { return "AABB"; }
    template<class TTransfer>
    void Transfer(TTransfer& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }
};
