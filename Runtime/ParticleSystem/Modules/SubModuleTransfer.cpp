/*
 * Carries the sub-emitter list between the module and stored data, with one template per type so
 * the field order is the same for reading, writing and remapping. SubModule::Transfer handles the
 * flag and the list, SubEmitterData::Transfer one entry and its limits. Binary reads take a
 * bounds-checked path of their own, and converting reads can rebuild the list from older fields.
 */
#include <algorithm>

#include "Runtime/Core/StoredCountCheck.h"
#include "Runtime/ParticleSystem/Modules/SubModule.h"
#include "Runtime/Serialize/ConvertingReadTransfer.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/ReferenceRemapTransfer.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialize/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuilderTransfer.h"

namespace sub_module_transfer_detail
{
constexpr int kSubModuleVersion = 2;
constexpr int kSubEmitterDataVersion = 3;

// The fixed fields of the first layout, in the order their entries are made.
void RebuildFromFixedFields(ConvertingReadTransfer& transfer, SubModule& module)
{
    const struct
    {
        const char* name;
        int32_t type;
    } fields[] = {{"subEmitterBirth", kSubEmitterBirth}, {"subEmitterBirth1", kSubEmitterBirth}, {"subEmitterCollision", kSubEmitterCollision},
        {"subEmitterCollision1", kSubEmitterCollision}, {"subEmitterDeath", kSubEmitterDeath}, {"subEmitterDeath1", kSubEmitterDeath}};
    module.subEmitters.clear();
    for (const auto& field : fields)
    {
        // A null reference makes no entry: with just subEmitterBirth1 and subEmitterDeath set, the
        // list becomes birth, death, both with properties 0 and probability 1.
        int32_t emitter = 0;
        TransferPPtr(transfer, emitter, field.name, "PPtr<ParticleSystem>");
        if (emitter != 0)
            module.subEmitters.push_back(SubEmitterData{emitter, field.type, 0, 1.0f});
    }
    if (module.subEmitters.empty())
        module.subEmitters.push_back(SubEmitterData{});
}

// The stored size of one entry: PPtr (4 + 8), type, properties, probability.
constexpr size_t kStoredSubEmitterBytes = 24;

// The binary list: a count that cannot fit in the bytes left marks the stream damaged and leaves
// the list as it was; new entries start as {null, birth, none, 1}.
void ReadSubEmitterList(StreamReadTransfer& transfer, dynamic_array<SubEmitterData>& list)
{
    int32_t count = 0;
    if (!transfer.ReadInt32(count) || !CheckStoredCount(transfer, count, kStoredSubEmitterBytes))
        return;
    // The count was checked against the bytes left first, so a damaged one cannot ask for a huge
    // allocation: 48 bytes left allow at most 2 entries.
    if (!list.resize_initialized(static_cast<size_t>(count), true))
    {
        transfer.MarkFailed();
        return;
    }
    for (SubEmitterData& entry : list)
        entry.Transfer(transfer);
    transfer.Align();
}
}

template<class TTransfer>
void SubEmitterData::Transfer(TTransfer& transfer)
{
    using namespace sub_module_transfer_detail;
    transfer.SetVersion(kSubEmitterDataVersion);
    TransferPPtr(transfer, emitter, "emitter", "PPtr<ParticleSystem>");
    transfer.Transfer(type, "type");
    // The type picks one of the kSubEmitterTypeCount per-type lists, so a value out of range is
    // pulled to the nearest end before those lists are rebuilt.
    type = std::clamp(type, 0, kSubEmitterTypeCount - 1);
    int32_t storedProperties = static_cast<int32_t>(properties);
    transfer.Transfer(storedProperties, "properties");
    properties = static_cast<uint32_t>(storedProperties);
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        // Version 1 data loses bits 8 and 16, version 2 data just 16: stored properties of 31
        // become 7 or 15.
        if (transfer.StoredVersionAtMost(1))
            properties &= ~8u;
        if (transfer.StoredVersionAtMost(2))
            properties &= ~16u;
    }
    transfer.Transfer(emitProbability, "emitProbability");
    emitProbability = ClampStoredFloat(emitProbability, 0.0f, 1.0f);
}

template<class TTransfer>
void SubModule::Transfer(TTransfer& transfer)
{
    using namespace sub_module_transfer_detail;
    TransferEnabled(enabled, transfer);
    transfer.SetVersion(kSubModuleVersion);
    if constexpr (std::is_same_v<TTransfer, StreamReadTransfer>)
        ReadSubEmitterList(transfer, subEmitters);
    else
        transfer.Transfer(subEmitters, "subEmitters");
    transfer.Align();
    if constexpr (kIsConvertingRead<TTransfer>)
    {
        // Version 1 data keeps its emitters in the fixed fields, so whatever the list transfer
        // above left is cleared and replaced.
        if (transfer.StoredVersionAtMost(1))
            RebuildFromFixedFields(transfer, *this);
    }
    // emitterLists holds copies sorted by emitter, so a remap that changes the references makes
    // them stale just as a read does.
    if constexpr (TTransfer::IsReading() || std::is_same_v<TTransfer, ReferenceRemapTransfer>)
        SubModuleRefreshLists(*this);
}

// The template bodies are visible in this file alone, so a transfer type used elsewhere needs its
// line here to link.
template void SubEmitterData::Transfer(TypeTreeBuilderTransfer&);
template void SubEmitterData::Transfer(ConvertingReadTransfer&);
template void SubEmitterData::Transfer(StreamReadTransfer&);
template void SubEmitterData::Transfer(StreamWriteTransfer&);
template void SubEmitterData::Transfer(ReferenceRemapTransfer&);
template void SubModule::Transfer(TypeTreeBuilderTransfer&);
template void SubModule::Transfer(ConvertingReadTransfer&);
template void SubModule::Transfer(StreamReadTransfer&);
template void SubModule::Transfer(StreamWriteTransfer&);
template void SubModule::Transfer(ReferenceRemapTransfer&);
