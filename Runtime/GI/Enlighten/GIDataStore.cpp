/*
 * Owns the loaded data of GI systems and probe sets, in one map each, keyed by hash. The stream
 * loads fill a record piece by piece; the core load comes with its companion streams and puts the
 * hash on a pending list, which CommitPendingLoads moves to the loaded set. Unloading by request
 * compares that loaded set, while unloading by registration walks the maps themselves. Texel
 * images, material workspace and albedo and emissive buffers are not read from files but created
 * on first use from the loaded blocks.
 */
#include "Runtime/GI/Enlighten/GIDataStore.h"

#include <cstring>
#include <vector>

#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/GeoRGBXTexture.h"
#include "Kits/GIKit/KitBlocks.h"
#include "Kits/GIKit/KitMaterials.h"
#include "Runtime/GI/Enlighten/GIImage.h"
#include "Runtime/GI/Enlighten/GIStreamLoaders.h"

namespace
{
// Passed to both GeoAlloc and GeoFree, so the two sides of each derived allocation carry the same
// description.
const char kDerivedDescription[] = "RadiosityData";
// The loaders name the solver platform by -1, which gives the ".neo" files.
constexpr int kLoaderPlatform = -1;

// For memory from GeoAlloc only; blocks read by the loaders go through FreeBlock. The reference
// parameter lets it clear the caller's field, so no stale pointer remains.
template<typename T>
void FreeDerived(T*& pointer)
{
    Geo::GeoFree(pointer, kDerivedDescription);
    pointer = nullptr;
}

template<typename T>
void FreeBlock(T*& block)
{
    Enlighten::FreeKitBlock(block);
    block = nullptr;
}

void* AllocateZeroed(uint64_t size)
{
    // Matters where size_t is narrower than 64 bits: the cast below would silently shorten the
    // size.
    if (size > SIZE_MAX)
        return nullptr;
    void* block = Geo::GeoAlloc(size_t(size), 16, kDerivedDescription);
    // Zeroed, so an image reads as black until a rebuild fills it.
    if (block != nullptr)
        std::memset(block, 0, size_t(size));
    return block;
}

// A successful read replaces what the field held (a repeated load frees the earlier object).
template<typename T, typename Release>
void Store(T*& field, T* loaded, Release release)
{
    // The second test keeps an object from being released when it is stored over itself.
    if (field != nullptr && field != loaded)
        release(field);
    field = loaded;
}
}

// Creates whatever derived buffers are missing; it needs the core, the material data and the input
// workspace to be loaded. After a partial failure the parts that worked stay, and a later call
// tries the rest again.
bool RadiosityData::AllocateDerivedBuffers()
{
    if (systemCore == nullptr || materialData == nullptr || inputWorkspace == nullptr)
        return false;
    // The kit builds each object inside the memory passed to it. Destroy gives the returned
    // pointer to GeoFree, so it has to be the start of that memory.
    if (dynamicMaterialWorkspace == nullptr)
        dynamicMaterialWorkspace = Enlighten::CreateDynamicMaterialWorkspace(
            materialData, Geo::GeoAlloc(Enlighten::CalcDynamicMaterialWorkspaceSize(materialData), 16, kDerivedDescription));
    if (albedoBuffer == nullptr)
        albedoBuffer = Enlighten::CreateAlbedoBuffer(inputWorkspace, Geo::GeoAlloc(Enlighten::CalcAlbedoBufferSize(inputWorkspace), 16, kDerivedDescription));
    if (emissiveBuffer == nullptr)
        emissiveBuffer =
            Enlighten::CreateEmissiveBuffer(inputWorkspace, Geo::GeoAlloc(Enlighten::CalcEmissiveBufferSize(inputWorkspace), 16, kDerivedDescription));
    int32_t width = 0;
    int32_t height = 0;
    Enlighten::GetTextureSize(systemCore, 1, width, height);
    // Unlike the kit buffers, both images are made anew on every call. Texel pointers fetched
    // before such a call are no longer valid after it, and the old content is lost.
    FreeDerived(albedoTextureData);
    FreeDerived(emissiveTextureData);
    // The core refuses negative sizes; the products are taken in 64 bits.
    const uint64_t texels = uint64_t(width) * uint64_t(height);
    // A system of 64 x 32 has 2048 texels: 8192 bytes of albedo and 16384 bytes of emission.
    albedoTextureData = static_cast<uint8_t*>(AllocateZeroed(texels * 4));
    emissiveTextureData = static_cast<uint8_t*>(AllocateZeroed(texels * 8));
    return dynamicMaterialWorkspace != nullptr && albedoBuffer != nullptr && emissiveBuffer != nullptr && albedoTextureData != nullptr &&
           emissiveTextureData != nullptr;
}

