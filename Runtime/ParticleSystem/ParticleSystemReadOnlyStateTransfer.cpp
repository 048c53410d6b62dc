// The stored form of the main settings, flat inside the particle system's node (layout 6).
#include <algorithm>
#include <type_traits>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/ParticleSystem/Modules/ParticleModuleTransfer.h"
#include "Runtime/ParticleSystem/ParticleSystemReadOnlyState.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/MathTypeTransfers.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace readonly_state_detail
{
constexpr uint32_t kVector2fNodeFlag = 0x200000;

// std::clamp needs low <= high.
int32_t ClampStoredInt(int32_t value, int32_t low, int32_t high)
{
    return std::clamp(value, low, high);
}

template<class TTransfer>
void TransferClampedFloat(TTransfer& transfer, float& value, const char* name, float low, float high)
{
    transfer.Transfer(value, name);
    value = ClampStoredFloat(value, low, high);
}

// The low bound is fixed at 0, so with a high of 3 a stored 7 becomes 3 and a stored -1 becomes 0.
template<class TTransfer>
void TransferClampedInt(TTransfer& transfer, int32_t& value, const char* name, int32_t high)
{
    transfer.Transfer(value, name);
    value = ClampStoredInt(value, 0, high);
}

// The branch is picked at compile time: the converting read takes bools through its own helper,
// and the other kinds transfer them directly.
template<class TTransfer>
void TransferBool(TTransfer& transfer, bool& value, const char* name)
{
    if constexpr (kIsConvertingRead<TTransfer>)
        TransferBoolConvertingRead(transfer, name, value);
    else
        transfer.Transfer(value, name);
}

// Fields 1 to 12: the same in every kind.
template<class TTransfer>
void TransferLeadingSettings(TTransfer& transfer, ParticleSystemReadOnlyState& ro)
{
    // These calls are the stored order itself, shared by every kind of transfer. Moving, adding or
    // dropping one changes the layout and needs a new version with a matching conversion.
    TransferClampedFloat(transfer, ro.lengthInSec, "lengthInSec", 0.05f, 100000.0f);
    TransferClampedFloat(transfer, ro.simulationSpeed, "simulationSpeed", 0.0f, 100.0f);
    TransferClampedInt(transfer, ro.stopAction, "stopAction", 3);
    TransferClampedInt(transfer, ro.cullingMode, "cullingMode", 3);
    TransferClampedInt(transfer, ro.ringBufferMode, "ringBufferMode", 2);
    // A plain value: the remap has nothing to visit in it.
    if constexpr (!std::is_same_v<TTransfer, ReferenceRemapTransfer>)
        TransferVector2f(transfer, ro.ringBufferLoopRange, "ringBufferLoopRange", kVector2fNodeFlag);
    // The two ends are clamped one by one and not sorted: (-0.5, 1.5) becomes (0, 1), while (0.8,
    // 0.2) stays as it is.
    ro.ringBufferLoopRange.x = ClampStoredFloat(ro.ringBufferLoopRange.x, 0.0f, 1.0f);
    ro.ringBufferLoopRange.y = ClampStoredFloat(ro.ringBufferLoopRange.y, 0.0f, 1.0f);
    TransferBool(transfer, ro.looping, "looping");
    TransferBool(transfer, ro.prewarm, "prewarm");
    TransferBool(transfer, ro.playOnAwake, "playOnAwake");
    TransferBool(transfer, ro.useUnscaledTime, "useUnscaledTime");
    // Has to come before the seed, because the seed steps of both transfer paths look at this
    // value to decide whether a stored seed is kept.
    TransferBool(transfer, ro.autoRandomSeed, "autoRandomSeed");
    TransferBool(transfer, ro.useRigidbodyForVelocity, "useRigidbodyForVelocity");
    // The run of bools can leave the position unaligned; the padding puts the start delay back on
    // a boundary.
    transfer.Align();
}

// Older layouts: a float start delay (no clamp on that path), an inverted bool for the space, no
// scaling mode (the shape-only scaling of then), and the seed mode given by the seed itself.
void ConvertSettings(ConvertingReadTransfer& transfer, ParticleSystemReadOnlyState& ro)
{
    using transfer_detail::ReadStoredValue;
    // Read first, since the seed step at the end needs autoRandomSeed.
    TransferLeadingSettings(transfer, ro);
    if (transfer.StoredVersionAtMost(1))
    {
        float delay = 0.0f;
        bool stored = false;
        // The stored flag tells a missing field from a stored 0: without the field the curve keeps
        // what it had, and a stored 2.5 becomes a constant curve of 2.5.
        ReadStoredValue(transfer, "startDelay", "float", delay, &stored);
        if (stored)
            MinMaxCurveReset(ro.startDelay, kMinMaxStateConstant, delay);
    }
    else
        TransferNonNegativeCurve(ro.startDelay, "startDelay", transfer);
    if (transfer.StoredVersionAtMost(4))
    {
        uint8_t moveWithTransform = 0;
        bool stored = false;
        ReadStoredValue(transfer, "moveWithTransform", "bool", moveWithTransform, &stored);
        // A stored true gives 0 and a stored false gives 1; the value 2 cannot come from these
        // layouts.
        if (stored)
            ro.moveWithTransform = moveWithTransform != 0 ? 0 : 1;
    }
    else
    {
        ReadStoredValue(transfer, "moveWithTransform", "int", ro.moveWithTransform);
        ro.moveWithTransform = ClampStoredInt(ro.moveWithTransform, 0, 2);
    }
    TransferPPtr(transfer, ro.moveWithCustomTransform, "moveWithCustomTransform", "PPtr<Transform>");
    // This differs from the reset's default of 1, so old content does not pick up the newer
    // default.
    if (transfer.StoredVersionAtMost(1))
        ro.scalingMode = 2;
    else
    {
        ReadStoredValue(transfer, "scalingMode", "int", ro.scalingMode);
        ro.scalingMode = ClampStoredInt(ro.scalingMode, 0, 2);
    }
    int32_t seed = 0;
    bool storedSeed = false;
    // Read into a local because the layout and the seed mode decide below whether it counts.
    ReadStoredValue(transfer, "randomSeed", "int", seed, &storedSeed);
    if (transfer.StoredVersionAtMost(3))
    {
        // The seed is settled first and the mode follows from it, replacing whatever the leading
        // settings gave: a stored 1234 stays with the automatic seed off, while 0 or a missing
        // field turns it on.
        ro.randomSeed = storedSeed ? seed : 0;
        ro.autoRandomSeed = ro.randomSeed == 0;
    }
    else if (storedSeed && !ro.autoRandomSeed)
        ro.randomSeed = seed;
}
}

