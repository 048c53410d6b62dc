/*
 * Moves the emission module and its bursts through one templated Transfer per class, instantiated
 * for five kinds of transfer. The module's Transfer takes the enabled flag, the two rates and the
 * burst count, then hands the burst array to the TransferBursts overload that fits the transfer,
 * which calls each burst's own Transfer in turn. The order of the calls is the order of the bytes
 * in the stream, so moving one changes the layout for reading and writing alike. A converting read
 * ends with ConvertOldEmission, which lays the fields of older layouts over what the current names
 * gave.
 */
#include <algorithm>
#include <cstdio>

#include "Runtime/Serialize/CoreTypes/ConvertingFieldRead.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace
{
// Module layouts up to 3 go through ConvertOldEmission, and burst layout 1 through the branch in
// the burst's Transfer. A raised number needs a matching step there.
constexpr int kEmissionModuleVersion = 4;
constexpr int kEmissionBurstVersion = 2;
constexpr int kMaxBursts = ParticleSystemEmissionData::kMaxNumBursts;

// A constant, or two constants when the bounds differ.
void SetCountRange(MinMaxCurve& curve, float low, float high)
{
    // Equal bounds collapse, so 5 and 5 give Constant 5, while 2 and 6 give two constants with 6
    // as the scalar and 2 as minScalar.
    if (low == high)
        MinMaxCurveReset(curve, kMinMaxStateConstant, low);
    else
    {
        MinMaxCurveReset(curve, kMinMaxStateTwoConstants, high);
        curve.minScalar = low;
    }
}

// Bursts past the eight slots are read into a scratch record and dropped.
template<class TTransfer>
void TransferStoredBursts(TTransfer& transfer, ParticleSystemEmissionData& data, int32_t count)
{
    ParticleSystemEmissionBurst scratch(data.rateOverTime.label);
    // The surplus records must still be consumed, or whatever follows the array would be read from
    // the middle of a burst. With a count of 10, records 0 to 7 fill the slots and 8 and 9 both
    // land in scratch.
    for (int32_t i = 0; i < count; ++i)
        (i < kMaxBursts ? data.bursts[i] : scratch).Transfer(transfer);
}

void TransferBursts(TypeTreeBuilderTransfer& transfer, ParticleSystemEmissionData& data)
{
    // A type tree describes the shape of one element, so a single default burst stands for the
    // whole array and the data's own bursts are not visited.
    transfer.TransferContainer("m_Bursts", "vector", data.bursts, 0, [&] {
        ParticleSystemEmissionBurst element(data.rateOverTime.label);
        transfer.Transfer(element, "data");
    });
}

void TransferBursts(StreamWriteTransfer& transfer, ParticleSystemEmissionData& data)
{
    // burstCount is a public field, so it is clamped before use: the number written must equal the
    // number of bursts that follow, and 12 would otherwise index past the slots.
    const int32_t count = std::clamp(data.burstCount, 0, kMaxBursts);
    transfer.WriteInt32(count);
    TransferStoredBursts(transfer, data, count);
    transfer.Align();
}

void TransferBursts(StreamReadTransfer& transfer, ParticleSystemEmissionData& data)
{
    int32_t count = 0;
    // A burst takes more than a byte; a count the bytes cannot hold is damage.
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, 1))
    {
        // A bad count leaves the bursts untouched, and burstCount keeps the value read from
        // "m_BurstCount".
        transfer.MarkFailed();
        return;
    }
    TransferStoredBursts(transfer, data, count);
    // The array's own length overrides the separately stored count; a stored 10 becomes 8,
    // matching the slots that were filled.
    data.burstCount = std::min(count, kMaxBursts);
    transfer.Align();
}

void TransferBursts(ConvertingReadTransfer& transfer, ParticleSystemEmissionData& data)
{
    // Data without the array keeps its bursts and its count. EndField is paired only with a field
    // that was found.
    if (transfer.BeginField("m_Bursts", "vector", true) == ConvertingReadTransfer::kFieldAbsent)
        return;
    ParticleSystemEmissionBurst scratch(data.rateOverTime.label);
    // Stays -1 unless the size callback runs, which tells an array of length 0 from one whose size
    // was never delivered.
    int32_t stored = -1;
    transfer_detail::ConvertingReadArray(
        transfer, static_cast<size_t>(std::clamp(data.burstCount, 0, kMaxBursts)), "ParticleSystemEmissionBurst", 0,
        [&](size_t n) {
            stored = static_cast<int32_t>(n);
            return true;
        },
        [&](int32_t i) -> void* { return i < kMaxBursts ? &data.bursts[i] : &scratch; },
        [&](int32_t i) { (i < kMaxBursts ? data.bursts[i] : scratch).Transfer(transfer); });
    if (stored >= 0)
        data.burstCount = std::min(stored, kMaxBursts);
    transfer.EndField();
}

void TransferBursts(ReferenceRemapTransfer& transfer, ParticleSystemEmissionData& data)
{
    // Only the bursts in use are visited, and no count passes through the transfer, since
    // remapping leaves the array's length alone.
    TransferStoredBursts(transfer, data, std::clamp(data.burstCount, 0, kMaxBursts));
}

