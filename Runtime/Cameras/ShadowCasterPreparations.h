#pragma once
// What renderer systems may do with a light's culled shadow casters before its map is drawn:
// observers of every light's culled casters, and one preparation per renderer type handed that
// type's casters (a system that must build or update geometry before it can cast).
#include <cstdint>

#include "Runtime/Core/CallbackArray.h"

class BaseRenderer;
struct CullResults;
struct ShadowedLight;

using ShadowCasterPreparation = void (*)(BaseRenderer* const* renderers, int32_t count, const ShadowedLight& light);

// A type outside the renderer-type table is refused with an error; null removes the type's preparation.
void RegisterShadowCasterPreparation(uint32_t rendererType, ShadowCasterPreparation preparation);
ShadowCasterPreparation GetShadowCasterPreparation(uint32_t rendererType);

// Invoked with each light's culled casters as its shadow map is prepared.
CallbackArray<const CullResults&, const ShadowedLight&>& GetCulledShadowCasterCallbacks();

// The light's visible casters grouped by renderer type, each group handed to its type's
// preparation; types without one are skipped.
void PrepareShadowCastersByType(const CullResults& results, const ShadowedLight& light);
