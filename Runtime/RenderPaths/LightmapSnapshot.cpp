/*
 * Flattens the lightmap settings' object references into plain texture IDs held by the snapshot,
 * so its readers need no object lookups. Whatever the snapshot held before is discarded first, so
 * one snapshot can be filled repeatedly.
 */
#include "Runtime/RenderPaths/LightmapSnapshot.h"

#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace
{
TextureID LightmapTextureID(int32_t instanceID)
{
    // ID 0 skips the lookup; an ID that does not resolve to a texture also ends up as texture 0.
    const Texture* texture = instanceID != 0 ? dynamic_object_cast<Texture>(InstanceIdToObject(instanceID)) : nullptr;
    return texture != nullptr ? texture->GetTextureID() : TextureID(0);
}
}

void TakeLightmapSnapshot(LightmapSnapshot& snapshot)
{
    snapshot.baked.clear();
    snapshot.dynamic.clear();
    snapshot.data = LightmapTextureData();
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    if (settings == nullptr)
        return;
    for (const LightmapData& data : settings->m_Lightmaps)
        snapshot.baked.push_back(
            LightmapTextureEntry{LightmapTextureID(data.m_Lightmap), LightmapTextureID(data.m_DirLightmap), LightmapTextureID(data.m_ShadowMask)});
    snapshot.data.lightmapsMode = settings->m_LightmapsMode;
    // Taken after the loop, because push_back may move the array's storage and leave an earlier
    // pointer dangling.
    snapshot.data.baked = snapshot.baked.data();
    snapshot.data.bakedCount = uint32_t(snapshot.baked.size());
    for (const LightmapTextureIDs& published : settings->GetLightingData().m_RealtimeTextures)
        snapshot.dynamic.push_back(LightmapTextureEntry{TextureID(published.lightmap), TextureID(published.directional), 0});
    snapshot.data.dynamic = snapshot.dynamic.data();
    snapshot.data.dynamicCount = uint32_t(snapshot.dynamic.size());
}
