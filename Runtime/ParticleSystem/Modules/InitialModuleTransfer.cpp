/*
 * Moves the module's settings through whichever transfer it is given, so one body serves reading,
 * writing, describing the layout and remapping references. The order of the calls is the order of
 * the stored fields. Range limits are applied right after a value passes, for a write as well as a
 * read. Data of older layouts takes extra branches that exist just in the converting read.
 */
#include <algorithm>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
constexpr int kInitialModuleVersion = 3;
constexpr float kSizeLimit = 100000.0f;
// 100000 degrees in radians.
constexpr float kRotationLimit = 1745.3292f;

template<class TTransfer>
void TransferClampedCurve(TTransfer& transfer, MinMaxCurve& curve, const char* name, float low, float high)
{
    TransferModuleCurve(curve, name, transfer);
    ClampCurveScalars(curve, low, high);
}
}

template<class TTransfer>
void InitialModule::Transfer(TTransfer& transfer)
{
    transfer.SetVersion(kInitialModuleVersion);
    // Set before the transfer, so a write stores true whatever the field held.
    enabled = true;
    TransferEnabled(enabled, transfer);
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        if (transfer.StoredVersionAtMost(1))
            transfer_detail::ReadStoredValue(transfer, "inheritVelocity", "float", oldInheritVelocity);
    }
    // The positive lower bound keeps a lifetime from being zero or negative; there is no upper
    // limit.
    TransferClampedCurve(transfer, startLifetime, "startLifetime", 0.0001f, INFINITY);
    TransferClampedCurve(transfer, startSpeed, "startSpeed", -kSizeLimit, kSizeLimit);
    TransferModuleGradient(startColor, "startColor", transfer);
    TransferClampedCurve(transfer, startSize, "startSize", 0.0f, kSizeLimit);
    TransferClampedCurve(transfer, startSizeY, "startSizeY", 0.0f, kSizeLimit);
    TransferClampedCurve(transfer, startSizeZ, "startSizeZ", 0.0f, kSizeLimit);
    TransferClampedCurve(transfer, startRotationX, "startRotationX", -kRotationLimit, kRotationLimit);
    TransferClampedCurve(transfer, startRotationY, "startRotationY", -kRotationLimit, kRotationLimit);
    TransferClampedCurve(transfer, startRotation, "startRotation", -kRotationLimit, kRotationLimit);
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    randomizeRotationDirection = ClampStoredFloat(randomizeRotationDirection, 0.0f, 1.0f);
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    // A negative budget becomes 0, so -5 allows no particles.
    maxNumParticles = std::max(maxNumParticles, 0);
    transfer.Transfer(size3D, "size3D");
    transfer.Transfer(rotation3D, "rotation3D");
    // Pads after the two bools so that the curve below starts aligned; it has to stay at this
    // place for reads and writes to agree.
    transfer.Align();
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        if (transfer.StoredVersionAtMost(2))
        {
            // Older data held a plain factor, taken as it is.
            float modifier = 0.0f;
            // Stays false when the data has no such field, and gravityModifier then keeps the
            // value it had.
            bool stored = false;
            transfer_detail::ReadStoredValue(transfer, "gravityModifier", "float", modifier, &stored);
            if (stored)
                MinMaxCurveReset(gravityModifier, kMinMaxStateConstant, modifier);
            // Leaves before the curve transfer below, which would look for a curve under the name
            // that holds a float in this data.
            return;
        }
    }
    TransferClampedCurve(transfer, gravityModifier, "gravityModifier", -kSizeLimit, kSizeLimit);
}

// The template's body is visible in this source file alone, so a transfer type used elsewhere
// needs its instantiation here to link.
template void InitialModule::Transfer(TypeTreeBuilderTransfer&);
template void InitialModule::Transfer(ConvertingReadTransfer&);
template void InitialModule::Transfer(StreamReadTransfer&);
template void InitialModule::Transfer(StreamWriteTransfer&);
template void InitialModule::Transfer(ReferenceRemapTransfer&);
