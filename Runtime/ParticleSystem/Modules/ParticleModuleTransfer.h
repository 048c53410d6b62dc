#pragma once
// What every module's stored form shares: the "enabled" byte first, curve and colour children,
// and the clamps applied to the in-memory value right after a field in every transfer kind (a
// write stores the value held before the clamp).
#include <type_traits>

#include "Runtime/ParticleSystem/ParticleParameterTransfer.h"

class ConvertingReadTransfer;
class ReferenceRemapTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuilderTransfer;

// Type tree, binary read and write align to 4 after the byte; the converting read does not.
void TransferModuleEnabled(bool& enabled, TypeTreeBuilderTransfer& transfer);
void TransferModuleEnabled(bool& enabled, ConvertingReadTransfer& transfer);
void TransferModuleEnabled(bool& enabled, StreamReadTransfer& transfer);
void TransferModuleEnabled(bool& enabled, StreamWriteTransfer& transfer);
void TransferModuleEnabled(bool& enabled, ReferenceRemapTransfer& transfer);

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