template<class TTransfer>
void ParticleSystemReadOnlyState::Transfer(TTransfer& transfer)
{
    using namespace readonly_state_detail;
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        // This path reads all the fields and returns. The code after the branch never runs for
        // this kind but is still instantiated for it, so it has to compile with the converting
        // transfer too.
        ConvertSettings(transfer, *this);
        return;
    }
    TransferLeadingSettings(transfer, *this);
    TransferNonNegativeCurve(startDelay, "startDelay", transfer);
    // The padding is part of the stored layout, here and after moveWithTransform.
    transfer.Align();
    TransferClampedInt(transfer, moveWithTransform, "moveWithTransform", 2);
    transfer.Align();
    TransferPPtr(transfer, moveWithCustomTransform, "moveWithCustomTransform", "PPtr<Transform>");
    TransferClampedInt(transfer, scalingMode, "scalingMode", 2);
    // Written as 0 under an automatic seed; read into a temporary dropped under one.
    int32_t seed = autoRandomSeed ? 0 : randomSeed;
    transfer.Transfer(seed, "randomSeed");
    // On a read autoRandomSeed already holds the stored mode, so this tests the new value. Under
    // an automatic seed randomSeed keeps what it had in memory.
    if (TTransfer::IsReading() && !autoRandomSeed)
        randomSeed = seed;
}

// The header only declares the template and its body is here, so another kind of transfer needs
// its own line in this list or it will not link.
template void ParticleSystemReadOnlyState::Transfer(TypeTreeBuilderTransfer&);
template void ParticleSystemReadOnlyState::Transfer(ConvertingReadTransfer&);
template void ParticleSystemReadOnlyState::Transfer(StreamReadTransfer&);
template void ParticleSystemReadOnlyState::Transfer(StreamWriteTransfer&);
template void ParticleSystemReadOnlyState::Transfer(ReferenceRemapTransfer&);
