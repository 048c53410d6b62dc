/*
 * Compares the systems and probe sets registered with the kit against a wanted set of data hashes
 * and applies the difference. Both kinds take the same path: ComputeDifference, then an add/remove
 * step against the kit, then an optional unload of the data behind the removed entries. They share
 * the tables in EnlightenRuntimeManager, which lead from data hash to GUID and from GUID to kit
 * object. Probe sets also write into one common probe output, so SyncProbeOutput has to size that
 * buffer before sets are added. The rest links the buffer to the light probes and publishes the
 * atlas textures.
 */
#include "Runtime/GI/Enlighten/SceneSystems.h"

#include <cstring>

#include "Kits/GIKit/KitBlocks.h"
#include "Runtime/Core/HexText.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Cameras/LightProbes.h"
#include "Runtime/GI/Enlighten/AtlasTextures.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/OrvanGPUTexture.h"
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/GI/Enlighten/SceneGIDataLoading.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
constexpr int32_t kProbeRecordBytes = int32_t(sizeof(ProbeOutputRecord));

// Takes an untyped pointer because both hash words and GUID bytes are printed through it. It must
// point at 16 readable bytes.
core::string HexOf(const void* sixteenBytes)
{
    uint8_t bytes[16];
    std::memcpy(bytes, sixteenBytes, 16);
    return Hash128ToString(bytes);
}

SystemGuid GuidOfBlock(const Enlighten::KitBlock& block)
{
    return block.guid;
}

const EnlightenSceneMapping* GlobalMapping()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->m_EnlightenSceneMapping : nullptr;
}

// The fallback is a static object, so the returned reference stays valid after the call even when
// there are no lightmap settings.
const EnlightenSceneMapping& MappingOrEmpty()
{
    static const EnlightenSceneMapping empty;
    const EnlightenSceneMapping* mapping = GlobalMapping();
    return mapping != nullptr ? *mapping : empty;
}

void AppendRecord(GuidTable& table, const Hash128& hash, const SystemGuid& guid)
{
    // Append can yield null. Then no record is stored, and the next ComputeDifference still sees
    // the hash as missing.
    if (GuidRecord* record = table.Append())
    {
        record->key = hash;
        record->guid = guid;
    }
}

// Undoes a system that reached the kit but cannot be used: the kit drops it, and nothing of it
// stays behind in the atlas counts.
void AbandonSystem(HLRTManager& kit, AtlasedSystem& system, OrvanGPUTexture* (&textures)[2], bool added)
{
    const SystemGuid guid = system.GetGuid();
    for (OrvanGPUTexture*& texture : textures)
    {
        if (texture != nullptr)
            texture->Release();
        texture = nullptr;
    }
    if (system.atlasTextures != nullptr)
    {
        // Two users go at once, matching the two outputs for which AddSystem asks for pixels.
        system.atlasTextures->userCount.fetch_sub(2);
        system.atlasTextures = nullptr;
    }
    // A system the kit has taken leaves through RemoveSystem, and the flush follows so that the
    // removal is not left pending when the caller goes on. One it never took is released directly.
    if (added)
    {
        kit.RemoveSystem(guid, false);
        kit.FlushCommands();
    }
    else
        system.Release();
}

