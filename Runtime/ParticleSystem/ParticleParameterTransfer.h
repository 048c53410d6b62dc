#pragma once
// Stored form (layout version 2) of the particle parameter types in the five transfer kinds.
//   MinMaxCurve:    "minMaxState" (UInt16, then align to 4), "scalar", "minScalar" (float),
//                   "maxCurve", "minCurve" (AnimationCurve)
//   MinMaxGradient: "minMaxState" (UInt16, then align to 4), "minColor", "maxColor" (ColorRGBA),
//                   "maxGradient", "minGradient" (Gradient)
// Curves and gradients the state does not use are written as defaults, and read and dropped.
// The Transfer*Field forms open and close the named child node ("MinMaxCurve" /
// "MinMaxGradient") where the kind has nodes; the plain forms work inside it.
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/MinMaxGradient.h"

class ConvertingReadTransfer;
class ReferenceRemapTransfer;
class StreamReadTransfer;
class StreamWriteTransfer;
class TypeTreeBuilderTransfer;

void TransferMinMaxCurve(MinMaxCurve& curve, TypeTreeBuilderTransfer& transfer);
void TransferMinMaxCurve(MinMaxCurve& curve, ConvertingReadTransfer& transfer);
// False when the stream is damaged or ends early.
bool TransferMinMaxCurve(MinMaxCurve& curve, StreamReadTransfer& transfer);
void TransferMinMaxCurve(MinMaxCurve& curve, StreamWriteTransfer& transfer);
void TransferMinMaxCurve(MinMaxCurve& curve, ReferenceRemapTransfer& transfer);

void TransferMinMaxGradient(MinMaxGradient& gradient, TypeTreeBuilderTransfer& transfer);
void TransferMinMaxGradient(MinMaxGradient& gradient, ConvertingReadTransfer& transfer);
bool TransferMinMaxGradient(MinMaxGradient& gradient, StreamReadTransfer& transfer);
void TransferMinMaxGradient(MinMaxGradient& gradient, StreamWriteTransfer& transfer);
void TransferMinMaxGradient(MinMaxGradient& gradient, ReferenceRemapTransfer& transfer);

void TransferMinMaxCurveField(MinMaxCurve& curve, const char* name, TypeTreeBuilderTransfer& transfer);
void TransferMinMaxCurveField(MinMaxCurve& curve, const char* name, ConvertingReadTransfer& transfer);
void TransferMinMaxGradientField(MinMaxGradient& gradient, const char* name, TypeTreeBuilderTransfer& transfer);
void TransferMinMaxGradientField(MinMaxGradient& gradient, const char* name, ConvertingReadTransfer& transfer);
template<class TTransfer>
auto TransferMinMaxCurveField(MinMaxCurve& curve, const char*, TTransfer& transfer)
{
    return TransferMinMaxCurve(curve, transfer);
}
template<class TTransfer>
auto TransferMinMaxGradientField(MinMaxGradient& gradient, const char*, TTransfer& transfer)
{
    return TransferMinMaxGradient(gradient, transfer);
}
