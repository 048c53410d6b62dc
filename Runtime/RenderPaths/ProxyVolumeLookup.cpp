/*
 * Turns a node's proxy-volume index into volume values bound for its draw.
 * CurrentProxyVolumeLookup wraps the manager's record array, FindNodeVolume builds a state from
 * one record, and SetNodeProxyVolume binds that state through the cache's batcher when it differs
 * from the last one bound. The lookup keeps a pointer to the records, so it must not outlive them.
 */
#include "Runtime/RenderPaths/ProxyVolumeLookup.h"

#include "Runtime/GfxDevice/RenderNodeRecord.h"

ProbeVolumeState ProbeVolumeStateFromRecord(const LightProbeProxyVolumeRecord& record)
{
    ProbeVolumeState state = ProbeVolumeState::MakeDefault();
    state.texture = TextureID(record.combinedTexture);
    state.textureMode3 = TextureID(record.realtimeTexture);
    state.texelValue = record.texelSize;
    state.worldToVolume = record.worldToVolume;
    state.center = record.samplingBounds.m_Center;
    state.halfSize = record.samplingBounds.m_Extent;
    state.local = record.local != 0;
    state.valid = true;
    return state;
}

bool ProxyVolumeRecordLookup::FindNodeVolume(const RenderNode& node, ProbeVolumeState& out) const
{
    const size_t index = node.lightProbeProxyVolumeIndex;
    if (m_Records == nullptr || index == 0xFFFF || index >= m_Records->size())
        return false;
    out = ProbeVolumeStateFromRecord((*m_Records)[index]);
    return true;
}

ProxyVolumeRecordLookup CurrentProxyVolumeLookup()
{
    const LightProbeProxyVolumeManager* manager = GetLightProbeProxyVolumeManagerPtr();
    return ProxyVolumeRecordLookup(manager != nullptr && manager->IsEnabled() ? &manager->GetRecords() : nullptr);
}

void SetNodeProxyVolume(ProbeVolumeCache& cache, const ProbeVolumeLookup& volumes, const RenderNode& node, bool useVolume, int32_t lightingMode)
{
    ProbeVolumeState state;
    const bool found = useVolume && volumes.FindNodeVolume(node, state) && state.valid;
    // -1 stands for each way of having no volume, so a node with index 0xFFFF followed by one with
    // useVolume off binds nothing. Volume 3 in mode 1 followed by volume 3 in mode 2 does bind
    // again.
    const int32_t index = found ? int32_t(node.lightProbeProxyVolumeIndex) : -1;
    // Without a volume the mode picks between two equal default textures: nothing to bind again.
    if (index == cache.lastVolumeIndex && (index < 0 || lightingMode == cache.lastLightingMode))
        return;
    if (!found)
        state = ProbeVolumeState::MakeDefault();
    SetupProbeVolume(*cache.batcher, state, lightingMode, found);
    cache.lastVolumeIndex = index;
    cache.lastLightingMode = lightingMode;
}
