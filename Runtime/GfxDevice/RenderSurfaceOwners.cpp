/*
 * Holds one global map from surface address to render texture, reached through a pointer that is
 * null before creation and after destruction.
 */
#include "Runtime/GfxDevice/RenderSurfaceOwners.h"

#include "Runtime/Memory/MemoryManager.h"

namespace
{
RenderSurfaceOwners* s_Owners = nullptr;
}

void RenderSurfaceOwners::Set(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (surface == nullptr)
        return;
    bool inserted = false;
    // The bucket may belong to a surface already present, so the value is written whether or not
    // the insert was new.
    if (auto* bucket = m_Owners.Insert(surface, texture, &inserted))
        bucket->value = texture;
}

bool RenderSurfaceOwners::Remove(const RenderSurfaceBase* surface) { return surface != nullptr && m_Owners.Erase(surface); }

RenderTexture* RenderSurfaceOwners::Find(const RenderSurfaceBase* surface) const
{
    if (surface == nullptr)
        return nullptr;
    auto* bucket = m_Owners.Find(surface);
    return bucket != nullptr ? bucket->value : nullptr;
}

RenderSurfaceOwners* GetRenderSurfaceOwners() { return s_Owners; }

void CreateRenderSurfaceOwners()
{
    if (s_Owners == nullptr)
        s_Owners = ORVAN_NEW(RenderSurfaceOwners, kMemRenderer, kMemRenderer);
}

void DestroyRenderSurfaceOwners()
{
    ORVAN_DELETE(s_Owners, kMemRenderer);
    // Makes the getter return null and lets a later create build a new map.
    s_Owners = nullptr;
}
