#pragma once
// Which render texture each device surface belongs to, so the texture behind the device's
// active colour or depth surface can be found. Neither side is owned. The map exists while the
// graphics device does.
//
// Main thread only.
#include "Runtime/Memory/MemLabel.h"
#include "Runtime/Core/OpenHashTable.h"

struct RenderSurfaceBase;
class RenderTexture;

class RenderSurfaceOwners
{
public:
    explicit RenderSurfaceOwners(MemLabelId label) : m_Owners(label) {}

    // Nothing for a null surface; a known surface takes the new owner.
    void Set(const RenderSurfaceBase* surface, RenderTexture* texture);
    // True when the surface was known.
    bool Remove(const RenderSurfaceBase* surface);
    // The owner, or null.
    RenderTexture* Find(const RenderSurfaceBase* surface) const;

    uint32_t GetCount() const { return m_Owners.size(); }
    uint32_t GetBucketCount() const { return m_Owners.GetBucketCount(); }

private:
    struct SurfaceHash
    {
        uint32_t operator()(const RenderSurfaceBase* surface) const
        {
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(surface) * 0x5497FDB5u);
        }
    };
    struct SurfaceEqual
    {
        bool operator()(const RenderSurfaceBase* a, const RenderSurfaceBase* b) const { return a == b; }
    };

    OpenHashTable<const RenderSurfaceBase*, RenderTexture*, SurfaceHash, SurfaceEqual> m_Owners;
};

// The device's map, or null while there is no device.
RenderSurfaceOwners* GetRenderSurfaceOwners();
// Device creation and destruction call these; creating twice keeps the first map.
void CreateRenderSurfaceOwners();
void DestroyRenderSurfaceOwners();
