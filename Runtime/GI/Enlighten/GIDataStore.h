#pragma once
// The GI data loaded for the systems and probe sets of the open scenes, keyed by their hashes,
// with sorted sets of what is loaded (committed) and what was loaded since the last commit.
#include <cstdint>
#include <map>

#include "Runtime/GI/Enlighten/GIStreamLoaders.h"
#include "Runtime/GI/Enlighten/KeyedTable.h"

namespace Enlighten
{
struct DynamicMaterialWorkspace;
struct AlbedoBuffer;
struct EmissiveBuffer;
}

struct Hash128Order
{
    bool operator()(const Hash128& a, const Hash128& b) const { return Hash128Less(a, b); }
};

// The blocks of one system, and the buffers derived from them on first use.
struct RadiosityData
{
    Enlighten::InputWorkspace* inputWorkspace = nullptr;
    Enlighten::VisibilityData* visibilityData = nullptr;
    Enlighten::RadSystemCore* systemCore = nullptr;
    Enlighten::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    Geo::GeoRGBXTexture* rgbxTexture = nullptr;
    GIImage* ecmImage = nullptr;
    // One 8-bit RGBA texel per output texel.
    uint8_t* albedoTextureData = nullptr;
    // Four half floats per output texel.
    uint8_t* emissiveTextureData = nullptr;
    Enlighten::DynamicMaterialWorkspace* dynamicMaterialWorkspace = nullptr;
    Enlighten::AlbedoBuffer* albedoBuffer = nullptr;
    Enlighten::EmissiveBuffer* emissiveBuffer = nullptr;

    RadiosityData() = default;
    RadiosityData(const RadiosityData&) = delete;
    RadiosityData& operator=(const RadiosityData&) = delete;
    ~RadiosityData() { Destroy(); }

    // Each builds the derived buffers when missing; null when they cannot be built.
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    Enlighten::AlbedoBuffer* GetAlbedoBuffer();
    Enlighten::EmissiveBuffer* GetEmissiveBuffer();
    Enlighten::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    // The system core's output size; unchanged without a core.
    void GetTextureSize(int32_t& width, int32_t& height) const;

    // Needs the core, material data and input workspace; true when all five buffers exist.
    bool AllocateDerivedBuffers();
    void Destroy();
};

struct ProbeSetData
{
    Enlighten::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;

    ProbeSetData() = default;
    ProbeSetData(const ProbeSetData&) = delete;
    ProbeSetData& operator=(const ProbeSetData&) = delete;
    ~ProbeSetData() { Destroy(); }
    void Destroy();
};

class GIDataStore
{
public:
    GIDataStore() = default;
    GIDataStore(const GIDataStore&) = delete;
    GIDataStore& operator=(const GIDataStore&) = delete;

    // Each reads one stream of the system under the GI data folder into its entry (made when
    // missing); false when the file is missing or damaged.
    bool LoadSystemInputWorkspace(const core::string& folder, const Hash128& hash, bool quiet = false);
    bool LoadSystemVisibility(const core::string& folder, const Hash128& hash, bool quiet = false);
    bool LoadSystemMaterialData(const core::string& folder, const Hash128& hash, bool quiet = false);
    // The core with its RGBX texture and chart map, all or nothing: when either of the last two
    // fails the whole system is unloaded. On success the system becomes pending.
    bool LoadSystemCore(const core::string& folder, const Hash128& hash, bool quiet = false);
    // The probe-set core and its positions, all or nothing; on success the set becomes pending.
    bool LoadProbeSet(const core::string& folder, const Hash128& hash, bool quiet = false);

    // Pending systems and probe sets become loaded.
    void CommitPendingLoads();
    void UnloadSystem(const Hash128& hash);
    void UnloadProbeSet(const Hash128& hash);
    // Unloads what is loaded but not requested.
    void UnloadSystemsNotIn(HashSet& requested);
    void UnloadProbeSetsNotIn(HashSet& requested);
    using RegisteredQuery = bool (*)(void* userData, const Hash128& hash);
    // Unloads every entry the query says the updater does not know.
    void UnloadSystemsUnknownToUpdater(RegisteredQuery isRegistered, void* userData);
    void UnloadProbeSetsUnknownToUpdater(RegisteredQuery isRegistered, void* userData);

    RadiosityData* FindRadiosityData(const Hash128& hash);
    Enlighten::InputWorkspace** FindSystemInputWorkspace(const Hash128& hash);
    ProbeSetData* FindProbeSetData(const Hash128& hash);

    HashSet& LoadedSystems() { return m_LoadedSystems; }
    HashSet& PendingSystems() { return m_PendingSystems; }
    HashSet& LoadedProbeSets() { return m_LoadedProbeSets; }
    HashSet& PendingProbeSets() { return m_PendingProbeSets; }
    size_t GetSystemEntryCount() const { return m_Systems.size(); }
    size_t GetProbeSetEntryCount() const { return m_ProbeSets.size(); }

private:
    HashSet m_LoadedSystems;
    HashSet m_PendingSystems;
    std::map<Hash128, RadiosityData, Hash128Order> m_Systems;
    HashSet m_LoadedProbeSets;
    HashSet m_PendingProbeSets;
    std::map<Hash128, ProbeSetData, Hash128Order> m_ProbeSets;
};