namespace
{
// Shared by the getters below. While the field is null, each call tries the allocation again, so a
// getter that failed early can succeed once the needed blocks are loaded. The result can still be
// null and must be tested.
template<typename T>
T* Derived(RadiosityData& data, T* RadiosityData::*field)
{
    if (data.*field == nullptr)
        data.AllocateDerivedBuffers();
    return data.*field;
}
}

uint8_t* RadiosityData::GetAlbedoTextureData()
{
    return Derived(*this, &RadiosityData::albedoTextureData);
}

uint8_t* RadiosityData::GetEmissiveTextureData()
{
    return Derived(*this, &RadiosityData::emissiveTextureData);
}

Enlighten::AlbedoBuffer* RadiosityData::GetAlbedoBuffer()
{
    return Derived(*this, &RadiosityData::albedoBuffer);
}

Enlighten::EmissiveBuffer* RadiosityData::GetEmissiveBuffer()
{
    return Derived(*this, &RadiosityData::emissiveBuffer);
}

Enlighten::DynamicMaterialWorkspace* RadiosityData::GetDynamicMaterialWorkspace()
{
    return Derived(*this, &RadiosityData::dynamicMaterialWorkspace);
}

void RadiosityData::GetTextureSize(int32_t& width, int32_t& height) const
{
    // Asks the core with the same arguments as AllocateDerivedBuffers, so the size fits the
    // images. The core must be loaded.
    Enlighten::GetTextureSize(systemCore, 1, width, height);
}

// Releases each member by the way it was obtained: kit blocks, visibility data, the texture and
// the chart map through their own functions, derived buffers through GeoFree. Fields are set to
// null, so a later getter call cannot return freed memory.
void RadiosityData::Destroy()
{
    FreeBlock(inputWorkspace);
    Enlighten::FreeVisibilityData(visibilityData);
    visibilityData = nullptr;
    FreeBlock(systemCore);
    FreeBlock(materialData);
    if (rgbxTexture != nullptr)
        rgbxTexture->Release();
    rgbxTexture = nullptr;
    DestroyGIImage(ecmImage);
    ecmImage = nullptr;
    FreeDerived(dynamicMaterialWorkspace);
    FreeDerived(albedoBuffer);
    FreeDerived(emissiveBuffer);
    FreeDerived(albedoTextureData);
    FreeDerived(emissiveTextureData);
}

void ProbeSetData::Destroy()
{
    FreeBlock(probeSetCore);
    DestroyProbeSetPositions(positions);
    positions = nullptr;
}

// The record is created by the map access only after the stream was read, so a failed load adds no
// empty record and leaves earlier data alone. The visibility and material loads work the same way.
bool GIDataStore::LoadSystemInputWorkspace(const core::string& folder, const Hash128& hash, bool quiet)
{
    Enlighten::InputWorkspace* loaded = nullptr;
    if (!LoadInputWorkspaceStream(loaded, folder, hash, kLoaderPlatform, quiet))
        return false;
    Store(m_Systems[hash].inputWorkspace, loaded, [](Enlighten::InputWorkspace* block) { Enlighten::FreeKitBlock(block); });
    return true;
}

