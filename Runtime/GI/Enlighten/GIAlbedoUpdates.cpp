/*
 * Turns queued system GUIDs into drawn albedo and emission texels, and those into kit buffers. A
 * rebuild finds the system's RadiosityData, draws the renderers the scene mapping lists for it
 * into temporary blocks, copies these to the system's images and initialises the kit buffers from
 * them; success moves the GUID on to the apply queue. The apply step updates the buffers and
 * passes them to the HLRTManager. Both steps share the manager's queues and data store, and are
 * reached through the services once InstallAlbedoServices has run.
 */
#include "Runtime/GI/Enlighten/GIAlbedoUpdates.h"

#include <cstring>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitMaterials.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIElapsedTime.h"
#include "Runtime/GI/Enlighten/GIMetaPass.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorUtility.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
// The GUID that matches every material and sub-part of an instance.
Geo::GeoGuid AllOnesGuid()
{
    Geo::GeoGuid guid;
    std::memset(guid.bytes, 0xFF, sizeof(guid.bytes));
    return guid;
}

// Plain byte copy, the inverse of SystemGuidOfHash, so a GUID can be compared with the mapping's
// inputSystemHash.
Hash128 HashOfGuid(const SystemGuid& guid)
{
    Hash128 hash;
    std::memcpy(hash.u64, guid.bytes, sizeof(hash.u64));
    return hash;
}

// Two lower-case digits per byte in memory order, 32 in all; a byte of 10 gives "0a", so the text
// keeps its length.
core::string HashText(const Hash128& hash)
{
    core::string text;
    for (int i = 0; i < 16; ++i)
        text += FormatString("%02x", hash.Bytes()[i]);
    return text;
}

// A TempAlloc block freed on every path.
class TempBlock
{
public:
    // The allocation may yield null, so callers test Get() before they draw into the block.
    explicit TempBlock(size_t bytes) : m_Block(static_cast<uint8_t*>(ORVAN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16))) {}
    ~TempBlock() { ORVAN_FREE(kMemTempAlloc, m_Block); }
    // Not copyable: two owners would free the same block twice.
    TempBlock(const TempBlock&) = delete;
    TempBlock& operator=(const TempBlock&) = delete;
    uint8_t* Get() const { return m_Block; }

private:
    uint8_t* m_Block;
};

// Points into the settings object, so it is fetched again for each step and not kept.
const EnlightenSceneMapping* CurrentMapping()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? &settings->m_EnlightenSceneMapping : nullptr;
}

// Fits ProcessAlbedoRebuildQueue to the service's signature, which has no mapping parameter.
bool ProcessRebuildStep(EnlightenRuntimeManager& manager, int32_t budgetMilliseconds)
{
    const EnlightenSceneMapping* mapping = CurrentMapping();
    if (mapping == nullptr)
    {
        // Without lightmap settings the queue still drains; its systems are then drawn with no
        // renderers.
        static const EnlightenSceneMapping empty;
        return ProcessAlbedoRebuildQueue(manager, budgetMilliseconds, empty);
    }
    return ProcessAlbedoRebuildQueue(manager, budgetMilliseconds, *mapping);
}
}

SystemGuid SystemGuidOfHash(const Hash128& hash)
{
    SystemGuid guid;
    std::memcpy(guid.bytes, hash.u64, sizeof(guid.bytes));
    return guid;
}

bool ProcessAlbedoRebuildQueue(EnlightenRuntimeManager& manager, int32_t budgetMilliseconds, const EnlightenSceneMapping& mapping)
{
    // The budget is tested only after a system is done, so each call with a non-empty queue
    // handles at least one, even with a budget of 0. A single slow system can overrun the budget.
    const uint64_t start = GetMonotonicTicks();
    for (;;)
    {
        if (manager.albedoRebuildQueue.size() == 0)
            return true;
        // A copy, not a reference, because the GUID is still needed while its entry is being
        // erased below.
        const SystemGuid guid = manager.albedoRebuildQueue.Guids()[0];
        if (RebuildSystemAlbedo(manager, guid, mapping))
            manager.albedoApplyQueue.Insert(guid);
        // Erased whether or not the rebuild worked; a failing system would otherwise stay at the
        // front and block the ones behind it.
        manager.albedoRebuildQueue.Erase(guid);
        if (GIElapsedMilliseconds(start) >= budgetMilliseconds)
            return manager.albedoRebuildQueue.size() == 0;
    }
}

