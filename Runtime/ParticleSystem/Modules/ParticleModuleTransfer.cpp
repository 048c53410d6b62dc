/*
 * Moves a module's enabled flag through whichever transfer is running, and reads curves and
 * gradients from the binary stream. Overload resolution on the transfer type picks the behaviour,
 * so module code calls the same names for every kind. The clamp helpers build on one another: the
 * non-negative form calls the two-scalar form, which calls the single float one.
 */
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"

#include <algorithm>
#include <limits>

#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

void TransferEnabled(bool& enabled, TypeTreeBuilderTransfer& transfer)
{
    transfer.TransferValue("enabled", "bool", &enabled, 1, 0);
    transfer.Align();
}

void TransferBoolConvertingRead(ConvertingReadTransfer& transfer, const char* name, bool& destination)
{
    transfer.TransferValue(destination, name, "bool");
}

void TransferEnabled(bool& enabled, ConvertingReadTransfer& transfer)
{
    TransferBoolConvertingRead(transfer, "enabled", enabled);
}

void TransferEnabled(bool& enabled, StreamReadTransfer& transfer)
{
    transfer.Transfer(enabled, "enabled");
    transfer.Align();
}

void TransferEnabled(bool& enabled, StreamWriteTransfer& transfer)
{
    transfer.Transfer(enabled, "enabled");
    transfer.Align();
}

void TransferEnabled(bool&, ReferenceRemapTransfer&)
{
}

// As a non-template overload it wins over the header's template for StreamReadTransfer, which is
// how a failed curve read gets to mark the transfer.
void TransferModuleCurve(MinMaxCurve& curve, const char*, StreamReadTransfer& transfer)
{
    if (!TransferMinMaxCurve(curve, transfer))
        transfer.MarkFailed();
}

void TransferModuleGradient(MinMaxGradient& gradient, const char*, StreamReadTransfer& transfer)
{
    if (!TransferMinMaxGradient(gradient, transfer))
        transfer.MarkFailed();
}

float ClampStoredFloat(float value, float low, float high)
{
    // A NaN fails the comparison and so takes the low branch; within [0, 1], 1.5 gives 1 and -2
    // gives 0.
    return value >= low ? std::min(value, high) : low;
}

void ClampCurveScalars(MinMaxCurve& curve, float low, float high)
{
    curve.scalar = ClampStoredFloat(curve.scalar, low, high);
    MinMaxCurveRefreshPolynomialBit(curve);
    curve.minScalar = ClampStoredFloat(curve.minScalar, low, high);
}

void ClampNonNegativeCurve(MinMaxCurve& curve)
{
    ClampCurveScalars(curve, 0.0f, std::numeric_limits<float>::infinity());
}