// Older layouts: one rate whose kind "m_Type" chose time or distance, and four fixed bursts.
void ConvertOldEmission(ConvertingReadTransfer& transfer, ParticleSystemEmissionData& data)
{
    using transfer_detail::ReadStoredValue;
    // A missing "m_Type" leaves type at 0, so the rate goes to time. The rate not chosen becomes
    // Constant 0, because otherwise its default would emit beside the converted one. A distance
    // rate also sets the burst count to 0.
    if (transfer.StoredVersionAtMost(2))
    {
        int32_t type = 0;
        ReadStoredValue(transfer, "m_Type", "int", type);
        MinMaxCurve& target = type != 0 ? data.rateOverDistance : data.rateOverTime;
        MinMaxCurveReset(type != 0 ? data.rateOverTime : data.rateOverDistance, kMinMaxStateConstant, 0.0f);
        if (type != 0)
            data.burstCount = 0;
        TransferMinMaxCurveField(target, "rate", transfer);
        // The module's own clamps ran before this rate was read, so it needs one of its own.
        ClampRateCurve(target);
    }
    if (!transfer.StoredVersionAtMost(3))
        return;
    // Only the contents of the first four slots are filled here; how many are in use still comes
    // from burstCount.
    for (int i = 0; i < 4; ++i)
    {
        char name[16];
        int32_t low = 0, high = 0;
        float time = 0.0f;
        // The flags tell a stored zero from an absent field, so a slot without a stored time keeps
        // the time it had.
        bool lowStored = false, highStored = false, timeStored = false;
        std::snprintf(name, sizeof(name), "cnt%d", i);
        ReadStoredValue(transfer, name, "int", low, &lowStored);
        std::snprintf(name, sizeof(name), "cntmax%d", i);
        ReadStoredValue(transfer, name, "int", high, &highStored);
        std::snprintf(name, sizeof(name), "time%d", i);
        ReadStoredValue(transfer, name, "float", time, &timeStored);
        ParticleSystemEmissionBurst& burst = data.bursts[i];
        if (timeStored)
            burst.time = std::max(time, 0.0f);
        // Layout 1 uses "cnt" alone. Layouts 2 and 3 make a range: cnt 5 with cntmax 9 gives two
        // constants, and cnt 5 without a cntmax gives Constant 5. If neither is stored, the curve
        // stays as it was.
        if (transfer.StoredVersionAtMost(1))
            MinMaxCurveReset(burst.countCurve, kMinMaxStateConstant, static_cast<float>(low));
        else if (lowStored || highStored)
            SetCountRange(burst.countCurve, static_cast<float>(low), static_cast<float>(highStored ? high : low));
    }
}
}

template<class TTransfer>
void ParticleSystemEmissionBurst::Transfer(TTransfer& transfer)
{
    // Set before the fields, since the layout test below depends on the burst's version and not
    // the module's.
    transfer.SetVersion(kEmissionBurstVersion);
    WriteNonNegativeFloat(time, "time", transfer);
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        if (transfer.StoredVersionAtMost(1))
        {
            uint32_t low = 0, high = 0;
            transfer_detail::ReadStoredValue(transfer, "minCount", "unsigned int", low);
            transfer_detail::ReadStoredValue(transfer, "maxCount", "unsigned int", high);
            SetCountRange(countCurve, static_cast<float>(low), static_cast<float>(high));
            // This path bypasses TransferNonNegativeCurve, so the clamp is applied by hand.
            ClampNonNegativeCurve(countCurve);
        }
        else
            TransferNonNegativeCurve(countCurve, "countCurve", transfer);
    }
    else
        TransferNonNegativeCurve(countCurve, "countCurve", transfer);
    WriteNonNegativeInt(cycleCount, "cycleCount", transfer);
    WriteMinIntervalFloat(repeatInterval, "repeatInterval", transfer);
    TransferUnitFloat(probability, "probability", transfer);
}

template<class TTransfer>
void EmissionModule::Transfer(TTransfer& transfer)
{
    TransferEnabled(enabled, transfer);
    transfer.SetVersion(kEmissionModuleVersion);
    ParticleSystemEmissionData& data = emissionData;
    TransferModuleCurve(data.rateOverTime, "rateOverTime", transfer);
    ClampRateCurve(data.rateOverTime);
    TransferModuleCurve(data.rateOverDistance, "rateOverDistance", transfer);
    ClampRateCurve(data.rateOverDistance);
    transfer.Transfer(data.burstCount, "m_BurstCount");
    // Clamped at once, so a damaged count never reaches the code that indexes the eight slots.
    data.burstCount = std::clamp(data.burstCount, 0, kMaxBursts);
    transfer.Align();
    TransferBursts(transfer, data);
    // Conversion comes last: had it run before TransferBursts, the array step could undo the zero
    // burst count of a distance rate.
    if constexpr (kIsConvertingRead<TTransfer>)
        ConvertOldEmission(transfer, data);
}

// The template bodies live in this source file, so other files can link only to the kinds listed
// here. A new kind of transfer needs a line in both groups and a TransferBursts overload.
template void ParticleSystemEmissionBurst::Transfer(TypeTreeBuilderTransfer&);
template void ParticleSystemEmissionBurst::Transfer(ConvertingReadTransfer&);
template void ParticleSystemEmissionBurst::Transfer(StreamReadTransfer&);
template void ParticleSystemEmissionBurst::Transfer(StreamWriteTransfer&);
template void ParticleSystemEmissionBurst::Transfer(ReferenceRemapTransfer&);
template void EmissionModule::Transfer(TypeTreeBuilderTransfer&);
template void EmissionModule::Transfer(ConvertingReadTransfer&);
template void EmissionModule::Transfer(StreamReadTransfer&);
template void EmissionModule::Transfer(StreamWriteTransfer&);
template void EmissionModule::Transfer(ReferenceRemapTransfer&);
