#pragma once
// What renderer systems may do with a light's culled shadow casters before its map is drawn:
// observers of every light's culled casters, and one preparation per renderer type handed that
// type's casters (a system that must build or update geometry before it can cast).
#include <cstdint>

#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Core/CallbackArray.h"

class BaseRenderer;

using ShadowCasterPreparation = void (*)(BaseRenderer* const* renderers, int32_t count, const ShadowedLight& light);

// A type outside the renderer-type table is refused with an error; null removes the type's preparation.
void RegisterShadowCasterPreparation(uint32_t rendererType, ShadowCasterPreparation preparation);
ShadowCasterPreparation GetShadowCasterPreparation(uint32_t rendererType);

// Invoked with each light's culled casters as its shadow map is prepared. A module that culls
// objects of its own adds the light's casters among them here (AddBoundsOnlyShadowCasters).
CallbackArray<CullResults&, ShadowedLight&>& GetCulledShadowCasterCallbacks();

// Appends casters known by their bounds only to the light: their bounds go to the results'
// extra-caster bounds, their indices there to the light. False (nothing added) when out of memory.
bool AddBoundsOnlyShadowCasters(CullResults& results, ShadowedLight& light, const AABB* bounds, int32_t count);

// The light's visible casters grouped by renderer type, each group handed to its type's
// preparation; types without one are skipped.
void PrepareShadowCastersByType(const CullResults& results, const ShadowedLight& light);

// Calls visit(node) for each of the light's visible casters that has a renderer, source by source in list order.
template<class Visit>
void ForEachVisibleShadowCaster(const CullResults& results, const ShadowedLight& light, Visit&& visit)
{
    for (int s = 0; s < kRenderNodeSourceCount; ++s)
    {
        const IndexList& list = light.visibleCasters[s];
        const SceneNode* nodes = results.visibleNodeSources[s];
        if (nodes == nullptr || list.indices == nullptr)
            continue;
        for (int32_t i = 0; i < list.size; ++i)
            if (nodes[list.indices[i]].renderer != nullptr)
                visit(nodes[list.indices[i]]);
    }
}