// Draws the system's albedo and emission and refills both kit buffers. False means that the system
// is not queued for apply; depending on the step that failed, its texel images may already hold
// new content.
bool RebuildSystemAlbedo(EnlightenRuntimeManager& manager, const SystemGuid& guid, const EnlightenSceneMapping& mapping)
{
    RadiosityData* data = manager.dataStore.FindRadiosityData(manager.LookupSystemHash(guid));
    if (data == nullptr)
        return false;
    // These getters create the derived buffers on first use, so a null here means that a loaded
    // block they depend on is missing or an allocation failed.
    uint8_t* albedoTexels = data->GetAlbedoTextureData();
    uint8_t* emissiveTexels = data->GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    if (albedoTexels == nullptr || emissiveTexels == nullptr || albedo == nullptr || emissive == nullptr || workspace == nullptr ||
        data->materialData == nullptr)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    data->GetTextureSize(width, height);
    if (width <= 0 || height <= 0)
        return false;

    GIRenderEntries entries(kMemTempAlloc);
    // The mapping identifies systems by input hash, which holds the same 16 bytes as the GUID.
    const Hash128 inputHash = HashOfGuid(guid);
    for (const EnlightenSystemInformation& system : mapping.m_Systems)
    {
        if (!(system.inputSystemHash == inputHash))
            continue;
        // A system owns a consecutive run of m_Renderers: rendererIndex 10 with rendererSize 3
        // reads entries 10, 11 and 12. The sum is taken in size_t and tested against the array, so
        // a run that reaches past the end is cut short.
        for (uint32_t i = 0; i < system.rendererSize; ++i)
        {
            const size_t index = size_t(system.rendererIndex) + i;
            if (index >= mapping.m_Renderers.size())
                break;
            const EnlightenRendererInformation& renderer = mapping.m_Renderers[index];
            GIRenderEntry entry;
            entry.instanceID = renderer.renderer;
            entry.lightmapST = renderer.dynamicLightmapSTInSystem;
            entries.push_back(entry);
        }
        // The first system with a matching hash supplies the whole list. If none matches, the list
        // stays empty and the draws below still run.
        break;
    }

    const size_t texels = size_t(width) * size_t(height);
    {
        // Albedo takes 4 bytes per texel. Drawing into a temporary block leaves the system's old
        // image untouched when the draw fails.
        TempBlock block(texels * 4);
        if (block.Get() == nullptr ||
            !RenderGIAlbedo(2 * width, 2 * height, entries, block.Get(), 1, 1, kGIMetaAlbedo, true, data->ecmImage))
            return false;
        std::memcpy(albedoTexels, block.Get(), texels * 4);
    }
    {
        // Emission takes 8 bytes per texel, twice the albedo size. The albedo block has already
        // been freed by its scope, so the two are not held at once.
        TempBlock block(texels * 8);
        if (block.Get() == nullptr ||
            !RenderGIEmission(2 * width, 2 * height, entries, block.Get(), 1, 1, kGIMetaRealtimeEmission, true, data->ecmImage))
            return false;
        std::memcpy(emissiveTexels, block.Get(), texels * 8);
    }
    // The last value is the row size in bytes: a width of 64 gives 256 here and 512 for the
    // emissive image below.
    const Enlighten::TextureParams albedoTexture{albedoTexels, width, height, width * 4};
    if (!Enlighten::InitialiseAlbedoBufferFromTexture(workspace, data->materialData, albedoTexture, 1, albedo))
        return false;
    const Enlighten::TextureParams emissiveTexture{emissiveTexels, width, height, width * 8};
    return Enlighten::InitialiseEmissiveBufferFromTexture(workspace, data->materialData, emissiveTexture, 1, emissive);
}

