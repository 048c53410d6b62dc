/*
 * Stores and loads both size modules, with shared helpers for the curves, the axis switch and the
 * speed range. Each helper leaves its field ready for use after a read, with the polynomial bit
 * refreshed and negative range ends raised to 0.
 */
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace size_transfer_detail
{
// The range node is shown as a min-max pair in editors.
constexpr uint32_t kRangeMetaFlags = 0x200000u;

// A curve child; afterwards the curve has the records its state uses and a current polynomial bit.
template<class TTransfer>
void TransferSizeCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferModuleCurve(curve, name, transfer);
    // The remap pass creates the curve records the state calls for, a second one only for two
    // curves.
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        if (curve.minMaxState == kMinMaxStateCurve || curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateCurve(curve);
        if (curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateMinCurve(curve);
    }
    MinMaxCurveRefreshPolynomialBit(curve);
}

template<class TTransfer>
void TransferSeparateAxes(bool& separateAxes, TTransfer& transfer)
{
    // The other transfers pad after the single flag; the converting read takes it through its own
    // helper without that step.
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        TransferBoolConvertingRead(transfer, "separateAxes", separateAxes);
    else
    {
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
}

template<class TTransfer>
void TransferSpeedRange(Vector2f& range, TTransfer& transfer)
{
    // Two floats hold no object references, so the remap pass leaves them out.
    if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
        TransferVector2f(transfer, range, "range", kRangeMetaFlags);
    // Each end is limited separately and the order is not enforced: (-3, 5) becomes (0, 5), while
    // (6, 2) stays reversed, which RangeToScaleOffset accepts.
    range.x = range.x <= 0.0f ? 0.0f : range.x;
    range.y = range.y <= 0.0f ? 0.0f : range.y;
}
}

template<class TTransfer>
void SizeModule::Transfer(TTransfer& transfer)
{
    using namespace size_transfer_detail;
    TransferEnabled(enabled, transfer);
    // The x curve is stored under "curve"; changing this string would change the stored layout.
    TransferSizeCurve(x, "curve", transfer);
    TransferSizeCurve(y, "y", transfer);
    TransferSizeCurve(z, "z", transfer);
    TransferSeparateAxes(separateAxes, transfer);
}

template<class TTransfer>
void SizeBySpeedModule::Transfer(TTransfer& transfer)
{
    using namespace size_transfer_detail;
    TransferEnabled(enabled, transfer);
    TransferSizeCurve(x, "curve", transfer);
    TransferSizeCurve(y, "y", transfer);
    TransferSizeCurve(z, "z", transfer);
    // Sits between the curves and the flag in the stored layout, so it must keep this place.
    TransferSpeedRange(range, transfer);
    TransferSeparateAxes(separateAxes, transfer);
}

// Both Transfer bodies are visible only here, so each transfer kind has to be instantiated for
// each module.
template void SizeModule::Transfer(TypeTreeBuilderTransfer&);
template void SizeModule::Transfer(ConvertingReadTransfer&);
template void SizeModule::Transfer(StreamReadTransfer&);
template void SizeModule::Transfer(StreamWriteTransfer&);
template void SizeModule::Transfer(ReferenceRemapTransfer&);
template void SizeBySpeedModule::Transfer(TypeTreeBuilderTransfer&);
template void SizeBySpeedModule::Transfer(ConvertingReadTransfer&);
template void SizeBySpeedModule::Transfer(StreamReadTransfer&);
template void SizeBySpeedModule::Transfer(StreamWriteTransfer&);
template void SizeBySpeedModule::Transfer(ReferenceRemapTransfer&);
