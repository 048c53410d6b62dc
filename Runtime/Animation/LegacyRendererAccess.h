#pragma once
// What legacy animation asks of renderers, which sit above this module: their material slots (for animated
// material properties) and whether they are visible (for culling, which the Animator asks too). The renderer
// module installs it; without it material curves write nothing and no renderer counts as visible.
#include <cstdint>

class Material;
class Object;

class ILegacyRendererAccess
{
public:
    virtual ~ILegacyRendererAccess() = default;
    virtual int32_t GetMaterialCount(Object& renderer) const = 0;
    // The renderer's own copy of the slot's material, made on first use; null when there is none.
    virtual Material* GetInstantiatedMaterial(Object& renderer, int32_t index) const = 0;
    // Registered for culling and flagged visible.
    virtual bool IsVisible(Object& renderer) const = 0;
};

void SetLegacyRendererAccess(ILegacyRendererAccess* access);
ILegacyRendererAccess* GetLegacyRendererAccess();