// Works in stages: find the data, allocate the system, hand it to the kit, create two output
// textures, allocate the solution space. The manager's tables are filled only after the last
// stage, so a hash that fails anywhere stays unregistered and ComputeDifference lists it under
// toAdd again at the next sync.
void AddSystem(EnlightenRuntimeManager& manager, HLRTManager& kit, const Hash128& hash, const EnlightenSceneMapping& mapping)
{
    const core::string hashText = HexOf(hash.u64);
    RadiosityData* data = manager.dataStore.FindRadiosityData(hash);
    if (data == nullptr || data->systemCore == nullptr || data->inputWorkspace == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten system data: %s. RadiosityData is missing.", hashText.c_str()).c_str());
        return;
    }
    const SystemGuid guid = GuidOfBlock(*data->systemCore);
    const core::string guidText = HexOf(guid.bytes);
    // The cast is unchecked, so the kit's allocator has to produce AtlasedSystem objects here.
    auto* system = static_cast<AtlasedSystem*>(kit.AllocateSystem(data->inputWorkspace, data->visibilityData, 1));
    if (system == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to allocate system.", guidText.c_str()).c_str());
        return;
    }
    if (!kit.AddSystem(system))
    {
        // The kit never took it, so the system is ours to release.
        system->Release();
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to add system to manager.", guidText.c_str()).c_str());
        return;
    }

    const int32_t width = data->systemCore->outputWidth;
    const int32_t height = data->systemCore->outputHeight;
    const int32_t irradianceFormat = GetIrradianceTextureFormat();
    OrvanGPUTexture* textures[2] = {nullptr, nullptr};
    // Decided once and used twice: it withholds the pixels from both updaters and skips the
    // solution space below, which sends a rectangle that does not fit down the same cleanup path
    // as a failed allocation.
    const bool fits = SystemFitsAtlas(guid, width, height, mapping);
    for (int32_t output = 0; output < 2; ++output)
    {
        OrvanGPUTextureUpdaterDesc desc;
        desc.kitFormat = GetKitOutputFormat(output, irradianceFormat);
        desc.rowPitch = GetOutputRowPitch(guid, output, mapping);
        desc.width = width;
        desc.height = height;
        desc.pixels = GetSystemOutputPixels(manager, guid, system->atlasTextures, output, mapping);
        desc.colorSpace = int32_t(GetActiveColorSpace());
        desc.outputIndex = output;
        // A rectangle outside its atlas gets no pixels: the kit would write past the texture.
        if (!fits)
            desc.pixels = nullptr;
        textures[output] = OrvanGPUTexture::Create(OrvanGPUTextureUpdater::Create(desc));
    }
    Enlighten::IGpuTexture* outputs[Enlighten::kSolutionSpaceOutputs] = {textures[0], textures[1], nullptr};
    const int32_t irradianceOutput = irradianceFormat == kIrradianceFormatRGB9e5 ? Enlighten::kIrradianceOutputRGB9e5 : Enlighten::kIrradianceOutputRGBM;
    Enlighten::SystemSolutionSpace* space =
        fits ? kit.AllocateSystemSolutionSpace(data->systemCore, outputs, irradianceOutput) : nullptr;
    if (space == nullptr)
    {
        // The system is in the kit already: take it out again before saying so, so that its data
        // is never unloaded under it and a retry does not add it twice.
        AbandonSystem(kit, *system, textures, true);
        ErrorString(FormatString("Error adding Enlighten system %s: Failed to allocate system solution space.", guidText.c_str()).c_str());
        return;
    }
    system->SetSolutionSpace(space);
    system->outputTextures[0] = textures[0];
    system->outputTextures[1] = textures[1];
    kit.SetSystemEnvironment(guid, manager.environmentGuid);
    // From here on the system counts as registered: its hash leads to the GUID, and the GUID leads
    // to the system and back to the hash. AddRemoveSystems has to undo these table and map entries
    // together, or a later lookup would find half of them.
    AppendRecord(manager.registeredSystems, hash, guid);
    manager.systemsByGuid[guid] = system;
    manager.systemHashByGuid[guid] = hash;
    manager.albedoRebuildQueue.Insert(guid);
}

// An empty wanted set turns every registered entry into a removal. Nothing is added, so the
// mapping and the index map passed along are not consulted.
void RemoveAllSystemsAndProbeSetsService(EnlightenRuntimeManager& manager, bool unloadData)
{
    HashSet none;
    SyncSystems(manager, none, unloadData, MappingOrEmpty());
    HashSet noProbeSets;
    SyncProbeSets(manager, noProbeSets, unloadData, ProbeIndexMap());
}

bool AreSystemOutputsReady(EnlightenRuntimeManager& manager)
{
    for (const auto& [guid, system] : manager.systemsByGuid)
    {
        // Convergence matters only for a system that has a solver buffer; without one, its
        // textures alone decide.
        if (system->GetSolverBuffer() != nullptr && !system->IsConverged())
            return false;
        if (AtlasTextureSet* set = system->atlasTextures)
            for (int k = 0; k < AtlasTextureSet::kTextureCount; ++k)
            {
                // With a creation mode of 0 texture 1 is left out, so its flags cannot hold the
                // answer at false.
                if (k == 1 && manager.lightmapsModeAtCreation == 0)
                    continue;
                if (set->GetTexture(k) != nullptr && (set->dirty[k] || !set->valid[k]))
                    return false;
            }
    }
    return true;
}
}

