#pragma once
// The shared basic types every class may hold: Vector2f ("x", "y"), Vector4f ("x", "y", "z", "w"), ColorRGBA (float "r", "g",
// "b", "a"; its node carries meta flag 0x200000 and each channel 0x1), ColorRGBA32 ("rgba", one
// "unsigned int" with the bytes r, g, b, a in memory order), Matrix4x4f (sixteen floats in memory
// order, column by column, each named "e" + row + column), Quaternionf ("x", "y", "z", "w"; its node
// carries meta flag 0x200000, its components none) and Gradient. One overload per kind.
// The converting reads find each field by name, convert a field stored with another type, keep
// the value of an absent one, and byte-reverse each value of big-endian data.
#include <cstdint>
#include <type_traits>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Serialize/CoreTypes/GradientTransfer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

template<class T>
concept BinaryTransfer = std::is_base_of_v<StreamWriteTransfer, T> || std::is_base_of_v<StreamReadTransfer, T>;

// Binary kinds: the values in field order.
template<BinaryTransfer TTransfer>
void TransferVector2f(TTransfer& transfer, Vector2f& value, const char*, uint32_t = 0)
{
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
}

template<BinaryTransfer TTransfer>
void TransferVector3f(TTransfer& transfer, Vector3f& value, const char*, uint32_t = 0)
{
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
    transfer.Transfer(value.z, "z");
}

template<BinaryTransfer TTransfer>
void TransferVector4f(TTransfer& transfer, Vector4f& value, const char*, uint32_t = 0)
{
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
    transfer.Transfer(value.z, "z");
    transfer.Transfer(value.w, "w");
}

template<BinaryTransfer TTransfer>
void TransferQuaternionf(TTransfer& transfer, Quaternionf& value, const char*, uint32_t = 0)
{
    transfer.Transfer(value.x, "x");
    transfer.Transfer(value.y, "y");
    transfer.Transfer(value.z, "z");
    transfer.Transfer(value.w, "w");
}

template<BinaryTransfer TTransfer>
void TransferColorRGBA(TTransfer& transfer, ColorRGBAf& value, const char*, uint32_t = 0)
{
    transfer.Transfer(value.r, "r");
    transfer.Transfer(value.g, "g");
    transfer.Transfer(value.b, "b");
    transfer.Transfer(value.a, "a");
}

template<BinaryTransfer TTransfer>
void TransferColorRGBA32(TTransfer& transfer, ColorRGBA32& value, const char*, uint32_t = 0)
{
    transfer.Transfer(value.rgba, "rgba");
}

// The stored name of each matrix element, in memory order (element index 4 × column + row).
inline constexpr const char* kMatrix4x4ElementNames[16] = {"e00", "e10", "e20", "e30", "e01", "e11", "e21", "e31",
    "e02", "e12", "e22", "e32", "e03", "e13", "e23", "e33"};

template<BinaryTransfer TTransfer>
void TransferMatrix4x4f(TTransfer& transfer, Matrix4x4f& value, const char*, uint32_t = 0)
{
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(value[i], kMatrix4x4ElementNames[i]);
}

inline void TransferGradient(StreamWriteTransfer& transfer, Gradient& gradient, const char*, uint32_t = 0)
{
    TransferGradientBinaryWrite(gradient, transfer);
}

// A damaged stream leaves the gradient as it was and marks the stream failed.
inline void TransferGradient(StreamReadTransfer& transfer, Gradient& gradient, const char*, uint32_t = 0)
{
    if (!TransferGradientBinaryRead(gradient, transfer))
        transfer.MarkFailed();
}

// Type-tree building.
inline void TransferVector2f(TypeTreeBuilderTransfer& transfer, Vector2f& value, const char* name, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, "Vector2f", &value, metaFlags);
    transfer.TransferValue("x", "float", &value.x, 4, 0);
    transfer.TransferValue("y", "float", &value.y, 4, 0);
    transfer.EndField();
}

inline void TransferVector3f(TypeTreeBuilderTransfer& transfer, Vector3f& value, const char* name, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, "Vector3f", &value, metaFlags);
    transfer.TransferValue("x", "float", &value.x, 4, 0);
    transfer.TransferValue("y", "float", &value.y, 4, 0);
    transfer.TransferValue("z", "float", &value.z, 4, 0);
    transfer.EndField();
}

inline void TransferVector4f(TypeTreeBuilderTransfer& transfer, Vector4f& value, const char* name, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, "Vector4f", &value, metaFlags);
    transfer.TransferValue("x", "float", &value.x, 4, 0);
    transfer.TransferValue("y", "float", &value.y, 4, 0);
    transfer.TransferValue("z", "float", &value.z, 4, 0);
    transfer.TransferValue("w", "float", &value.w, 4, 0);
    transfer.EndField();
}

inline void TransferQuaternionf(TypeTreeBuilderTransfer& transfer, Quaternionf& value, const char* name, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, "Quaternionf", &value, metaFlags);
    transfer.TransferValue("x", "float", &value.x, 4, 0);
    transfer.TransferValue("y", "float", &value.y, 4, 0);
    transfer.TransferValue("z", "float", &value.z, 4, 0);
    transfer.TransferValue("w", "float", &value.w, 4, 0);
    // Set after the components, so the builder does not hand the flag down to them.
    transfer.GetCurrentNode()->m_MetaFlag |= kColorFlag;
    transfer.EndField();
}

