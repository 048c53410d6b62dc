/*
 * Serializes the limit-velocity settings with one template body shared by all five transfer kinds.
 * The order of the calls in Transfer is the stored order, so moving one changes the raw stream
 * layout. The range limits are applied after each value in whichever direction the transfer runs,
 * so writing a module also corrects the values it holds in memory.
 */
#include "Runtime/ParticleSystem/Modules/ClampVelocityModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace clamp_transfer_detail
{
constexpr float kDragLimit = 100000.0f;

// A curve child; afterwards the curve has the records its state uses and a current polynomial bit.
template<class TTransfer>
void TransferLimitCurveChild(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferModuleCurve(curve, name, transfer);
    // Only the remap pass creates records here, by the same state rules that the curve's own
    // transfer uses.
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        if (curve.minMaxState == kMinMaxStateCurve || curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateCurve(curve);
        if (curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateMinCurve(curve);
    }
}

// A limit: scalars at or below 0 become 0 (a NaN stays what it was read as).
template<class TTransfer>
void TransferSpeedLimit(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferLimitCurveChild(curve, name, transfer);
    // A scalar of -2 becomes 0, so the limit asks for a standstill and is never negative.
    if (curve.scalar <= 0.0f)
        curve.scalar = 0.0f;
    MinMaxCurveRefreshPolynomialBit(curve);
    if (curve.minScalar <= 0.0f)
        curve.minScalar = 0.0f;
}

template<class TTransfer>
void TransferLimitFlag(bool& flag, const char* name, TTransfer& transfer)
{
    // The converting read goes through a helper that looks the flag up by name; the other
    // transfers take it directly.
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        TransferBoolConvertingRead(transfer, name, flag);
    else
        transfer.Transfer(flag, name);
}
}

template<class TTransfer>
void ClampVelocityModule::Transfer(TTransfer& transfer)
{
    using namespace clamp_transfer_detail;
    TransferEnabled(enabled, transfer);
    TransferSpeedLimit(x, "x", transfer);
    TransferSpeedLimit(y, "y", transfer);
    TransferSpeedLimit(z, "z", transfer);
    TransferSpeedLimit(magnitude, "magnitude", transfer);
    TransferLimitFlag(separateAxis, "separateAxis", transfer);
    TransferLimitFlag(inWorldSpace, "inWorldSpace", transfer);
    TransferLimitFlag(multiplyDragByParticleSize, "multiplyDragByParticleSize", transfer);
    TransferLimitFlag(multiplyDragByParticleVelocity, "multiplyDragByParticleVelocity", transfer);
    // Pads after the run of four flags, so that the dampen float starts aligned.
    transfer.Align();
    TransferUnitFloat(dampen, "dampen", transfer);
    TransferLimitCurveChild(drag, "drag", transfer);
    ClampCurveScalars(drag, 0.0f, kDragLimit);
}

// The template body is visible only in this source file, so a transfer type not instantiated here
// would fail to link.
template void ClampVelocityModule::Transfer(TypeTreeBuilderTransfer&);
template void ClampVelocityModule::Transfer(ConvertingReadTransfer&);
template void ClampVelocityModule::Transfer(StreamReadTransfer&);
template void ClampVelocityModule::Transfer(StreamWriteTransfer&);
template void ClampVelocityModule::Transfer(ReferenceRemapTransfer&);