// Walks both lists once, like a merge. Both must be sorted by Hash128Less, otherwise a kept entry
// could turn up as removed and added at once. With 2 and 5 registered and 5 and 7 wanted, 2 goes
// to toRemove, 5 is skipped on both sides and 7 goes to toAdd. Results are appended, so the
// difference has to come in empty.
void ComputeDifference(GuidTable& registered, HashSet& wanted, SystemDifference& difference)
{
    // Equal content hashes count as equal contents; the walk is skipped and the difference stays
    // as it came in.
    if (registered.GetContentHash() == wanted.GetContentHash())
        return;
    const dynamic_array<GuidRecord>& have = registered.Entries();
    const dynamic_array<Hash128>& want = wanted.Entries();
    size_t i = 0;
    size_t j = 0;
    while (i < have.size() || j < want.size())
    {
        if (j == want.size() || (i < have.size() && Hash128Less(have[i].key, want[j])))
            difference.toRemove.push_back(have[i++]);
        else if (i == have.size() || Hash128Less(want[j], have[i].key))
            difference.toAdd.push_back(want[j++]);
        else
        {
            ++i;
            ++j;
        }
    }
}

void AddRemoveSystems(EnlightenRuntimeManager& manager, const SystemDifference& difference, const EnlightenSceneMapping& mapping, bool addOnly)
{
    HLRTManager* kit = manager.GetUpdateManager();
    if (kit == nullptr)
        return;
    if (!addOnly)
    {
        // Removals run before additions because the maps are keyed by GUID. If new data under
        // another hash carries the same GUID as a removed record, adding first would let the
        // removal erase the new entry.
        for (const GuidRecord& record : difference.toRemove)
        {
            auto found = manager.systemsByGuid.find(record.guid);
            if (found != manager.systemsByGuid.end())
            {
                // The solution space is given back first, since its pointer is reached through the
                // system that RemoveSystem takes away.
                Enlighten::SystemSolutionSpace* spaces[1] = {found->second->GetSolutionSpace()};
                kit->ReleaseSystemSolutionSpaces(spaces, 1, 1);
            }
            kit->RemoveSystem(record.guid, false);
            manager.systemHashByGuid.erase(record.guid);
            manager.systemsByGuid.erase(record.guid);
            manager.registeredSystems.Remove(record.key);
            manager.albedoApplyQueue.Erase(record.guid);
        }
    }
    for (const Hash128& hash : difference.toAdd)
        AddSystem(manager, *kit, hash, mapping);
    // Removals count only when they were carried out. Additions count even if AddSystem failed for
    // them, so the request may come without a new system.
    if ((addOnly ? 0 : difference.toRemove.size()) + difference.toAdd.size() > 0)
        kit->RequestFullUpdate(-1);
}

