#pragma once
// Serialized form of a curve: "m_Curve" (an array of keyframes: "time", "value", "inSlope",
// "outSlope", "weightedMode", "inWeight", "outWeight"), then "m_PreInfinity", "m_PostInfinity"
// and "m_RotationOrder" (32-bit each). Every keyframe field is a 4-byte word, so a binary
// stream holds the keys as count × key size bytes, each word byte-swapped for data of the other
// byte order. The transfer is a template argument with the operations listed in
// Runtime/Serialize/CoreTypes/CoreStringTransfer.h and Runtime/Serialize/CoreTypes/ConvertingArrayRead.h, or the type-tree
// builder's BeginField, EndField, TransferValue, TransferContainer and SetVersion.
#include <cstdint>

#include "Runtime/Serialize/CoreTypes/ConvertingArrayRead.h"
#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/Math/AnimationCurve.h"

namespace curve_transfer_detail
{
inline void SwapWords(void* data, size_t byteCount)
{
    unsigned char* bytes = static_cast<unsigned char*>(data);
    for (size_t i = 0; i + 4 <= byteCount; i += 4)
        transfer_detail::SwapBytesIfNeeded(bytes + i, 4, true);
}
}

// Sets the key count; keys added at the end are zero with unweighted default weights.
template<class T>
bool ResizeKeyframes(dynamic_array<KeyframeTpl<T>>& keys, size_t count)
{
    const size_t old = keys.size();
    if (!keys.resize_uninitialized(count, true))
        return false;
    for (size_t i = old; i < count; ++i)
        new (&keys[i]) KeyframeTpl<T>();
    return true;
}

// The seven nodes of a keyframe (layout version 3) below the current "Keyframe" node.
template<class TBuilder>
void TransferKeyframeTypeTree(TBuilder& builder)
{
    builder.SetVersion(3);
    for (const char* member : {"time", "value", "inSlope", "outSlope"})
        builder.TransferValue(member, "float", nullptr, 4, 0);
    builder.TransferValue("weightedMode", "int", nullptr, 4, 0);
    builder.TransferValue("inWeight", "float", nullptr, 4, 0);
    builder.TransferValue("outWeight", "float", nullptr, 4, 0);
}

// The nodes of a curve's fields (layout version 2) below the current "AnimationCurve" node: the
// keyframe array, then the two wrap modes and the rotation order.
template<class T, class TBuilder>
void TransferAnimationCurveTypeTree(const AnimationCurveTpl<T>&, TBuilder& builder)
{
    constexpr uint32_t kEveryField = 0x1;
    builder.SetVersion(2);
    builder.TransferContainer("m_Curve", "vector", nullptr, kEveryField, [&builder]() {
        builder.BeginField("data", "Keyframe", nullptr, 0);
        TransferKeyframeTypeTree(builder);
        builder.EndField();
    });
    for (const char* member : {"m_PreInfinity", "m_PostInfinity", "m_RotationOrder"})
        builder.TransferValue(member, "int", nullptr, 4, kEveryField);
}

template<class T, class TTransfer>
void TransferAnimationCurveBinaryWrite(const AnimationCurveTpl<T>& curve, TTransfer& transfer)
{
    typedef KeyframeTpl<T> KeyframeType;
    static_assert(sizeof(KeyframeType) % 4 == 0, "keyframes are made of 4-byte words");
    const int count = curve.GetKeyCount();
    transfer.WriteInt32(count);
    for (int i = 0; i < count; ++i)
    {
        KeyframeType key = curve.GetKey(i);
        if (transfer.NeedsSwap())
            curve_transfer_detail::SwapWords(&key, sizeof(key));
        transfer.WriteBytes(&key, sizeof(key));
    }
    transfer.Align();
    transfer.WriteInt32(curve.GetPreInfinity());
    transfer.WriteInt32(curve.GetPostInfinity());
    transfer.WriteInt32(curve.GetRotationOrder());
}

// A count that cannot be in the stream fails the read before anything is allocated and leaves
// the curve unchanged. Keys whose time or value is not finite are dropped, so a damaged file
// cannot hand NaN key times to evaluation.
template<class T, class TTransfer>
bool TransferAnimationCurveBinaryRead(AnimationCurveTpl<T>& curve, TTransfer& transfer)
{
    typedef KeyframeTpl<T> KeyframeType;
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, sizeof(KeyframeType)))
        return false;
    typename AnimationCurveTpl<T>::KeyframeArray keys(kMemDynamicArray);
    if (!ResizeKeyframes(keys, (size_t)count))
        return false;
    if (count != 0 && !transfer.ReadBytes(keys.data(), (size_t)count * sizeof(KeyframeType)))
        return false;
    if (transfer.NeedsSwap())
        curve_transfer_detail::SwapWords(keys.data(), keys.size() * sizeof(KeyframeType));
    transfer.Align();
    int32_t pre = 0, post = 0, order = 0;
    if (!transfer.ReadInt32(pre) || !transfer.ReadInt32(post) || !transfer.ReadInt32(order))
        return false;
    curve.GetKeys().swap(keys);
    curve.RemoveNonFiniteKeys();
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    curve.SetRotationOrder(order);
    curve.InvalidateCache();
    return true;
}

// Reads the fields present in the stored data; absent ones keep their values. Keyframes of the
// same stored layout are read in place, others through the transfer's conversion.
template<class T, class TTransfer>
bool TransferAnimationCurveConvertingRead(AnimationCurveTpl<T>& curve, TTransfer& transfer)
{
    typedef KeyframeTpl<T> KeyframeType;
    typename AnimationCurveTpl<T>::KeyframeArray& keys = curve.GetKeys();
    bool ok = true;
    transfer_detail::ReadStoredField(transfer, "m_Curve", "vector", [&] {
        // The bulk path swaps only single 4-byte values; swapped keys are read one by one.
        const size_t bulkSize = transfer.NeedsSwap() ? 0 : sizeof(KeyframeType);
        ok = transfer_detail::ConvertingReadArray(
            transfer, keys.size(), "Keyframe", bulkSize,
            [&keys](size_t n) { return ResizeKeyframes(keys, n); },
            [&keys](int32_t i) -> void* { return &keys[i]; },
            [&keys, &transfer](int32_t i) {
                if (transfer.ReadAt(transfer.CurrentFieldPosition(), &keys[i], sizeof(KeyframeType)) && transfer.NeedsSwap())
                    curve_transfer_detail::SwapWords(&keys[i], sizeof(KeyframeType));
            });
    });
    int32_t pre = curve.GetPreInfinity(), post = curve.GetPostInfinity(), order = curve.GetRotationOrder();
    ok = transfer_detail::ReadStoredValue(transfer, "m_PreInfinity", "int", pre) && ok;
    ok = transfer_detail::ReadStoredValue(transfer, "m_PostInfinity", "int", post) && ok;
    ok = transfer_detail::ReadStoredValue(transfer, "m_RotationOrder", "int", order) && ok;
    curve.SetPreInfinity(pre);
    curve.SetPostInfinity(post);
    curve.SetRotationOrder(order);
    curve.InvalidateCache();
    return ok;
}
