/*
 * Finds or makes the texture set of a system's atlas, gives out the address where the system
 * writes its texels, and later uploads and releases those textures. The mapping leads from a
 * system's GUID to its atlas, and the atlas hash is the key into the manager's map, which is how
 * systems in one atlas reach the same set. GetSystemOutputPixels counts a user on the set it gives
 * out, and the release functions leave a set alone while that count is above zero. Dirty flags
 * raised when a texture is made or written are cleared by UploadDirtyAtlasTextures.
 */
#include "Runtime/GI/Enlighten/AtlasTextures.h"

#include <cstring>
#include <vector>

#include "Kits/GIKit/GeoRGBXTexture.h"

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GISystemTextures.h"
#include "Runtime/GI/Enlighten/RealtimeGIModule.h"
#include "Runtime/GfxDevice/TextureFormatInfo.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TexturePixelStore.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
Hash128 AsHash(const SystemGuid& guid)
{
    Hash128 hash;
    // The 16 bytes are taken over unchanged, so a GUID and the input hash it was made from compare
    // equal.
    std::memcpy(hash.u64, guid.bytes, 16);
    return hash;
}

// The mapping's system whose input hash is the GUID, and its atlas; false when either is missing.
bool FindSystemAtlas(const SystemGuid& guid, const EnlightenSceneMapping& mapping, const EnlightenSystemInformation*& system,
                     const EnlightenSystemAtlasInformation*& atlas)
{
    const Hash128 key = AsHash(guid);
    for (const EnlightenSystemInformation& candidate : mapping.m_Systems)
    {
        if (!(candidate.inputSystemHash == key))
            continue;
        // The index is checked before it is used. The hash has matched by now, so a bad index ends
        // the search instead of moving on to another system.
        if (candidate.atlasIndex < 0 || size_t(candidate.atlasIndex) >= mapping.m_SystemAtlases.size())
            return false;
        system = &candidate;
        atlas = &mapping.m_SystemAtlases[size_t(candidate.atlasIndex)];
        return true;
    }
    return false;
}

// Makes texture k of the set when it does not resolve; dirty and not valid when made.
Texture2D* EnsureTexture(AtlasTextureSet& set, int k, int32_t atlasSize, int32_t type)
{
    // The slot holds an instance ID, not a pointer, so a texture destroyed elsewhere shows up as
    // null here and is made again in the same slot.
    if (Texture2D* existing = set.GetTexture(k))
        return existing;
    Texture2D* texture = BuildSystemTexture(atlasSize, atlasSize, type);
    set.textures[k] = texture != nullptr ? texture->GetInstanceID() : 0;
    set.dirty[k] = true;
    set.valid[k] = false;
    return texture;
}

// Copies the system's RGBX texels to its offset in the atlas texture. The target stays as it is
// when the store has no such texels for the system or the image cannot be written.
void CopyRGBXIntoAtlas(EnlightenRuntimeManager& manager, Texture2D& target, const EnlightenSystemInformation& system)
{
    RadiosityData* data = manager.dataStore.FindRadiosityData(system.radiositySystemHash);
    if (data == nullptr || data->rgbxTexture == nullptr || data->rgbxTexture->GetTexels() == nullptr)
        return;
    ImageReference destination;
    if (!target.GetWritableImage(destination, 0, 0))
        return;
    const Geo::GeoRGBXTexture& rgbx = *data->rgbxTexture;
    const int32_t format = target.GetTextureFormat();
    ImageReference source;
    // The source is described with the target's format and tightly packed rows: a width of 64 at 4
    // bytes per pixel gives a row of 256 bytes.
    InitImageReference(source, rgbx.GetWidth(), rgbx.GetHeight(), rgbx.GetWidth() * int32_t(GetTextureFormatBytesPerPixel(format)), format,
                       const_cast<uint32_t*>(rgbx.GetTexels()));
    BlitAt(source, destination, system.atlasOffsetX, system.atlasOffsetY);
}

void FreeSet(AtlasTextureSet* set)
{
    ORVAN_DELETE(set, kMemGI);
}
}

Texture2D* AtlasTextureSet::GetTexture(int index) const
{
    if (index < 0 || index >= kTextureCount || textures[index] == 0)
        return nullptr;
    // The cast also gives null when the ID belongs to an object that is not a Texture2D.
    return dynamic_object_cast<Texture2D>(InstanceIdToObject(textures[index]));
}

int32_t GetOutputTextureFormat(int32_t outputIndex)
{
    return outputIndex == 0 ? GetIrradianceTextureFormat() : GetDirectionalityTextureFormat();
}

bool SystemFitsAtlas(const SystemGuid& guid, int32_t width, int32_t height, const EnlightenSceneMapping& mapping)
{
    const EnlightenSystemInformation* system = nullptr;
    const EnlightenSystemAtlasInformation* atlas = nullptr;
    if (!FindSystemAtlas(guid, mapping, system, atlas))
        return false;
    // The sums are made in 64 bits so that a large offset plus a large size cannot overflow. In an
    // atlas of 512, a width of 64 at offset 448 just fits (512 <= 512), while 65 does not.
    const int64_t size = atlas->atlasSize;
    return width >= 0 && height >= 0 && system->atlasOffsetX >= 0 && system->atlasOffsetY >= 0 && system->atlasOffsetX + int64_t(width) <= size &&
           system->atlasOffsetY + int64_t(height) <= size;
}

