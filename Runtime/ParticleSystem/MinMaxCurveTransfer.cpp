/*
 * Carries a MinMaxCurve through five kinds of transfer: type tree building, converting read, raw
 * stream read, raw stream write and reference remap. The stored order is state, padding, scalar,
 * minScalar, max curve, min curve, and the raw read and write must follow the order the type tree
 * describes. Both curves are present in the stream whatever the state, so a reader consumes them
 * even when the state has no use for them. The state must be known before the curves, because it
 * decides whether a curve lands in an owned record or in a scratch object.
 */
#include "Runtime/Serialize/CoreTypes/AnimationCurveTransfer.h"
#include "Runtime/ParticleSystem/ParticleParameterTransfer.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr int kMinMaxCurveVersion = 2;

bool CurveUsesMax(uint16_t state)
{
    return state == kMinMaxStateCurve || state == kMinMaxStateTwoCurves;
}

bool CurveUsesMin(uint16_t state)
{
    return state == kMinMaxStateTwoCurves;
}

// The curve a read fills: the record when the state uses it, else a scratch curve to drop.
AnimationCurve& CurveReadTarget(MinMaxCurve& curve, bool max, AnimationCurve& scratch)
{
    // The choice rests on curve.minMaxState, so callers store the new state first. A record is
    // created here only when the state uses it, and a record left from an earlier state stays
    // untouched.
    const bool used = max ? CurveUsesMax(curve.minMaxState) : CurveUsesMin(curve.minMaxState);
    MinMaxCurveRecord* record = !used ? nullptr : max ? MinMaxCurveGetOrCreateCurve(curve) : MinMaxCurveGetOrCreateMinCurve(curve);
    return record != nullptr ? record->curve : scratch;
}

void ReadStoredCurve(ConvertingReadTransfer& transfer, const char* name, AnimationCurve& target)
{
    transfer_detail::ReadStoredField(transfer, name, "AnimationCurve", [&] { TransferAnimationCurveConvertingRead(target, transfer); });
}

// A curve without keys gives 0, so an absent curve in old data turns into the constant 0.
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}
}

void TransferMinMaxCurve(MinMaxCurve& curve, TypeTreeBuilderTransfer& transfer)
{
    transfer.SetVersion(kMinMaxCurveVersion);
    transfer.TransferValue("minMaxState", "UInt16", &curve.minMaxState, 2, 0);
    transfer.Align();
    transfer.TransferValue("scalar", "float", &curve.scalar, 4, 0);
    transfer.TransferValue("minScalar", "float", &curve.minScalar, 4, 0);
    // The tree describes only the shape of the data, so an empty curve stands in for both records
    // and they need not exist.
    const AnimationCurve empty;
    for (const char* name : {"maxCurve", "minCurve"})
    {
        transfer.BeginField(name, "AnimationCurve", nullptr, 0);
        TransferAnimationCurveTypeTree(empty, transfer);
        transfer.EndField();
    }
}

void TransferMinMaxCurve(MinMaxCurve& curve, ConvertingReadTransfer& transfer)
{
    transfer.SetVersion(kMinMaxCurveVersion);
    transfer_detail::ReadStoredValue(transfer, "minMaxState", "UInt16", curve.minMaxState);
    transfer_detail::ReadStoredValue(transfer, "scalar", "float", curve.scalar);
    transfer_detail::ReadStoredValue(transfer, "minScalar", "float", curve.minScalar);
    if (transfer.StoredVersionAtMost(1) && curve.minMaxState == kMinMaxStateTwoConstants)
    {
        // Old data kept the two constants as the first keys of two curves scaled by scalar.
        AnimationCurve minCurve, maxCurve;
        // Both constants are products with the stored scalar, so minScalar must be computed before
        // scalar itself is overwritten. With scalar 4 and first keys 0.25 and 0.5, minScalar
        // becomes 1 and scalar becomes 2.
        ReadStoredCurve(transfer, "minCurve", minCurve);
        curve.minScalar = FirstKeyValue(minCurve) * curve.scalar;
        ReadStoredCurve(transfer, "maxCurve", maxCurve);
        curve.scalar = FirstKeyValue(maxCurve) * curve.scalar;
    }
    AnimationCurve scratch;
    // In the constant states both curves go to scratch, so reading them creates no records.
    ReadStoredCurve(transfer, "maxCurve", CurveReadTarget(curve, true, scratch));
    // A second scratch curve keeps keys read for the max curve out of the min read.
    AnimationCurve minScratch;
    ReadStoredCurve(transfer, "minCurve", CurveReadTarget(curve, false, minScratch));
    MinMaxCurveRefreshPolynomialBit(curve);
}

