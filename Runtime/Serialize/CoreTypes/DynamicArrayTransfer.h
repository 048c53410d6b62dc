#pragma once
// Binary and converting transfers of arrays and string vectors (the transfer requirements are
// listed in CoreStringTransfer.h and ConvertingArrayRead.h). A binary array is a 32-bit count and
// the elements; the field transfer aligns the stream to 4 bytes after every array field.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Serialize/CoreTypes/CoreStringTransfer.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Core/StoredCountCheck.h"

namespace transfer_detail
{
// A count checked against the stream, an exact resize (new elements zeroed), then one raw read
// of all elements.
template<class T, class TTransfer>
bool ReadArrayBinary(dynamic_array<T>& array, TTransfer& transfer)
{
    static_assert(std::is_trivially_copyable_v<T>);
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, sizeof(T)))
        return false;
    if (!array.resize_initialized(static_cast<size_t>(count), true))
        return false;
    if (count == 0)
        return true;
    if (!transfer.ReadBytes(array.data(), static_cast<size_t>(count) * sizeof(T)))
        return false;
    for (T& element : array)
        SwapBytesIfNeeded(&element, sizeof(T), transfer.NeedsSwap());
    return true;
}

template<class T, class TTransfer>
bool ReadArrayConverting(dynamic_array<T>& array, TTransfer& transfer, const char* elementTypeName)
{
    return ConvertingReadArray(
        transfer, array.size(), elementTypeName, sizeof(T), [&array](size_t n) { return array.resize_initialized(n, true); },
        [&array](int32_t i) -> void* { return &array[i]; },
        [&array, &transfer](int32_t i) { ReadFieldInPlace(transfer, &array[i], sizeof(T)); });
}

// Exactly count strings: a fresh vector of that capacity replaces the old one when the capacity
// differs, so the storage is never larger than the stored data.
template<class TVector>
void ResizeStringVectorExactly(TVector& strings, size_t count)
{
    if (strings.capacity() == count)
    {
        strings.resize(count);
        return;
    }
    TVector fresh(strings.get_allocator());
    fresh.reserve(count);
    fresh.resize(count);
    strings.swap(fresh);
}
}

template<class TTransfer>
bool TransferUInt8ArrayBinaryRead(dynamic_array<uint8_t>& array, TTransfer& transfer)
{
    return transfer_detail::ReadArrayBinary(array, transfer);
}

template<class TTransfer>
bool TransferInt32ArrayBinaryRead(dynamic_array<int32_t>& array, TTransfer& transfer)
{
    return transfer_detail::ReadArrayBinary(array, transfer);
}

template<class TTransfer>
bool TransferUInt32ArrayBinaryRead(dynamic_array<uint32_t>& array, TTransfer& transfer)
{
    return transfer_detail::ReadArrayBinary(array, transfer);
}

// The 32-bit count and the elements in the stream's byte order; the field transfer aligns after it.
template<class T, class TTransfer>
void TransferArrayBinaryWrite(const dynamic_array<T>& array, TTransfer& transfer)
{
    static_assert(std::is_trivially_copyable_v<T>);
    transfer.WriteInt32(static_cast<int32_t>(array.size()));
    for (const T& element : array)
    {
        T stored = element;
        transfer_detail::SwapBytesIfNeeded(&stored, sizeof(T), transfer.NeedsSwap());
        transfer.WriteBytes(&stored, sizeof(T));
    }
}

// A count checked against the stream (every string takes at least its 4-byte length), then each
// string followed by the align step.
template<class TVector, class TTransfer>
bool TransferStringVectorBinaryRead(TVector& strings, TTransfer& transfer)
{
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, sizeof(int32_t)))
        return false;
    transfer_detail::ResizeStringVectorExactly(strings, static_cast<size_t>(count));
    for (core::string& s : strings)
    {
        if (!TransferStringBinaryRead(s, transfer))
            return false;
        transfer.Align();
    }
    return true;
}

template<class TVector, class TTransfer>
void TransferStringVectorBinaryWrite(const TVector& strings, TTransfer& transfer)
{
    transfer.WriteInt32(static_cast<int32_t>(strings.size()));
    for (const core::string& s : strings)
        TransferStringBinaryWrite(s, transfer);
}

template<class TTransfer>
bool TransferUInt8ArrayConvertingRead(dynamic_array<uint8_t>& array, TTransfer& transfer)
{
    return transfer_detail::ReadArrayConverting(array, transfer, "UInt8");
}

template<class TTransfer>
bool TransferInt32ArrayConvertingRead(dynamic_array<int32_t>& array, TTransfer& transfer)
{
    return transfer_detail::ReadArrayConverting(array, transfer, "int");
}

template<class TTransfer>
bool TransferUInt32ArrayConvertingRead(dynamic_array<uint32_t>& array, TTransfer& transfer)
{
    return transfer_detail::ReadArrayConverting(array, transfer, "unsigned int");
}

// Elements "data" of type "string", each read as a converted string. Strings have no fixed size,
// so they are never read in bulk.
template<class TVector, class TTransfer>
bool TransferStringVectorConvertingRead(TVector& strings, TTransfer& transfer)
{
    return transfer_detail::ConvertingReadArray(
        transfer, strings.size(), "string", 0,
        [&strings](size_t n) {
            strings.resize(n);
            return true;
        },
        [&strings](int32_t i) -> void* { return &strings[i]; }, [&strings, &transfer](int32_t i) { TransferStringConvertingRead(strings[i], transfer); });
}
