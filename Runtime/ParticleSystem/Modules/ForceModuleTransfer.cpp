/*
 * Moves the force module through one Transfer template for five transfer kinds. The three curves
 * pass through TransferForceCurve, which transfers a curve and then brings its derived state up to
 * date, and the two flags follow. The order of the calls is the layout of the plain streams.
 */
#include "Runtime/ParticleSystem/Modules/ForceModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace force_transfer_detail
{
// A curve child; afterwards the curve has the records its state uses and a current polynomial bit.
template<class TTransfer>
void TransferForceCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferModuleCurve(curve, name, transfer);
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        // A two-curve state passes both tests and gets both records; constant states get none.
        if (curve.minMaxState == kMinMaxStateCurve || curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateCurve(curve);
        if (curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateMinCurve(curve);
    }
    // Comes last, since the bit has to describe the curves as they stand after the transfer and
    // any creation above.
    MinMaxCurveRefreshPolynomialBit(curve);
}
}

template<class TTransfer>
void ForceModule::Transfer(TTransfer& transfer)
{
    using force_transfer_detail::TransferForceCurve;
    TransferEnabled(enabled, transfer);
    TransferForceCurve(x, "x", transfer);
    TransferForceCurve(y, "y", transfer);
    TransferForceCurve(z, "z", transfer);
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
    {
        TransferBoolConvertingRead(transfer, "inWorldSpace", inWorldSpace);
        TransferBoolConvertingRead(transfer, "randomizePerFrame", randomizePerFrame);
    }
    else
    {
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        // One Align closes both flags together; placing it between them would change the stream
        // layout.
        transfer.Align();
    }
}

// The kinds this template is built for; another kind needs a line here.
template void ForceModule::Transfer(TypeTreeBuilderTransfer&);
template void ForceModule::Transfer(ConvertingReadTransfer&);
template void ForceModule::Transfer(StreamReadTransfer&);
template void ForceModule::Transfer(StreamWriteTransfer&);
template void ForceModule::Transfer(ReferenceRemapTransfer&);
