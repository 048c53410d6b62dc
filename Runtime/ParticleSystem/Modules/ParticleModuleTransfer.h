#pragma once
// What every module's stored form shares: the "enabled" byte first, curve and colour children,
// and the clamps applied to the in-memory value right after a field in every transfer kind (a
// write stores the value held before the clamp).
#include <cstdint>
#include <limits>
#include <type_traits>

#include "Runtime/ParticleSystem/ParticleParameterTransfer.h"

class ConvertingReadTransfer;
class ReferenceRemapTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuilderTransfer;

// A stored "bool" is one byte at its place; another stored type goes through the transfer's
// converter; an absent field leaves the destination as it was.
void TransferBoolConvertingRead(ConvertingReadTransfer& transfer, const char* name, bool& destination);

// "enabled", "bool", one byte, meta flags 0. Type tree, binary read and write align to 4 after the
// byte; the converting read does not; the reference remap has nothing to do.
void TransferEnabled(bool& enabled, TypeTreeBuilderTransfer& transfer);
void TransferEnabled(bool& enabled, ConvertingReadTransfer& transfer);
void TransferEnabled(bool& enabled, StreamReadTransfer& transfer);
void TransferEnabled(bool& enabled, StreamWriteTransfer& transfer);
void TransferEnabled(bool& enabled, ReferenceRemapTransfer& transfer);
// The name module transfers written before TransferEnabled use.
template<class TTransfer>
void TransferModuleEnabled(bool& enabled, TTransfer& transfer)
{
    TransferEnabled(enabled, transfer);
}

// A "MinMaxCurve" / "MinMaxGradient" child; a damaged binary one marks the read failed.
void TransferModuleCurve(MinMaxCurve& curve, const char* name, StreamReadTransfer& transfer);
void TransferModuleGradient(MinMaxGradient& gradient, const char* name, StreamReadTransfer& transfer);
template<class TTransfer>
void TransferModuleCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferMinMaxCurveField(curve, name, transfer);
}
template<class TTransfer>
void TransferModuleGradient(MinMaxGradient& gradient, const char* name, TTransfer& transfer)
{
    TransferMinMaxGradientField(gradient, name, transfer);
}

// Both scalars brought into [low, high], the polynomial form rebuilt after the first; a NaN
// becomes low.
void ClampCurveScalars(MinMaxCurve& curve, float low, float high);
// Scalars at least 0.
void ClampNonNegativeCurve(MinMaxCurve& curve);
// Into [low, high]; a NaN becomes low.
float ClampStoredFloat(float value, float low, float high);

template<class TTransfer>
constexpr bool kIsConvertingRead = std::is_same_v<TTransfer, ConvertingReadTransfer>;

// Clamped fields several modules share. Each clamps the in-memory value right after the field in
// every kind, so a binary write stores the value held before the clamp.
// A "MinMaxCurve" child whose scalars end at least 0 (the polynomial form rebuilt).
template<class TTransfer>
void TransferNonNegativeCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferModuleCurve(curve, name, transfer);
    ClampNonNegativeCurve(curve);
}
// A "float" within [0, 1].
template<class TTransfer>
void TransferUnitFloat(float& value, const char* name, TTransfer& transfer)
{
    transfer.Transfer(value, name);
    value = ClampStoredFloat(value, 0.0f, 1.0f);
}
// An "int" of at least 0.
template<class TTransfer>
void WriteNonNegativeInt(int32_t& value, const char* name, TTransfer& transfer)
{
    transfer.Transfer(value, name);
    value = value < 0 ? 0 : value;
}
// A "float" of at least 0.0001 (a NaN becomes 0.0001).
template<class TTransfer>
void WriteMinIntervalFloat(float& value, const char* name, TTransfer& transfer)
{
    transfer.Transfer(value, name);
    value = ClampStoredFloat(value, 0.0001f, std::numeric_limits<float>::infinity());
}
// A "float" of at least 0 (a NaN becomes 0).
template<class TTransfer>
void WriteNonNegativeFloat(float& value, const char* name, TTransfer& transfer)
{
    transfer.Transfer(value, name);
    value = ClampStoredFloat(value, 0.0f, std::numeric_limits<float>::infinity());
}
