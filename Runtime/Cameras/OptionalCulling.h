#pragma once
// The module interface for objects culled outside the culling scene (GetOptionalCullingInterface).
// Such a module hands a light's shadow casters over by their bounds only; when the light's map is
// drawn, it is asked for the renderers behind those that reach each pass. No module of the player
// provides one: bounds-only casters then still shape the map but draw nothing.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

class BaseRenderer;
struct CullResults;

// The bounds-only casters of one light that reach one shadow pass (a cascade or a cube face):
// indices into the culling results' extra-caster bounds.
struct ExternalShadowCasterResult
{
    int32_t passIndex = 0;
    dynamic_array<int32_t> casters{kMemTempJobAlloc};
};

class IOptionalCulling
{
public:
    virtual ~IOptionalCulling() = default;
    // Appends the renderers behind the result's casters; main thread, while the map is drawn.
    virtual void GetShadowCasterRenderers(const CullResults& results, const ExternalShadowCasterResult& result, dynamic_array<BaseRenderer*>& out) = 0;
};