bool GIDataStore::LoadSystemVisibility(const core::string& folder, const Hash128& hash, bool quiet)
{
    Enlighten::VisibilityData* loaded = nullptr;
    if (!LoadVisibilityStream(loaded, folder, hash, quiet))
        return false;
    Store(m_Systems[hash].visibilityData, loaded, Enlighten::FreeVisibilityData);
    return true;
}

bool GIDataStore::LoadSystemMaterialData(const core::string& folder, const Hash128& hash, bool quiet)
{
    Enlighten::ClusterAlbedoWorkspaceMaterialData* loaded = nullptr;
    if (!LoadMaterialDataStream(loaded, folder, hash, quiet))
        return false;
    Store(m_Systems[hash].materialData, loaded, [](Enlighten::ClusterAlbedoWorkspaceMaterialData* block) { Enlighten::FreeKitBlock(block); });
    return true;
}

// Loads the core, the RGBX texture and the chart map as one unit. If the core cannot be read, an
// existing record stays as it was; if one of the other two fails, the whole record goes, including
// blocks from earlier loads.
bool GIDataStore::LoadSystemCore(const core::string& folder, const Hash128& hash, bool quiet)
{
    Enlighten::RadSystemCore* core = nullptr;
    if (!LoadSystemCoreStream(core, folder, hash, kLoaderPlatform, quiet))
        return false;
    RadiosityData& data = m_Systems[hash];
    Store(data.systemCore, core, [](Enlighten::RadSystemCore* block) { Enlighten::FreeKitBlock(block); });
    Geo::GeoRGBXTexture* texture = nullptr;
    GIImage* chartMap = nullptr;
    const bool textureLoaded = LoadRGBXTextureStream(texture, folder, hash, quiet);
    // Stored before the chart map is tried, so a failure there leaves the texture in the record
    // that is being unloaded and not in a local pointer.
    if (textureLoaded)
        Store(data.rgbxTexture, texture, [](Geo::GeoRGBXTexture* t) { t->Release(); });
    // The chart map is not read at all when the texture failed. After UnloadSystem the reference
    // data is dangling and must not be touched.
    if (!textureLoaded || !LoadGIImageStream(chartMap, folder, hash, quiet))
    {
        UnloadSystem(hash);
        return false;
    }
    Store(data.ecmImage, chartMap, DestroyGIImage);
    // Reached only when everything is in place, so the pending list holds no half-loaded system.
    m_PendingSystems.Append(hash);
    return true;
}

bool GIDataStore::LoadProbeSet(const core::string& folder, const Hash128& hash, bool quiet)
{
    Enlighten::RadProbeSetCore* core = nullptr;
    if (!LoadProbeSetCoreStream(core, folder, hash, kLoaderPlatform, quiet))
        return false;
    // Same pattern as LoadSystemCore: without its positions the core is of no use, and the record
    // is removed again.
    ProbeSetData& data = m_ProbeSets[hash];
    Store(data.probeSetCore, core, [](Enlighten::RadProbeSetCore* block) { Enlighten::FreeKitBlock(block); });
    ProbeSetPositions* positions = nullptr;
    if (!LoadProbeSetPositionsStream(positions, folder, hash, quiet))
    {
        UnloadProbeSet(hash);
        return false;
    }
    Store(data.positions, positions, DestroyProbeSetPositions);
    m_PendingProbeSets.Append(hash);
    return true;
}

namespace
{
// Clears the source only after all its entries are copied.
void MoveAll(HashSet& from, HashSet& to)
{
    for (const Hash128& hash : from.Entries())
        to.Append(hash);
    from.Clear();
}
}

