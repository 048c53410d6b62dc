#pragma once
// The realtime lights the kit lights its systems with. Each light is known by a key hashed from
// everything GI reads of it, so a changed light shows up as its old key gone and a new one added;
// every frame only those differences are sent to the kit.
#include "Runtime/GI/Enlighten/GILights.h"
#include "Runtime/Serialize/Hash128.h"

class EnlightenRuntimeManager;
class LightSharedSettings;
class OrvanInputLightFalloffTable;
namespace Enlighten
{
class UpdateManager;
}

// The light's GI hash chained with its baking-output pair.
Hash128 MakeLightKey(const LightSharedSettings& light);
// Everything but the key and the data word; a light without a falloff table of its own samples
// the given default.
void FillGILight(GILight& record, const LightSharedSettings& light, const OrvanInputLightFalloffTable* defaultTable);
// Posts the record's light to the kit; false for rectangle and disc lights (the kit has no such
// kinds) and without an update manager.
bool SendLightToKit(const GILight& record, Enlighten::UpdateManager* updateManager);
// The frame step: removals and additions against what the kit already holds.
void UpdateLights(EnlightenRuntimeManager& manager);
// The holder takes a reference to the new table and gives back the one it had.
void ReplaceFalloffTable(OrvanInputLightFalloffTable*& holder, OrvanInputLightFalloffTable* table);
// The kit's default samples with entries 2 to 14 replaced by the engine's attenuation at the
// sample distances.
void BuildDefaultFalloffValues(float* values);
// Installs the frame step in the manager's services.
void InstallLightServices();
