/*
 * Carries the six groups of a ValueArray between memory and its stored forms, always in the order
 * positions, quaternions, scales, floats, ints, bools. The public functions at the end fix that
 * order and the component counts, while the helpers above them handle one group each. Both reading
 * paths settle the element count through ResizeGroup before they store values. The binary writer,
 * binary reader and type tree must agree on the bytes, and the blob writer with its size pass, so
 * a change to one needs the same change in its partners.
 */
#include "Runtime/Animation/Stridel/ValueArrayTransfer.h"

#include <cstring>

#include "Runtime/Animation/Stridel/BlobSize.h"
#include "Runtime/Animation/Stridel/StoredVector.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Serialize/BlobWriter.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace stridel
{
namespace
{
constexpr uint32_t kVectorElementFlag = 0x200000;

// A resized position or scale group starts at (0, 0, 0, 0), a resized quaternion group at zeros.
constexpr float4 kResizedVector = {0.0f, 0.0f, 0.0f, 0.0f};

// The group at count elements: unchanged when the count is the same, else a new group from the
// allocator filled with fill. False when the allocation failed.
template<class T>
bool ResizeGroup(uint32_t& count, OffsetPtr<T>& values, uint32_t newCount, const T& fill, RuntimeBaseAllocator& alloc)
{
    // An equal count keeps the old contents and ignores fill. Callers that overwrite only x, y and
    // z thus keep each old w here, while a new group gives w = 0.
    if (newCount == count)
        return true;
    T* group = nullptr;
    if (newCount != 0)
    {
        group = static_cast<T*>(alloc.Allocate(sizeof(T) * newCount, alignof(T)));
        if (group == nullptr)
            return false;
        for (uint32_t i = 0; i < newCount; ++i)
            group[i] = fill;
    }
    // Reached only after any needed allocation succeeded, so a failure leaves the old pointer and
    // count paired. A count of 0 stores a null pointer.
    values.Set(group);
    count = newCount;
    return true;
}

// Memory holds 16 bytes per vector but the stream only the leading components, hence one write per
// element. Two positions take 4 + 2 * 12 = 28 bytes, and their w is dropped.
void WriteVectors(StreamWriteTransfer& transfer, const OffsetPtr<float4>& values, uint32_t count, int components)
{
    transfer.WriteInt32(static_cast<int32_t>(count));
    const float4* v = values.Get();
    for (uint32_t i = 0; i < count; ++i)
        transfer.WriteBytes(&v[i], sizeof(float) * components);
}

template<class T>
void WritePlain(StreamWriteTransfer& transfer, const OffsetPtr<T>& values, uint32_t count)
{
    transfer.WriteInt32(static_cast<int32_t>(count));
    if (count != 0)
        transfer.WriteBytes(values.Get(), sizeof(T) * count);
}

bool ReadVectors(StreamReadTransfer& transfer, uint32_t& count, OffsetPtr<float4>& values, int components, RuntimeBaseAllocator& alloc)
{
    int32_t stored = 0;
    // The check uses the element's size in the stream, 12 or 16 bytes, and comes before the
    // allocation, so a refused count leaves the group untouched.
    if (!transfer.ReadInt32(stored) || !CheckStoredCount(transfer, stored, sizeof(float) * components))
        return false;
    if (!ResizeGroup(count, values, static_cast<uint32_t>(stored), kResizedVector, alloc))
    {
        transfer.MarkFailed();
        return false;
    }
    // Fetched after the resize, which may have replaced the group. If a read breaks off midway,
    // count already has its new value and the remaining elements of a new group hold the fill.
    float4* v = values.Get();
    for (uint32_t i = 0; i < count; ++i)
        if (!transfer.ReadBytes(&v[i], sizeof(float) * components))
            return false;
    return true;
}

template<class T>
bool ReadPlain(StreamReadTransfer& transfer, uint32_t& count, OffsetPtr<T>& values, RuntimeBaseAllocator& alloc)
{
    int32_t stored = 0;
    if (!transfer.ReadInt32(stored) || !CheckStoredCount(transfer, stored, sizeof(T)))
        return false;
    if (!ResizeGroup(count, values, static_cast<uint32_t>(stored), T(0), alloc))
    {
        transfer.MarkFailed();
        return false;
    }
    // Elements are equally large in memory and stream, so one block read is enough. An empty group
    // may have a null pointer and is not read.
    return count == 0 || transfer.ReadBytes(values.Get(), sizeof(T) * count);
}

// One "vector" field of the type tree, its elements described by element().
template<class Element>
void DescribeVector(TypeTreeBuilderTransfer& transfer, const char* name, bool alignAfter, Element&& element)
{
    // element() runs once whatever the count, since the tree describes the shape of one element.
    transfer.BeginField(name, "vector", nullptr, 0);
    transfer.BeginArray("Array", "Array", nullptr, 0);
    element();
    transfer.EndArray();
    if (alignAfter)
        transfer.Align();
    transfer.EndField();
    if (alignAfter)
        transfer.Align();
}

// Has to list just the components WriteVectors stores: 3 give x, y and z at 4 bytes each, 12 in
// all, without w.
void DescribeVectorElement(TypeTreeBuilderTransfer& transfer, const char* typeName, int components)
{
    static const char* const kNames[] = {"x", "y", "z", "w"};
    transfer.BeginField("data", typeName, nullptr, kVectorElementFlag);
    for (int i = 0; i < components; ++i)
        transfer.TransferValue(kNames[i], "float", nullptr, 4, 0);
    transfer.EndField();
}

template<int Components>
void ReadVectorsConverting(ConvertingReadTransfer& transfer, const char* name, uint32_t& count, OffsetPtr<float4>& values,
    RuntimeBaseAllocator& alloc)
{
    dynamic_array<StoredVector<Components>> stored(kMemTempAlloc);
    if (!stored.resize_initialized(count))
        return;
    // The current values go in first, so an absent field comes back with the same size and values,
    // and the group is neither replaced nor altered.
    const float4* current = values.Get();
    for (uint32_t i = 0; i < count; ++i)
        stored[i] = {current[i].x, current[i].y, current[i].z, current[i].w};
    transfer.Transfer(stored, name);
    if (!ResizeGroup(count, values, static_cast<uint32_t>(stored.size()), kResizedVector, alloc))
        return;
    float4* v = values.Get();
    for (uint32_t i = 0; i < count; ++i)
    {
        v[i].x = stored[i].x;
        v[i].y = stored[i].y;
        v[i].z = stored[i].z;
        // Positions and scales store no w, so theirs stays as ResizeGroup left it: the old one at
        // an equal count, 0 in a new group.
        if constexpr (Components == 4)
            v[i].w = stored[i].w;
    }
}

template<class T>
void WriteBlobGroup(BlobWriter& writer, uint32_t count, const OffsetPtr<T>& values, size_t alignment)
{
    // Count, then array, group by group, has to follow the member order of ValueArray, because the
    // blob is read in place as that struct.
    writer.Write(&count, sizeof(count));
    writer.WriteArray(values.Get(), count, sizeof(T), alignment);
}

template<class TStored, class T>
void ReadPlainConverting(ConvertingReadTransfer& transfer, const char* name, uint32_t& count, OffsetPtr<T>& values, RuntimeBaseAllocator& alloc)
{
    dynamic_array<TStored> stored(kMemTempAlloc);
    if (!stored.resize_initialized(count))
        return;
    // The casts here and after the transfer let the stored element type differ from the T held in
    // memory.
    for (uint32_t i = 0; i < count; ++i)
        stored[i] = static_cast<TStored>(values[i]);
    transfer.Transfer(stored, name);
    if (!ResizeGroup(count, values, static_cast<uint32_t>(stored.size()), T(0), alloc))
        return;
    for (uint32_t i = 0; i < count; ++i)
        values[i] = static_cast<T>(stored[i]);
}
}

void TransferValueArrayBinaryWrite(const ValueArray& values, StreamWriteTransfer& transfer)
{
    WriteVectors(transfer, values.m_PositionValues, values.m_PositionCount, 3);
    WriteVectors(transfer, values.m_QuaternionValues, values.m_QuaternionCount, 4);
    WriteVectors(transfer, values.m_ScaleValues, values.m_ScaleCount, 3);
    WritePlain(transfer, values.m_FloatValues, values.m_FloatCount);
    WritePlain(transfer, values.m_IntValues, values.m_IntCount);
    WritePlain(transfer, values.m_BoolValues, values.m_BoolCount);
    // Bools take 1 byte each, so the data can end off a boundary. The reader's Align and the type
    // tree's aligned bool field match this one.
    transfer.Align();
}

bool TransferValueArrayBinaryRead(ValueArray& values, StreamReadTransfer& transfer, RuntimeBaseAllocator& alloc)
{
    // The chain stops at the first group that fails; later groups are then neither resized nor
    // read.
    const bool read = ReadVectors(transfer, values.m_PositionCount, values.m_PositionValues, 3, alloc) &&
                      ReadVectors(transfer, values.m_QuaternionCount, values.m_QuaternionValues, 4, alloc) &&
                      ReadVectors(transfer, values.m_ScaleCount, values.m_ScaleValues, 3, alloc) &&
                      ReadPlain(transfer, values.m_FloatCount, values.m_FloatValues, alloc) &&
                      ReadPlain(transfer, values.m_IntCount, values.m_IntValues, alloc) &&
                      ReadPlain(transfer, values.m_BoolCount, values.m_BoolValues, alloc);
    transfer.Align();
    return read && !transfer.HadError();
}

// Only names and types are described, so the values go unused. The names must equal those the
// converting read asks for.
void TransferValueArrayTypeTree(const ValueArray&, TypeTreeBuilderTransfer& transfer)
{
    DescribeVector(transfer, "m_PositionValues", false, [&] { DescribeVectorElement(transfer, "float3", 3); });
    DescribeVector(transfer, "m_QuaternionValues", false, [&] { DescribeVectorElement(transfer, "float4", 4); });
    DescribeVector(transfer, "m_ScaleValues", false, [&] { DescribeVectorElement(transfer, "float3", 3); });
    DescribeVector(transfer, "m_FloatValues", false, [&] { transfer.TransferValue("data", "float", nullptr, 4, 0); });
    DescribeVector(transfer, "m_IntValues", false, [&] { transfer.TransferValue("data", "int", nullptr, 4, 0); });
    DescribeVector(transfer, "m_BoolValues", true, [&] { transfer.TransferValue("data", "bool", nullptr, 1, 0); });
}

void TransferValueArrayConvertingRead(ValueArray& values, ConvertingReadTransfer& transfer, RuntimeBaseAllocator& alloc)
{
    ReadVectorsConverting<3>(transfer, "m_PositionValues", values.m_PositionCount, values.m_PositionValues, alloc);
    ReadVectorsConverting<4>(transfer, "m_QuaternionValues", values.m_QuaternionCount, values.m_QuaternionValues, alloc);
    ReadVectorsConverting<3>(transfer, "m_ScaleValues", values.m_ScaleCount, values.m_ScaleValues, alloc);
    ReadPlainConverting<float>(transfer, "m_FloatValues", values.m_FloatCount, values.m_FloatValues, alloc);
    ReadPlainConverting<int32_t>(transfer, "m_IntValues", values.m_IntCount, values.m_IntValues, alloc);
    ReadPlainConverting<bool>(transfer, "m_BoolValues", values.m_BoolCount, values.m_BoolValues, alloc);
}

void TransferValueArrayBlob(const ValueArray& values, BlobWriter& writer)
{
    writer.BeginAllocation(sizeof(ValueArray), alignof(ValueArray));
    WriteBlobGroup(writer, values.m_PositionCount, values.m_PositionValues, 16);
    WriteBlobGroup(writer, values.m_QuaternionCount, values.m_QuaternionValues, 16);
    WriteBlobGroup(writer, values.m_ScaleCount, values.m_ScaleValues, 16);
    WriteBlobGroup(writer, values.m_FloatCount, values.m_FloatValues, 4);
    WriteBlobGroup(writer, values.m_IntCount, values.m_IntValues, 4);
    WriteBlobGroup(writer, values.m_BoolCount, values.m_BoolValues, 1);
    writer.EndAllocation();
}

// Mirrors TransferValueArrayBlob without writing. From an empty start, with 8-byte pointers, 2
// positions and 3 bools need a header of 6 * (4 + 4 padding + 8) = 96 bytes, positions up to 128
// and bools up to 131.
void BlobSizeOfValueArray(const ValueArray& values, BlobSize& size)
{
    const uint32_t counts[] = {values.m_PositionCount, values.m_QuaternionCount, values.m_ScaleCount, values.m_FloatCount, values.m_IntCount,
        values.m_BoolCount};
    const size_t elementSizes[] = {16, 16, 16, 4, 4, 1};
    size.Align(alignof(ValueArray));
    for (size_t i = 0; i < 6; ++i)
    {
        size.AddField<uint32_t>();
        size.AddOffsetPtr();
    }
    size.Align(alignof(ValueArray));
    // An empty group adds neither bytes nor padding.
    for (size_t i = 0; i < 6; ++i)
        if (counts[i] != 0)
            size.Add(elementSizes[i] * counts[i], elementSizes[i] == 16 ? 16 : elementSizes[i]);
}
}