// The caller must have checked that probeSetCore is not null. Without a kit or an offset for the
// hash the result is false with no message; the later failures log an error. After false the
// caller leaves the hash out of the registered table, so the next sync tries it again.
bool RegisterProbeSet(EnlightenRuntimeManager& manager, const Hash128& hash, ProbeSetData& data, const ProbeIndexMap& probeIndexes)
{
    HLRTManager* kit = manager.GetUpdateManager();
    auto index = probeIndexes.find(hash);
    if (kit == nullptr || index == probeIndexes.end())
        return false;
    const SystemGuid guid = GuidOfBlock(*data.probeSetCore);
    const core::string guidText = HexOf(guid.bytes);
    const uint32_t count = data.probeSetCore->probeCount;
    const int64_t first = index->second;
    // The kit writes count records from first on, so they must lie inside the probe output, and
    // the positions must hold that many probes.
    const bool fits = first >= 0 && first + int64_t(count) <= int64_t(manager.probeOutput.size()) && data.positions != nullptr &&
                      data.positions->positions.size() >= count;
    // The kit receives a raw address inside probeOutput, so the buffer must not be reallocated
    // while the probe set is registered.
    Enlighten::BaseProbeSet* probeSet =
        fits ? kit->AllocateProbeSet(data.probeSetCore, 0, data.positions->positions.data(), 9, manager.probeOutput.data() + first,
                                     size_t(count) * size_t(kProbeRecordBytes))
             : nullptr;
    if (probeSet == nullptr)
    {
        ErrorString(FormatString("Error adding Enlighten probe set: Failed to allocate probe set %s.", guidText.c_str()).c_str());
        return false;
    }
    if (!kit->AddProbeSet(probeSet))
    {
        probeSet->Release();
        ErrorString(FormatString("Error adding Enlighten probe set: Failed to add probe set %s to update manager.", guidText.c_str()).c_str());
        return false;
    }
    kit->SetProbeSetEnvironment(guid, manager.environmentGuid);
    auto existing = manager.probeSetsByGuid.find(guid);
    // An entry that is already there keeps its second field and gets only the new kit pointer; a
    // new entry starts that field at 0.
    if (existing != manager.probeSetsByGuid.end())
        existing->second.kitProbeSet = probeSet;
    else
        manager.probeSetsByGuid[guid] = RealtimeProbeSet{probeSet, 0};
    // Systems and probe sets share this map from GUID to hash, so both removal paths have to erase
    // from it.
    manager.systemHashByGuid[guid] = hash;
    return true;
}

void AddRemoveProbeSets(EnlightenRuntimeManager& manager, const ProbeSetDifference& difference, const ProbeIndexMap& probeIndexes)
{
    HLRTManager* kit = manager.GetUpdateManager();
    if (kit == nullptr)
        return;
    for (const GuidRecord& record : difference.toRemove)
    {
        kit->RemoveProbeSet(record.guid, false);
        manager.systemHashByGuid.erase(record.guid);
        manager.probeSetsByGuid.erase(record.guid);
        manager.registeredProbeSets.Remove(record.key);
    }
    for (const Hash128& hash : difference.toAdd)
    {
        ProbeSetData* data = manager.dataStore.FindProbeSetData(hash);
        if (data == nullptr || data->probeSetCore == nullptr)
        {
            ErrorString(FormatString("Error adding Enlighten probeset %s: Data not available.", HexOf(hash.u64).c_str()).c_str());
            continue;
        }
        if (RegisterProbeSet(manager, hash, *data, probeIndexes))
            AppendRecord(manager.registeredProbeSets, hash, GuidOfBlock(*data->probeSetCore));
    }
    if (difference.toRemove.size() + difference.toAdd.size() > 0)
        kit->RequestFullUpdate(-1);
}

// The order matters: systems leave the kit first, then pending commands are flushed, and only then
// is the data unloaded, because the systems were built on pointers into that data. With unload
// false the data stays in the store and the same hash can be added again later.
void SyncSystems(EnlightenRuntimeManager& manager, HashSet& wanted, bool unload, const EnlightenSceneMapping& mapping)
{
    SystemDifference difference;
    ComputeDifference(manager.registeredSystems, wanted, difference);
    if (difference.empty())
        return;
    AddRemoveSystems(manager, difference, mapping, false);
    if (!unload)
        return;
    for (const GuidRecord& record : difference.toRemove)
    {
        // The kit must be done with the data before it goes.
        if (HLRTManager* kit = manager.PeekUpdateManager())
            kit->FlushCommands();
        manager.dataStore.UnloadSystem(record.key);
    }
}

// Keeps the same order as SyncSystems. The index map must belong to the current probe output,
// since RegisterProbeSet takes the first record of each set from it.
void SyncProbeSets(EnlightenRuntimeManager& manager, HashSet& wanted, bool unload, const ProbeIndexMap& probeIndexes)
{
    ProbeSetDifference difference;
    ComputeDifference(manager.registeredProbeSets, wanted, difference);
    if (difference.empty())
        return;
    AddRemoveProbeSets(manager, difference, probeIndexes);
    if (!unload)
        return;
    for (const GuidRecord& record : difference.toRemove)
    {
        if (HLRTManager* kit = manager.PeekUpdateManager())
            kit->FlushCommands();
        manager.dataStore.UnloadProbeSet(record.key);
    }
}

