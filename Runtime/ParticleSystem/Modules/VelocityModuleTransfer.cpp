/*
 * Serializes the velocity module through one template that reading, writing, type tree building
 * and reference remapping share. The order of the calls is the order of the fields: the enabled
 * flag, eleven curves, then the space flag. Each curve goes through a helper that also brings its
 * derived state up to date.
 */
#include "Runtime/ParticleSystem/Modules/VelocityModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace velocity_transfer_detail
{
// A curve child; afterwards the curve has the records its state uses and a current polynomial bit.
template<class TTransfer>
void TransferVelocityCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferModuleCurve(curve, name, transfer);
    // Only the remap pass creates records here. A single curve needs the max record, two curves
    // need the min record as well, and the constant states get none.
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        if (curve.minMaxState == kMinMaxStateCurve || curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateCurve(curve);
        if (curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateMinCurve(curve);
    }
    // Comes last, so the bit is computed from the state and records the curve ends up with.
    MinMaxCurveRefreshPolynomialBit(curve);
}
}

template<class TTransfer>
void VelocityModule::Transfer(TTransfer& transfer)
{
    using velocity_transfer_detail::TransferVelocityCurve;
    TransferEnabled(enabled, transfer);
    TransferVelocityCurve(x, "x", transfer);
    TransferVelocityCurve(y, "y", transfer);
    TransferVelocityCurve(z, "z", transfer);
    TransferVelocityCurve(orbitalX, "orbitalX", transfer);
    TransferVelocityCurve(orbitalY, "orbitalY", transfer);
    TransferVelocityCurve(orbitalZ, "orbitalZ", transfer);
    TransferVelocityCurve(orbitalOffsetX, "orbitalOffsetX", transfer);
    TransferVelocityCurve(orbitalOffsetY, "orbitalOffsetY", transfer);
    TransferVelocityCurve(orbitalOffsetZ, "orbitalOffsetZ", transfer);
    TransferVelocityCurve(radial, "radial", transfer);
    TransferVelocityCurve(speedModifier, "speedModifier", transfer);
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        TransferBoolConvertingRead(transfer, "inWorldSpace", inWorldSpace);
    else
    {
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        // Pads after the bool so that whatever follows the module starts aligned; dropping it
        // would shift the stream layout.
        transfer.Align();
    }
}

// The template body is visible only in this source file, so each transfer type used elsewhere
// needs its own instantiation here or linking fails.
template void VelocityModule::Transfer(TypeTreeBuilderTransfer&);
template void VelocityModule::Transfer(ConvertingReadTransfer&);
template void VelocityModule::Transfer(StreamReadTransfer&);
template void VelocityModule::Transfer(StreamWriteTransfer&);
template void VelocityModule::Transfer(ReferenceRemapTransfer&);