void* GetSystemOutputPixels(EnlightenRuntimeManager& manager, const SystemGuid& guid, AtlasTextureSet*& systemAtlas, int32_t outputIndex,
                            const EnlightenSceneMapping& mapping)
{
    // An index other than 1 is treated as irradiance.
    const int k = outputIndex == 1 ? 1 : 0;
    const EnlightenSystemInformation* system = nullptr;
    const EnlightenSystemAtlasInformation* atlas = nullptr;
    if (!FindSystemAtlas(guid, mapping, system, atlas))
    {
        systemAtlas = nullptr;
        return nullptr;
    }
    AtlasTextureSet* set = nullptr;
    auto found = manager.atlasTexturesByHash.find(atlas->atlasHash);
    if (found == manager.atlasTexturesByHash.end())
    {
        set = ORVAN_NEW(AtlasTextureSet, kMemGI);
        if (set == nullptr)
        {
            systemAtlas = nullptr;
            return nullptr;
        }
        // A pending count above zero keeps ReleaseUnusedAtlasTextures away from the set while it
        // is being entered in the map.
        set->pendingCount.store(1);
        manager.atlasTexturesByHash[atlas->atlasHash] = set;
        set->pendingCount.fetch_sub(1);
    }
    else
    {
        set = found->second;
        // A new set already counts its first user through the initial value of userCount, so only
        // a set found in the map is counted up. Two systems with two outputs each bring it to 4.
        set->userCount.fetch_add(1);
    }
    Texture2D* texture = EnsureTexture(*set, k, atlas->atlasSize, k == 0 ? kGITextureIrradiance : kGITextureDirectionality);
    // The RGBX copy is not an output a system can ask for, so it is filled along with
    // directionality. It is flagged dirty even when the texture already existed, because this
    // system's rectangle has just been written.
    if (k == 1)
    {
        if (Texture2D* rgbx = EnsureTexture(*set, 2, atlas->atlasSize, kGITextureDirectionality))
        {
            CopyRGBXIntoAtlas(manager, *rgbx, *system);
            set->dirty[2] = true;
            set->valid[2] = true;
        }
    }
    systemAtlas = set;
    if (texture == nullptr || texture->GetTexData() == nullptr)
        return nullptr;
    // Must come before the address is taken: unsharing may give the texture other pixel storage,
    // and the system writes through the returned pointer.
    texture->UnshareTextureData();
    const int64_t bytesPerPixel = GetTextureFormatBytesPerPixel(texture->GetTextureFormat());
    // Whole atlas rows first, then texels within the row. With an atlas of 512, offset (64, 32)
    // and 4 bytes per pixel this is 32 * 512 * 4 + 64 * 4 = 65792 bytes.
    return texture->GetTexData()->pixels.data() + int64_t(system->atlasOffsetY) * atlas->atlasSize * bytesPerPixel +
           int64_t(system->atlasOffsetX) * bytesPerPixel;
}

int32_t GetOutputRowPitch(const SystemGuid& guid, int32_t outputIndex, const EnlightenSceneMapping& mapping)
{
    const EnlightenSystemInformation* system = nullptr;
    const EnlightenSystemAtlasInformation* atlas = nullptr;
    if (!FindSystemAtlas(guid, mapping, system, atlas))
        return 0;
    // The pitch spans the whole atlas, not the system's rectangle, so adding it to a texel's
    // address reaches the texel below. An atlas of 512 at 4 bytes per pixel gives 2048.
    return atlas->atlasSize * int32_t(GetTextureFormatBytesPerPixel(GetOutputTextureFormat(outputIndex)));
}

void ReleaseAtlasTextureSet(AtlasTextureSet& set)
{
    if (set.userCount.load() > 0)
    {
        ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
        return;
    }
    for (int k = 0; k < AtlasTextureSet::kTextureCount; ++k)
    {
        if (Texture2D* texture = set.GetTexture(k))
            DeleteObject(texture);
        set.textures[k] = 0;
    }
}

void ReleaseAllAtlasTextures(EnlightenRuntimeManager& manager)
{
    for (auto it = manager.atlasTexturesByHash.begin(); it != manager.atlasTexturesByHash.end();)
    {
        AtlasTextureSet* set = it->second;
        ReleaseAtlasTextureSet(*set);
        if (set->userCount.load() > 0)
        {
            ++it;
            continue;
        }
        FreeSet(set);
        // Erasing yields the next entry, so the iterator is advanced by hand only for a set that
        // is kept.
        it = manager.atlasTexturesByHash.erase(it);
    }
}

bool UploadDirtyAtlasTextures(EnlightenRuntimeManager& manager)
{
    bool changed = false;
    for (auto& [hash, set] : manager.atlasTexturesByHash)
    {
        for (int k = 0; k < AtlasTextureSet::kTextureCount; ++k)
        {
            if (!set->dirty[k])
                continue;
            // The flag alone makes the result true, even when the texture no longer resolves and
            // nothing is uploaded.
            set->dirty[k] = false;
            if (Texture2D* texture = set->GetTexture(k))
                texture->Apply(false, false);
            changed = true;
        }
    }
    return changed;
}

void ReleaseUnusedAtlasTextures(EnlightenRuntimeManager& manager)
{
    // Hashes are gathered first because erasing an entry inside the range loop would invalidate
    // its iterator.
    std::vector<Hash128> unused;
    for (const auto& [hash, set] : manager.atlasTexturesByHash)
        if (set->userCount.load() == 0 && set->pendingCount.load() == 0)
            unused.push_back(hash);
    for (const Hash128& hash : unused)
    {
        auto it = manager.atlasTexturesByHash.find(hash);
        ReleaseAtlasTextureSet(*it->second);
        FreeSet(it->second);
        manager.atlasTexturesByHash.erase(it);
    }
}

// Ignores the user counts, so no system may be left that points at a set: the destructor of
// AtlasedSystem still writes to the set's count.
void FreeAllAtlasTextureRecords(EnlightenRuntimeManager& manager)
{
    for (auto& [hash, set] : manager.atlasTexturesByHash)
        FreeSet(set);
    manager.atlasTexturesByHash.clear();
}
