/*
 * Reads stored mesh structures through a ConvertingReadTransfer. Readers that take a field name
 * open the field, read its children and close it; an absent field returns early, with the target
 * left as it was and no EndField call. ReadStoredSubMesh and ReadStoredBoneWeights open no field
 * of their own, so they run inside an element that is already open, which is how
 * ReadStoredStructArray calls its readElement.
 */
#pragma once
// Converting reads of the structures meshes and sprite render data store: arrays of structures,
// vectors, bounds, sub-meshes (version 1 stored a strip flag instead of the topology) and bone
// weights, each field by its stored name.
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GfxDevice/SharedMeshData.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"

// An array field of structures, each element read by readElement(element) inside its "data".
template<class TArray, class TRead>
void ReadStoredStructArray(ConvertingReadTransfer& transfer, TArray& array, const char* name, const char* elementType, TRead&& readElement)
{
    if (transfer.BeginField(name, "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    // The callbacks size the array to the stored count, give an element's address and read an
    // element by its fields. Addresses are asked for by index after the resize, because resizing
    // may move the storage.
    transfer_detail::ConvertingReadArray(
        transfer, array.size(), elementType, 0,
        [&array](size_t n) {
            array.resize(n);
            return true;
        },
        [&array](int32_t i) -> void* { return &array[size_t(i)]; }, [&array, &readElement](int32_t i) { readElement(array[size_t(i)]); });
    transfer.EndField();
}

// Gives a dynamic_array the size, resize and index calls ReadStoredStructArray uses. It holds a
// reference, so the wrapped array must outlive it and receives the elements directly.
template<class T>
struct ResizableDynamicArray
{
    dynamic_array<T>& array;
    size_t size() const { return array.size(); }
    void resize(size_t n) { array.resize_initialized(n, true); }
    T& operator[](size_t i) { return array[i]; }
};

inline void ReadStoredVector3(ConvertingReadTransfer& transfer, Vector3f& v, const char* name)
{
    if (transfer.BeginField(name, "Vector3f", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.Transfer(v.x, "x");
    transfer.Transfer(v.y, "y");
    transfer.Transfer(v.z, "z");
    transfer.EndField();
}

inline void ReadStoredAABB(ConvertingReadTransfer& transfer, AABB& bounds, const char* name)
{
    if (transfer.BeginField(name, "AABB", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    ReadStoredVector3(transfer, bounds.m_Center, "m_Center");
    ReadStoredVector3(transfer, bounds.m_Extent, "m_Extent");
    transfer.EndField();
}

inline void ReadStoredSubMesh(ConvertingReadTransfer& transfer, SubMesh& subMesh)
{
    transfer.Transfer(subMesh.firstByte, "firstByte");
    transfer.Transfer(subMesh.indexCount, "indexCount");
    if (transfer.StoredVersionAtMost(1))
    {
        // Version 1 knew only lists and strips.
        uint32_t isTriStrip = 0;
        // Any non-zero flag becomes a strip and 0 a triangle list, so later code deals with a
        // topology alone.
        transfer.Transfer(isTriStrip, "isTriStrip");
        subMesh.topology = isTriStrip != 0 ? kMeshTopologyTriangleStrip : kMeshTopologyTriangles;
    }
    else
        transfer.Transfer(subMesh.topology, "topology");
    transfer.Transfer(subMesh.baseVertex, "baseVertex");
    transfer.Transfer(subMesh.firstVertex, "firstVertex");
    transfer.Transfer(subMesh.vertexCount, "vertexCount");
    ReadStoredAABB(transfer, subMesh.localAABB, "localAABB");
}

inline void ReadStoredBoneWeights(ConvertingReadTransfer& transfer, BoneWeights4& weights)
{
    // Each array slot is a separate field whose name includes the brackets, so these strings must
    // match the stored names exactly.
    static const char* const kWeights[4] = {"weight[0]", "weight[1]", "weight[2]", "weight[3]"};
    static const char* const kIndices[4] = {"boneIndex[0]", "boneIndex[1]", "boneIndex[2]", "boneIndex[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(weights.weight[i], kWeights[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(weights.boneIndex[i], kIndices[i]);
}

