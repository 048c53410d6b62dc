/*
 * Connects renderer systems to a light's culled casters through a callback list and a table with
 * one function per renderer type, which is read and written without a lock.
 * PrepareShadowCastersByType walks the light's visible casters once, collects their renderers per
 * type and calls that type's function. AddBoundsOnlyShadowCasters appends casters that have bounds
 * but no scene node.
 */
#include "Runtime/Cameras/ShadowCasterPreparations.h"

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
ShadowCasterPreparation s_Preparations[kRendererTypeCount] = {};
CallbackArray<CullResults&, ShadowedLight&> s_CulledCasters;
}

void RegisterShadowCasterPreparation(uint32_t rendererType, ShadowCasterPreparation preparation)
{
    if (rendererType >= uint32_t(kRendererTypeCount))
    {
        ErrorString("A shadow-caster preparation was registered for an unknown renderer type");
        return;
    }
    s_Preparations[rendererType] = preparation;
}

ShadowCasterPreparation GetShadowCasterPreparation(uint32_t rendererType)
{
    return rendererType < uint32_t(kRendererTypeCount) ? s_Preparations[rendererType] : nullptr;
}

CallbackArray<CullResults&, ShadowedLight&>& GetCulledShadowCasterCallbacks() { return s_CulledCasters; }

bool AddBoundsOnlyShadowCasters(CullResults& results, ShadowedLight& light, const AABB* bounds, int32_t count)
{
    if (count <= 0 || bounds == nullptr)
        return count == 0;
    const int32_t total = light.extraCasterCount + count;
    int32_t* indices = static_cast<int32_t*>(ORVAN_MALLOC(kMemTempJobAlloc, sizeof(int32_t) * size_t(total)));
    const size_t first = results.extraCasterBounds.size();
    // Both allocations come before any change to the light, so a failure leaves its casters as
    // they were.
    if (indices == nullptr || !results.extraCasterBounds.resize_uninitialized(first + size_t(count)))
    {
        ORVAN_FREE(kMemTempJobAlloc, indices);
        return false;
    }
    for (int32_t i = 0; i < light.extraCasterCount; ++i)
        indices[i] = light.extraCasterIndices[i];
    for (int32_t i = 0; i < count; ++i)
    {
        results.extraCasterBounds[first + size_t(i)] = bounds[i];
        // With 2 extra casters on the light, 5 bounds in the results and a count of 3, the new
        // bounds take places 5 to 7 and indices[2..4] become 5, 6, 7.
        indices[light.extraCasterCount + i] = int32_t(first) + i;
    }
    ORVAN_FREE(kMemTempJobAlloc, light.extraCasterIndices);
    light.extraCasterIndices = indices;
    light.extraCasterCount = total;
    return true;
}

void PrepareShadowCastersByType(const CullResults& results, const ShadowedLight& light)
{
    bool any = false;
    for (ShadowCasterPreparation preparation : s_Preparations)
        any = any || preparation != nullptr;
    if (!any)
        return;
    dynamic_array<BaseRenderer*> byType[kRendererTypeCount];
    ForEachVisibleShadowCaster(results, light, [&](const SceneNode& node) {
        const uint32_t type = uint32_t(node.renderer->GetRendererType());
        if (type < uint32_t(kRendererTypeCount) && s_Preparations[type] != nullptr)
            byType[type].push_back(node.renderer);
    });
    // Waiting for the end of the walk gives each type one call with all its renderers. The arrays
    // die with this function, so a preparation must not keep the pointer.
    for (int t = 0; t < kRendererTypeCount; ++t)
        if (!byType[t].empty())
            s_Preparations[t](byType[t].data(), int32_t(byType[t].size()), light);
}
