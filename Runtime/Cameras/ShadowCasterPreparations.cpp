#include "Runtime/Cameras/ShadowCasterPreparations.h"

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullResults.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
ShadowCasterPreparation s_Preparations[kRendererTypeCount] = {};
CallbackArray<const CullResults&, const ShadowedLight&> s_CulledCasters;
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

CallbackArray<const CullResults&, const ShadowedLight&>& GetCulledShadowCasterCallbacks() { return s_CulledCasters; }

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
    for (int t = 0; t < kRendererTypeCount; ++t)
        if (!byType[t].empty())
            s_Preparations[t](byType[t].data(), int32_t(byType[t].size()), light);
}