LightProbes* GetRealtimeLightProbes()
{
    LightProbes* lightProbes = GetCurrentLightProbes();
    // An inconsistent asset counts as having no probes; its probe-set offsets are not to be trusted.
    return lightProbes != nullptr && lightProbes->IsDataUsable() ? lightProbes : nullptr;
}

// The reader is remembered as an instance ID and looked up again, so light probes destroyed in the
// meantime are simply not found. The ID is cleared before the early return, which makes a second
// call do nothing.
void DetachProbeOutput(EnlightenRuntimeManager& manager)
{
    const int32_t reader = manager.probeOutputReader;
    manager.probeOutputReader = 0;
    if (reader == 0 || !IsObjectRegistryInitialized())
        return;
    LightProbes* lightProbes = dynamic_object_cast<LightProbes>(FindLiveObject(reader));
    // Light probes that have been given another buffer since then keep it.
    if (lightProbes != nullptr && lightProbes->GetRealtimeCoefficients() == &manager.probeOutput)
        lightProbes->SetRealtimeCoefficients(nullptr);
}

void HandProbeOutputToLightProbes(EnlightenRuntimeManager& manager, LightProbes& lightProbes)
{
    // Only one reader is remembered, so the previous one has to let go first; otherwise it would
    // go on pointing at a buffer that may move.
    if (manager.probeOutputReader != 0 && manager.probeOutputReader != lightProbes.GetInstanceID())
        DetachProbeOutput(manager);
    if (lightProbes.SetRealtimeCoefficients(&manager.probeOutput))
        manager.probeOutputReader = lightProbes.GetInstanceID();
}

// First the reader lets go, then the kit's pending commands are flushed, since they may write to
// the old storage, and only then may the storage move. All records are zeroed, so no earlier
// values survive even when the count stays the same.
void ResizeProbeOutput(EnlightenRuntimeManager& manager, size_t count)
{
    DetachProbeOutput(manager);
    if (HLRTManager* kit = manager.PeekUpdateManager())
        kit->FlushCommands();
    manager.probeOutput.resize_initialized(count);
    if (count != 0)
        std::memset(static_cast<void*>(manager.probeOutput.data()), 0, count * sizeof(ProbeOutputRecord));
}

namespace
{
void FillProbeIndexMap(const LightProbes* lightProbes, ProbeIndexMap& probeIndexes)
{
    probeIndexes.clear();
    if (lightProbes == nullptr)
        return;
    // A hash listed twice keeps its first offset, because emplace does not overwrite.
    for (const ProbeSetIndex& set : lightProbes->m_Data.m_ProbeSets)
        probeIndexes.emplace(set.m_Hash, set.m_Offset);
}
}

// Has to run before SyncProbeSets, which checks each set against the size of the output and takes
// its offset from the map filled here. It adds no probe set itself.
void SyncProbeOutput(EnlightenRuntimeManager& manager, const LightProbes* lightProbes, ProbeIndexMap& probeIndexes)
{
    FillProbeIndexMap(lightProbes, probeIndexes);
    HashSet wanted;
    for (const auto& [hash, first] : probeIndexes)
        wanted.Append(hash);
    const size_t count = lightProbes != nullptr ? LightProbeDataGetCount(lightProbes->m_Data) : 0;
    ProbeSetDifference difference;
    ComputeDifference(manager.registeredProbeSets, wanted, difference);
    if (difference.empty())
    {
        // No difference and nothing wanted means that no set is registered either, so the buffer
        // can be resized freely.
        if (wanted.empty())
            ResizeProbeOutput(manager, count);
        return;
    }
    if (difference.toRemove.empty())
    {
        // Only additions are due. With sets registered and a buffer in place, the buffer stays
        // where it is, because those sets hold addresses inside it.
        if (manager.probeOutput.empty() || manager.registeredProbeSets.empty())
            ResizeProbeOutput(manager, count);
        return;
    }
    // Removing one shifts the probes after it, so every probe set is added again afterwards.
    HashSet none;
    // Unload is false, so the data stays in the store for adding the sets again. Once they are out
    // of the kit, the resize below can move the buffer.
    SyncProbeSets(manager, none, false, probeIndexes);
    ResizeProbeOutput(manager, count);
}