bool TransferMinMaxCurve(MinMaxCurve& curve, StreamReadTransfer& transfer)
{
    // The fixed fields go to locals first, so a stream that ends among them leaves the curve as it
    // was.
    uint16_t state = 0;
    float scalar = 0.0f, minScalar = 0.0f;
    if (!transfer.ReadBytes(&state, sizeof(state)))
        return false;
    transfer.Align();
    if (!transfer.ReadBytes(&scalar, sizeof(scalar)) || !transfer.ReadBytes(&minScalar, sizeof(minScalar)))
        return false;
    curve.minMaxState = state;
    curve.scalar = scalar;
    curve.minScalar = minScalar;
    AnimationCurve scratch, minScratch;
    // An unused curve is still read, to move the stream past its bytes to whatever follows.
    bool ok = TransferAnimationCurveBinaryRead(CurveReadTarget(curve, true, scratch), transfer);
    // After a failed max read the min target is not even evaluated, so no min record is created.
    ok = ok && TransferAnimationCurveBinaryRead(CurveReadTarget(curve, false, minScratch), transfer);
    // Runs on failure too, because the state and scalars have already been replaced.
    MinMaxCurveRefreshPolynomialBit(curve);
    return ok;
}

void TransferMinMaxCurve(MinMaxCurve& curve, StreamWriteTransfer& transfer)
{
    transfer.WriteBytes(&curve.minMaxState, sizeof(curve.minMaxState));
    transfer.Align();
    transfer.WriteBytes(&curve.scalar, sizeof(curve.scalar));
    transfer.WriteBytes(&curve.minScalar, sizeof(curve.minScalar));
    const AnimationCurve empty;
    // A state that wants a curve but has no record writes an empty one, and a record the state
    // does not use is not written at all.
    const bool max = CurveUsesMax(curve.minMaxState) && curve.maxCurve != nullptr;
    const bool min = CurveUsesMin(curve.minMaxState) && curve.minCurve != nullptr;
    TransferAnimationCurveBinaryWrite(max ? curve.maxCurve->curve : empty, transfer);
    TransferAnimationCurveBinaryWrite(min ? curve.minCurve->curve : empty, transfer);
}

// Nothing is remapped here; the pass only makes sure that the records the state uses exist.
void TransferMinMaxCurve(MinMaxCurve& curve, ReferenceRemapTransfer&)
{
    if (CurveUsesMax(curve.minMaxState))
        MinMaxCurveGetOrCreateCurve(curve);
    if (CurveUsesMin(curve.minMaxState))
        MinMaxCurveGetOrCreateMinCurve(curve);
}

void TransferMinMaxCurveField(MinMaxCurve& curve, const char* name, TypeTreeBuilderTransfer& transfer)
{
    transfer.BeginField(name, "MinMaxCurve", &curve, 0);
    TransferMinMaxCurve(curve, transfer);
    transfer.EndField();
}

void TransferMinMaxCurveField(MinMaxCurve& curve, const char* name, ConvertingReadTransfer& transfer)
{
    transfer_detail::ReadStoredField(transfer, name, "MinMaxCurve", [&] { TransferMinMaxCurve(curve, transfer); });
}
