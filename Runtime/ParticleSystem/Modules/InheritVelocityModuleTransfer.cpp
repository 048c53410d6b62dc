/*
 * Moves the inherit-velocity module through one Transfer template for five transfer kinds, and
 * brings the mode and the curve scalars into range after they are transferred.
 */
#include "Runtime/ParticleSystem/Modules/InheritVelocityModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace inherit_transfer_detail
{
constexpr float kInheritMultiplierLimit = 100000.0f;
}

template<class TTransfer>
void InheritVelocityModule::Transfer(TTransfer& transfer)
{
    using namespace inherit_transfer_detail;
    TransferEnabled(enabled, transfer);
    transfer.Transfer(mode, "m_Mode");
    // A mode read as 7 becomes Current and one read as -2 becomes Initial, so later code meets
    // just the two known modes.
    mode = mode < kInheritVelocityInitial ? kInheritVelocityInitial : (mode > kInheritVelocityCurrent ? kInheritVelocityCurrent : mode);
    TransferModuleCurve(m_Curve, "m_Curve", transfer);
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        // A remap pass makes sure the records that the state uses exist: one for a single curve,
        // both for two curves.
        if (m_Curve.minMaxState == kMinMaxStateCurve || m_Curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateCurve(m_Curve);
        if (m_Curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateMinCurve(m_Curve);
    }
    // Runs after the transfer, so a scalar read as 250000 ends as 100000.
    ClampCurveScalars(m_Curve, -kInheritMultiplierLimit, kInheritMultiplierLimit);
}

// Each transfer kind in use needs its instantiation here, as the template body is local to this
// source file.
template void InheritVelocityModule::Transfer(TypeTreeBuilderTransfer&);
template void InheritVelocityModule::Transfer(ConvertingReadTransfer&);
template void InheritVelocityModule::Transfer(StreamReadTransfer&);
template void InheritVelocityModule::Transfer(StreamWriteTransfer&);
template void InheritVelocityModule::Transfer(ReferenceRemapTransfer&);