// Treats whatever the data store has loaded as the wanted state: loaded entries that are not
// registered get added, and registered ones no longer listed as loaded are removed. The update
// manager is created first because the add/remove steps return without doing anything when there
// is none.
void RegisterLoadedContent(EnlightenRuntimeManager& manager)
{
    if (manager.PeekUpdateManager() == nullptr)
        CreateUpdateManager(manager);
    SyncSystems(manager, manager.dataStore.LoadedSystems(), true, MappingOrEmpty());
    ProbeIndexMap probeIndexes;
    FillProbeIndexMap(GetRealtimeLightProbes(), probeIndexes);
    SyncProbeSets(manager, manager.dataStore.LoadedProbeSets(), true, probeIndexes);
}

// Goes from data hash to GUID, to the system and then to its atlas textures; a gap at any step
// gives null.
Texture2D* GetSystemOutputTexture(EnlightenRuntimeManager& manager, const Hash128& hash, int32_t index)
{
    const GuidRecord* record = manager.registeredSystems.Find(hash);
    if (record == nullptr)
        return nullptr;
    auto system = manager.systemsByGuid.find(record->guid);
    if (system == manager.systemsByGuid.end() || system->second->atlasTextures == nullptr)
        return nullptr;
    return system->second->atlasTextures->GetTexture(index);
}

void PublishOutputTextures(EnlightenRuntimeManager& manager)
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->m_EnlightenSceneMapping;
    dynamic_array<LightmapTextureIDs> published(kMemGI);
    const uint32_t blackID = uint32_t(GetBlackTextureID());
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        if (atlas.firstSystemId < 0 || size_t(atlas.firstSystemId) >= mapping.m_Systems.size())
            continue;
        // The first system stands for its whole atlas, since the textures come from the atlas set
        // it points to.
        const EnlightenSystemInformation& system = mapping.m_Systems[size_t(atlas.firstSystemId)];
        Texture2D* textures[3];
        for (int32_t k = 0; k < 3; ++k)
            textures[k] = GetSystemOutputTexture(manager, system.radiositySystemHash, k);
        if (textures[0] == nullptr)
            WarningString(FormatString("GI output for inputsystem: %s (%s) is missing.", HexOf(system.inputSystemHash.u64).c_str(),
                                       HexOf(system.radiositySystemHash.u64).c_str())
                              .c_str());
        // The render jobs read device IDs from the shared lighting snapshot, like the baked table.
        uint32_t ids[3];
        // Black fills in for a missing texture, so each triple is complete. Only a missing texture
        // 0 is reported above; the other two fall back silently.
        for (int32_t k = 0; k < 3; ++k)
            ids[k] = textures[k] != nullptr ? uint32_t(textures[k]->GetTextureID()) : blackID;
        published.push_back(LightmapTextureIDs{ids[0], ids[1], ids[2]});
    }
    settings->SetRealtimeTextureTable(published.data(), published.size());
}

void InstallSceneSystemServices()
{
    RealtimeGIServices& services = GetRealtimeGIServices();
    services.removeAllSystemsAndProbeSets = &RemoveAllSystemsAndProbeSetsService;
    services.registerLoadedContent = &RegisterLoadedContent;
    services.areSystemOutputsReady = &AreSystemOutputsReady;
    // Works as a pair with anySystemForced below, which reports true as long as a system still has
    // a count above zero.
    services.forceSystemUpdates = [](EnlightenRuntimeManager& manager) {
        for (auto& [guid, system] : manager.systemsByGuid)
            system->SetForcedUpdateCount(1);
    };
    services.anySystemForced = [](EnlightenRuntimeManager& manager) {
        for (const auto& [guid, system] : manager.systemsByGuid)
            if (system->GetForcedUpdateCount() > 0)
                return true;
        return false;
    };
    // The pointer arrives untyped and is cast without a check, so it must have been stored as a
    // BaseProbeSet pointer, as RegisterProbeSet does.
    services.probeSetUpdateCounter = [](void* kitProbeSet) { return static_cast<Enlighten::BaseProbeSet*>(kitProbeSet)->GetUpdateCounter(); };
}
