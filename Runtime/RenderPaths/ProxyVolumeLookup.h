#pragma once
// The camera's light-probe proxy volumes as the render paths bind them: a node's volume index picks
// one of the manager's render records, turned into the values the per-draw state writes.
#include "Runtime/Cameras/LightProbeProxyVolumeManager.h"
#include "Runtime/RenderPaths/PerObjectValueCaches.h"

// The record's values; valid is set.
ProbeVolumeState ProbeVolumeStateFromRecord(const LightProbeProxyVolumeRecord& record);

// A node's volume among the records (none for no records, the no-volume index 0xFFFF or an index
// past the records: the list may have shrunk since the node was prepared).
class ProxyVolumeRecordLookup final : public ProbeVolumeLookup
{
public:
    explicit ProxyVolumeRecordLookup(const dynamic_array<LightProbeProxyVolumeRecord>* records) : m_Records(records) {}
    bool FindNodeVolume(const RenderNode& node, ProbeVolumeState& out) const override;

private:
    const dynamic_array<LightProbeProxyVolumeRecord>* m_Records;
};

// The records of the process's manager while it has proxy volumes enabled this frame, else none.
ProxyVolumeRecordLookup CurrentProxyVolumeLookup();

// Binds the node's volume (none when it has none or `useVolume` is off) with the lighting mode when the volume
// index differs from the cache's last call, or the mode does for a volume; the cache then holds both.
void SetNodeProxyVolume(ProbeVolumeCache& cache, const ProbeVolumeLookup& volumes, const RenderNode& node, bool useVolume, int32_t lightingMode);
