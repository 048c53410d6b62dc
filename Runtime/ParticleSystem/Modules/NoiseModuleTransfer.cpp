/*
 * Serializes the noise module's settings in one order for all transfer kinds, so the call order is
 * the stored layout. Helpers pair each transfer with the step that must follow it: curves are
 * bounded or have their polynomial bit refreshed, flags are padded, and numbers are clamped. The
 * scroll offset is run-time state and takes no part.
 */
#include "Runtime/ParticleSystem/Modules/NoiseModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace noise_transfer_detail
{
// Bounds the scalars of strength, scroll speed and remap curves on both sides, and serves as the
// upper limit of the frequency.
constexpr float kNoiseValueLimit = 100000.0f;

template<class TTransfer>
void TransferNoiseCurveChild(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferModuleCurve(curve, name, transfer);
    if constexpr (std::is_same_v<TTransfer, ReferenceRemapTransfer>)
    {
        // A remap pass makes sure the curve objects exist for the states that evaluate keys: one
        // for a single curve, and a second, the minimum, for two curves. Constant states get none.
        if (curve.minMaxState == kMinMaxStateCurve || curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateCurve(curve);
        if (curve.minMaxState == kMinMaxStateTwoCurves)
            MinMaxCurveGetOrCreateMinCurve(curve);
    }
}

// Scalars within ±100000, the polynomial form rebuilt.
template<class TTransfer>
void TransferBoundedNoiseCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferNoiseCurveChild(curve, name, transfer);
    ClampCurveScalars(curve, -kNoiseValueLimit, kNoiseValueLimit);
}

template<class TTransfer>
void TransferFreeNoiseCurve(MinMaxCurve& curve, const char* name, TTransfer& transfer)
{
    TransferNoiseCurveChild(curve, name, transfer);
    // This path has no scalar clamp to rebuild the polynomial form, so the refresh is called
    // directly.
    MinMaxCurveRefreshPolynomialBit(curve);
}

template<class TTransfer>
void TransferNoiseFlag(bool& flag, const char* name, TTransfer& transfer)
{
    if constexpr (std::is_same_v<TTransfer, ConvertingReadTransfer>)
        TransferBoolConvertingRead(transfer, name, flag);
    else
    {
        transfer.Transfer(flag, name);
        // Each flag is followed by padding, unlike the lights module's packed flags; dropping this
        // call would shift every later field in a stream.
        transfer.Align();
    }
}

template<class TTransfer>
void TransferClampedNoiseFloat(float& value, const char* name, float low, float high, TTransfer& transfer)
{
    transfer.Transfer(value, name);
    // The clamp follows the transfer, so a write stores the value held before and only then bounds
    // the member.
    value = ClampStoredFloat(value, low, high);
}
}

template<class TTransfer>
void NoiseModule::Transfer(TTransfer& transfer)
{
    using namespace noise_transfer_detail;
    TransferEnabled(enabled, transfer);
    TransferBoundedNoiseCurve(strength, "strength", transfer);
    TransferBoundedNoiseCurve(strengthY, "strengthY", transfer);
    TransferBoundedNoiseCurve(strengthZ, "strengthZ", transfer);
    TransferNoiseFlag(separateAxes, "separateAxes", transfer);
    // The lower limit keeps the frequency above zero, since damping divides the strength by it; a
    // stored 0 becomes 0.0001.
    TransferClampedNoiseFloat(frequency, "frequency", 0.0001f, kNoiseValueLimit, transfer);
    TransferNoiseFlag(damping, "damping", transfer);
    transfer.Transfer(octaves, "octaves");
    // A stored 0 or −3 becomes 1 and 7 becomes 4, so at least one octave is always sampled.
    octaves = octaves <= 0 ? 1 : (octaves > 4 ? 4 : octaves);
    TransferClampedNoiseFloat(octaveMultiplier, "octaveMultiplier", 0.0f, 1.0f, transfer);
    TransferClampedNoiseFloat(octaveScale, "octaveScale", 1.0f, 4.0f, transfer);
    transfer.Transfer(quality, "quality");
    // Keeps the value within the three dimensions NoiseModuleUpdate accepts; otherwise each update
    // would post an error and skip the noise.
    quality = quality < 0 ? 0 : (quality > 2 ? 2 : quality);
    TransferBoundedNoiseCurve(scrollSpeed, "scrollSpeed", transfer);
    TransferBoundedNoiseCurve(remap, "remap", transfer);
    TransferBoundedNoiseCurve(remapY, "remapY", transfer);
    TransferBoundedNoiseCurve(remapZ, "remapZ", transfer);
    TransferNoiseFlag(remapEnabled, "remapEnabled", transfer);
    // The three amounts keep whatever scalars are stored, with no ±100000 bound.
    TransferFreeNoiseCurve(positionAmount, "positionAmount", transfer);
    TransferFreeNoiseCurve(rotationAmount, "rotationAmount", transfer);
    TransferFreeNoiseCurve(sizeAmount, "sizeAmount", transfer);
}

// Only these transfer kinds are instantiated, and the template's body is not in the header, so
// another kind needs a line here to link.
template void NoiseModule::Transfer(TypeTreeBuilderTransfer&);
template void NoiseModule::Transfer(ConvertingReadTransfer&);
template void NoiseModule::Transfer(StreamReadTransfer&);
template void NoiseModule::Transfer(StreamWriteTransfer&);
template void NoiseModule::Transfer(ReferenceRemapTransfer&);