// Until this runs, new loads are absent from the loaded sets, so UnloadSystemsNotIn and
// UnloadProbeSetsNotIn do not consider them.
void GIDataStore::CommitPendingLoads()
{
    MoveAll(m_PendingSystems, m_LoadedSystems);
    MoveAll(m_PendingProbeSets, m_LoadedProbeSets);
}

// Removes the hash from both sets, as it may be pending or already committed. The hash is read
// again after the record is erased, so it must not refer to the map's own key; the unload helpers
// below pass hashes from lists of their own.
void GIDataStore::UnloadSystem(const Hash128& hash)
{
    m_Systems.erase(hash);
    m_LoadedSystems.Remove(hash);
    m_PendingSystems.Remove(hash);
}

void GIDataStore::UnloadProbeSet(const Hash128& hash)
{
    m_ProbeSets.erase(hash);
    m_LoadedProbeSets.Remove(hash);
    m_PendingProbeSets.Remove(hash);
}

namespace
{
// Unloads what is loaded but not requested. With A and B loaded and B and C requested, only A
// goes; C lands in toAdd, which is not used here.
template<typename Unload>
void UnloadNotIn(HashSet& loaded, HashSet& requested, Unload unload)
{
    dynamic_array<Hash128> toAdd;
    dynamic_array<Hash128> toRemove;
    if (ComputeHashSetDifference(loaded, requested, toAdd, toRemove) == 0)
        return;
    for (const Hash128& hash : toRemove)
        unload(hash);
}

// Collects first: unloading erases map entries.
template<typename Map, typename Unload>
void UnloadUnknown(const Map& entries, GIDataStore::RegisteredQuery isRegistered, void* userData, Unload unload)
{
    std::vector<Hash128> unknown;
    // Looks at every record, including ones that are pending or hold just a single stream, which
    // UnloadNotIn would not see.
    for (const auto& entry : entries)
        if (!isRegistered(userData, entry.first))
            unknown.push_back(entry.first);
    for (const Hash128& hash : unknown)
        unload(hash);
}
}

void GIDataStore::UnloadSystemsNotIn(HashSet& requested)
{
    UnloadNotIn(m_LoadedSystems, requested, [this](const Hash128& hash) { UnloadSystem(hash); });
}

void GIDataStore::UnloadProbeSetsNotIn(HashSet& requested)
{
    UnloadNotIn(m_LoadedProbeSets, requested, [this](const Hash128& hash) { UnloadProbeSet(hash); });
}

// The updater decides through the callback; userData is passed to it unchanged.
void GIDataStore::UnloadSystemsUnknownToUpdater(RegisteredQuery isRegistered, void* userData)
{
    UnloadUnknown(m_Systems, isRegistered, userData, [this](const Hash128& hash) { UnloadSystem(hash); });
}

void GIDataStore::UnloadProbeSetsUnknownToUpdater(RegisteredQuery isRegistered, void* userData)
{
    UnloadUnknown(m_ProbeSets, isRegistered, userData, [this](const Hash128& hash) { UnloadProbeSet(hash); });
}

// Looks up without inserting, unlike the map access in the load methods. The pointer leads into
// the map's record and must not be used after that system is unloaded.
RadiosityData* GIDataStore::FindRadiosityData(const Hash128& hash)
{
    auto it = m_Systems.find(hash);
    return it != m_Systems.end() ? &it->second : nullptr;
}

// Returns the address of the field, not its value: it can be non-null while the workspace itself
// is still null, when only other streams of the system are loaded.
Enlighten::InputWorkspace** GIDataStore::FindSystemInputWorkspace(const Hash128& hash)
{
    RadiosityData* data = FindRadiosityData(hash);
    return data != nullptr ? &data->inputWorkspace : nullptr;
}

// Null when no record exists; as with systems, the pointer ends with the unloading of the probe
// set.
ProbeSetData* GIDataStore::FindProbeSetData(const Hash128& hash)
{
    auto it = m_ProbeSets.find(hash);
    return it != m_ProbeSets.end() ? &it->second : nullptr;
}
