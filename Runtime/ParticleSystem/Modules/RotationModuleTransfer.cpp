/*
 * Defines how the two rotation modules are stored, with one template body per module serving every
 * transfer kind. Both send the enabled flag, the three curves and the axes flag through the same
 * helpers, and the by-speed module adds its range at the end. The order of these calls is the
 * stored layout for the binary kinds, so moving one changes the data format.
 */
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace rotation_transfer_detail
{
// The range node is shown as a min-max pair in editors.
constexpr uint32_t kRotationRangeMetaFlags = 0x200000u;

// A curve child; afterwards the curve has the records its state uses and a current polynomial bit.
template<class TTransfer>
void TransferRotationCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferModuleCurve(curve, name, transfer);
    // Two Curves passes both tests and gets the main and the min record, Curve gets only the main
    // one, and the constant states get none.
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        if (curve.minMaxState == kMinMaxStateCurve || curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateCurve(curve);
        if (curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateMinCurve(curve);
    }
    // This runs for every transfer kind, after any records have been created, because the bit has
    // to describe the curve as it finally stands.
    MinMaxCurveRefreshPolynomialBit(curve);
}

template<class TTransfer>
void TransferRotationAxesFlag(bool& separateAxes, TTransfer& transfer)
{
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        TransferBoolConvertingRead(transfer, "separateAxes", separateAxes);
    else
    {
        transfer.Transfer(separateAxes, "separateAxes");
        transfer.Align();
    }
}

template<class TTransfer>
void TransferRotationCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, TTransfer& transfer)
{
    TransferRotationCurve(x, "x", transfer);
    TransferRotationCurve(y, "y", transfer);
    // The z curve keeps the stored name "curve"; renaming it to match the member would stop a
    // lookup by name from finding existing data.
    TransferRotationCurve(z, "curve", transfer);
}
}

template<class TTransfer>
void RotationModule::Transfer(TTransfer& transfer)
{
    using namespace rotation_transfer_detail;
    TransferEnabled(enabled, transfer);
    TransferRotationCurves(x, y, z, transfer);
    TransferRotationAxesFlag(separateAxes, transfer);
}

template<class TTransfer>
void RotationBySpeedModule::Transfer(TTransfer& transfer)
{
    using namespace rotation_transfer_detail;
    TransferEnabled(enabled, transfer);
    TransferRotationCurves(x, y, z, transfer);
    TransferRotationAxesFlag(separateAxes, transfer);
    // Two floats hold no object references, so the remap has nothing to visit here.
    if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
        TransferVector2f(transfer, range, "range", kRotationRangeMetaFlags);
    // Each end is limited on its own and their order is not checked: (-2, 5) becomes (0, 5).
    range.x = range.x <= 0.0f ? 0.0f : range.x;
    range.y = range.y <= 0.0f ? 0.0f : range.y;
}

// The template bodies are visible only in this source file, so each transfer kind used elsewhere
// needs its instantiation here or the program fails to link.
template void RotationModule::Transfer(TypeTreeBuilderTransfer&);
template void RotationModule::Transfer(ConvertingReadTransfer&);
template void RotationModule::Transfer(StreamReadTransfer&);
template void RotationModule::Transfer(StreamWriteTransfer&);
template void RotationModule::Transfer(ReferenceRemapTransfer&);
template void RotationBySpeedModule::Transfer(TypeTreeBuilderTransfer&);
template void RotationBySpeedModule::Transfer(ConvertingReadTransfer&);
template void RotationBySpeedModule::Transfer(StreamReadTransfer&);
template void RotationBySpeedModule::Transfer(StreamWriteTransfer&);
template void RotationBySpeedModule::Transfer(ReferenceRemapTransfer&);
