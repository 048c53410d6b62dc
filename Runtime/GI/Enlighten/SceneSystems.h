#pragma once
// Keeps the kit's systems and probe sets equal to what the open scenes ask for: loads the missing
// data, removes the surplus from the kit, adds the missing systems with their output textures and
// the missing probe sets with their place in the probe output, and publishes the output textures.
#include <cstdint>
#include <map>

#include "Runtime/Core/DynamicArray.h"
#include "Runtime/GI/Enlighten/GIDataStore.h"
#include "Runtime/GI/Enlighten/GILights.h"

class EnlightenRuntimeManager;
class LightProbes;
struct EnlightenSceneMapping;

struct SystemDifference
{
    dynamic_array<Hash128> toAdd{kMemGI};
    dynamic_array<GuidRecord> toRemove{kMemGI};
    bool empty() const { return toAdd.empty() && toRemove.empty(); }
};
using ProbeSetDifference = SystemDifference;

// Probe-set data hash -> index of its first probe in the probe output.
using ProbeIndexMap = std::map<Hash128, int32_t, Hash128Order>;

// What the table holds against what is wanted, both in hash order.
void ComputeDifference(GuidTable& registered, HashSet& wanted, SystemDifference& difference);

void SyncSystems(EnlightenRuntimeManager& manager, HashSet& wanted, bool unload, const EnlightenSceneMapping& mapping);
void SyncProbeSets(EnlightenRuntimeManager& manager, HashSet& wanted, bool unload, const ProbeIndexMap& probeIndexes);
void AddRemoveSystems(EnlightenRuntimeManager& manager, const SystemDifference& difference, const EnlightenSceneMapping& mapping, bool addOnly);
void AddRemoveProbeSets(EnlightenRuntimeManager& manager, const ProbeSetDifference& difference, const ProbeIndexMap& probeIndexes);
bool RegisterProbeSet(EnlightenRuntimeManager& manager, const Hash128& hash, ProbeSetData& data, const ProbeIndexMap& probeIndexes);
// The active light probes when their data is usable, else null.
LightProbes* GetRealtimeLightProbes();
// Fills the index map from the light probes (none: empty) and sizes the probe output to their probe
// count, taking every probe set out of the kit first when one of them has to go.
void SyncProbeOutput(EnlightenRuntimeManager& manager, const LightProbes* lightProbes, ProbeIndexMap& probeIndexes);
// Detaches the probe output from its reader first: the buffer may move.
void ResizeProbeOutput(EnlightenRuntimeManager& manager, size_t count);
// The light probes read the probe output as their realtime coefficients when it holds one record
// per probe.
void HandProbeOutputToLightProbes(EnlightenRuntimeManager& manager, LightProbes& lightProbes);
void DetachProbeOutput(EnlightenRuntimeManager& manager);
void RegisterLoadedContent(EnlightenRuntimeManager& manager);
// One irradiance / directionality / RGBX triple of instance IDs per atlas, for the lighting settings.
void PublishOutputTextures(EnlightenRuntimeManager& manager);
// The texture of output index (0 to 2) of the registered system with the data hash; null without one.
class Texture2D;
Texture2D* GetSystemOutputTexture(EnlightenRuntimeManager& manager, const Hash128& hash, int32_t index);

// Fills the manager's service slots with the scene-system work above.
void InstallSceneSystemServices();