inline void TransferColorRGBA(TypeTreeBuilderTransfer& transfer, ColorRGBAf& value, const char* name, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, "ColorRGBA", &value, metaFlags);
    transfer.GetCurrentNode()->m_MetaFlag |= kColorFlag;
    transfer.TransferValue("r", "float", &value.r, 4, kHiddenFieldFlag);
    transfer.TransferValue("g", "float", &value.g, 4, kHiddenFieldFlag);
    transfer.TransferValue("b", "float", &value.b, 4, kHiddenFieldFlag);
    transfer.TransferValue("a", "float", &value.a, 4, kHiddenFieldFlag);
    transfer.EndField();
}

inline void TransferColorRGBA32(TypeTreeBuilderTransfer& transfer, ColorRGBA32& value, const char* name, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, "ColorRGBA", &value, metaFlags);
    transfer.SetVersion(2);
    transfer.TransferValue("rgba", "unsigned int", &value.rgba, 4, 0);
    transfer.EndField();
}

inline void TransferMatrix4x4f(TypeTreeBuilderTransfer& transfer, Matrix4x4f& value, const char* name, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, "Matrix4x4f", &value, metaFlags);
    for (int i = 0; i < 16; ++i)
        transfer.TransferValue(kMatrix4x4ElementNames[i], "float", &value[i], 4, 0);
    transfer.EndField();
}

inline void TransferGradient(TypeTreeBuilderTransfer& transfer, Gradient& gradient, const char* name, uint32_t metaFlags = 0)
{
    transfer.BeginField(name, "Gradient", &gradient, metaFlags);
    GradientTransfer::BuildTypeTree(gradient, transfer);
    transfer.EndField();
}

// Converting read: the gradient's stored fields, in either layout version.
inline void TransferGradient(ConvertingReadTransfer& transfer, Gradient& gradient, const char* name, uint32_t = 0)
{
    if (transfer.BeginField(name, "Gradient", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    TransferGradientConvertingRead(gradient, transfer);
    transfer.EndField();
}

inline void TransferVector2f(ConvertingReadTransfer& transfer, Vector2f& value, const char* name, uint32_t = 0)
{
    if (transfer.BeginField(name, "Vector2f", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer_detail::ReadStoredValue(transfer, "x", "float", value.x);
    transfer_detail::ReadStoredValue(transfer, "y", "float", value.y);
    transfer.EndField();
}

inline void TransferVector3f(ConvertingReadTransfer& transfer, Vector3f& value, const char* name, uint32_t = 0)
{
    if (transfer.BeginField(name, "Vector3f", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer_detail::ReadStoredValue(transfer, "x", "float", value.x);
    transfer_detail::ReadStoredValue(transfer, "y", "float", value.y);
    transfer_detail::ReadStoredValue(transfer, "z", "float", value.z);
    transfer.EndField();
}

inline void TransferVector4f(ConvertingReadTransfer& transfer, Vector4f& value, const char* name, uint32_t = 0)
{
    if (transfer.BeginField(name, "Vector4f", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer_detail::ReadStoredValue(transfer, "x", "float", value.x);
    transfer_detail::ReadStoredValue(transfer, "y", "float", value.y);
    transfer_detail::ReadStoredValue(transfer, "z", "float", value.z);
    transfer_detail::ReadStoredValue(transfer, "w", "float", value.w);
    transfer.EndField();
}

// A component the stored tree lacks keeps its value.
inline void TransferQuaternionf(ConvertingReadTransfer& transfer, Quaternionf& value, const char* name, uint32_t = 0)
{
    if (transfer.BeginField(name, "Quaternionf", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer_detail::ReadStoredValue(transfer, "x", "float", value.x);
    transfer_detail::ReadStoredValue(transfer, "y", "float", value.y);
    transfer_detail::ReadStoredValue(transfer, "z", "float", value.z);
    transfer_detail::ReadStoredValue(transfer, "w", "float", value.w);
    transfer.EndField();
}

inline void TransferMatrix4x4f(ConvertingReadTransfer& transfer, Matrix4x4f& value, const char* name, uint32_t = 0)
{
    if (transfer.BeginField(name, "Matrix4x4f", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    for (int i = 0; i < 16; ++i)
        transfer_detail::ReadStoredValue(transfer, kMatrix4x4ElementNames[i], "float", value[i]);
    transfer.EndField();
}

inline void TransferColorRGBA(ConvertingReadTransfer& transfer, ColorRGBAf& value, const char* name, uint32_t = 0)
{
    if (transfer.BeginField(name, "ColorRGBA", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer_detail::ReadStoredValue(transfer, "r", "float", value.r);
    transfer_detail::ReadStoredValue(transfer, "g", "float", value.g);
    transfer_detail::ReadStoredValue(transfer, "b", "float", value.b);
    transfer_detail::ReadStoredValue(transfer, "a", "float", value.a);
    transfer.EndField();
}

// Big-endian data keeps the colour's bytes in the order r, g, b, a, so the word, reversed as a
// 32-bit value when read, is reversed back. An absent "rgba" keeps the value as it is: reversing
// it would scramble the default colour.
inline void TransferColorRGBA32(ConvertingReadTransfer& transfer, ColorRGBA32& value, const char* name, uint32_t = 0)
{
    if (transfer.BeginField(name, "ColorRGBA", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    transfer.SetVersion(2);
    bool stored = false;
    transfer_detail::ReadStoredValue(transfer, "rgba", "unsigned int", value.rgba, &stored);
    if (stored && transfer.NeedsSwap())
        ConvertingReadTransfer::SwapValue(value.rgba);
    transfer.EndField();
}