bool ApplyAlbedo(EnlightenRuntimeManager& manager, const SystemGuid& guid)
{
    // An unknown GUID leaves the default hash, so it ends in the same logged failure as a system
    // without data.
    const auto found = manager.systemHashByGuid.find(guid);
    const Hash128 hash = found != manager.systemHashByGuid.end() ? found->second : Hash128();
    RadiosityData* data = manager.dataStore.FindRadiosityData(hash);
    if (data == nullptr)
    {
        ErrorString(FormatString("Failed to apply albedo. SystemCoreData %s not found.", HashText(hash).c_str()).c_str());
        return false;
    }
    Enlighten::AlbedoBuffer* albedo = data->GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    if (albedo == nullptr || emissive == nullptr || workspace == nullptr || data->materialData == nullptr)
    {
        ErrorString(FormatString("ApplyAlbedo: missing buffer... albedo:%p emissive:%p materialWS:%p materialData:%p.", static_cast<void*>(albedo),
                                 static_cast<void*>(emissive), static_cast<void*>(workspace), static_cast<void*>(data->materialData))
                        .c_str());
        return false;
    }
    // Both buffers are brought up to date with the material workspace before the kit system
    // receives them.
    Enlighten::UpdateAlbedoBuffer(workspace, data->materialData, albedo);
    Enlighten::UpdateEmissiveBuffer(workspace, data->materialData, emissive);
    Enlighten::SystemAlbedoData albedoData;
    // Only pointers are handed over; the buffers still belong to the RadiosityData.
    albedoData.albedo = albedo;
    albedoData.emissive = emissive;
    albedoData.valid = true;
    // Without an update manager there is nobody to tell, and the call still counts as a success.
    if (HLRTManager* kit = manager.PeekUpdateManager())
        kit->SetSystemAlbedo(guid, albedoData);
    return true;
}

// Marks the instance's emission as dynamic in the material workspace, sets its colour there, then
// refills the emissive buffer from the existing texel image. This skips the draw that
// RebuildSystemAlbedo needs.
bool FastEmissiveUpdate(const Hash128& instanceHash, RadiosityData* data, const ColorRGBAf& color)
{
    if (data == nullptr)
        return false;
    Enlighten::DynamicMaterialWorkspace* workspace = data->GetDynamicMaterialWorkspace();
    uint8_t* emissiveTexels = data->GetEmissiveTextureData();
    Enlighten::EmissiveBuffer* emissive = data->GetEmissiveBuffer();
    if (workspace == nullptr || emissiveTexels == nullptr || emissive == nullptr || data->materialData == nullptr)
        return false;
    // Only the colour channels are converted to linear; alpha passes through unchanged.
    const float linear[4] = {GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a};
    const size_t lookupBytes = Enlighten::CalcMaterialGuidsLookupWorkspaceSize(data->materialData);
    // Scratch memory shared by the two kit calls below; a reported size of 0 still allocates 16
    // bytes.
    void* lookup = Geo::GeoAlloc(lookupBytes != 0 ? lookupBytes : 16, 16, "MaterialGuidsLookup");
    const Geo::GeoGuid all = AllOnesGuid();
    // The instance is identified by the first 64 bits of its hash alone. Both results are checked
    // after the scratch memory is freed, so a failure of either call does not leak it.
    const bool dynamic = Enlighten::InitialiseMaterialEmissiveAsDynamic(workspace, data->materialData, instanceHash.u64[0], all, all, lookup);
    const bool set = Enlighten::SetMaterialEmissiveColour(workspace, data->materialData, instanceHash.u64[0], all, all, linear, lookup);
    Geo::GeoFree(lookup, "MaterialGuidsLookup");
    if (!dynamic || !set)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    data->GetTextureSize(width, height);
    if (width <= 0 || height <= 0)
        return false;
    const Enlighten::TextureParams texture{emissiveTexels, width, height, width * 8};
    return Enlighten::InitialiseEmissiveBufferFromTexture(workspace, data->materialData, texture, 1, emissive);
}

// Writes into the shared services object, so calling it again just stores the same two pointers.
void InstallAlbedoServices()
{
    RealtimeGIServices& services = GetRealtimeGIServices();
    services.processAlbedoRebuildQueue = &ProcessRebuildStep;
    services.applyAlbedo = &ApplyAlbedo;
}
