#pragma once
// What render nodes need of the materials module: a material's shared data with a reference
// added, the fallback material's, and their release. The materials module installs itself;
// without one every node material is empty.
#include <cstdint>

class Object;
struct SharedMaterialData;

// What the render paths read of a node's material when they make its render objects.
struct RenderNodeMaterialInfo
{
    // The material's shader (the error shader for a missing one), or null.
    const Object* shader = nullptr;
    // 12 bits.
    uint32_t sortIndex = 0;
    bool instancing = false;
    // The render queue of the material's shader.
    int32_t shaderRenderQueue = 2000;
};

class RenderNodeMaterialSource
{
public:
    // False when the material is unknown: it makes no render object.
    virtual bool DescribeMaterial(const SharedMaterialData* data, RenderNodeMaterialInfo& info) const
    {
        (void)data;
        (void)info;
        return false;
    }
    virtual ~RenderNodeMaterialSource() = default;
    // Main thread: resolves the ID (loading when needed), rebuilds stale properties and adds a
    // reference. Null for ID 0 or a missing material.
    virtual SharedMaterialData* AcquireMaterial(int32_t materialID, int32_t& customRenderQueue) = 0;
    // Any thread: live materials only; a reference only when the shared data is built and current.
    // missing is set when no live material has the ID.
    virtual SharedMaterialData* AcquireMaterialThreaded(int32_t materialID, int32_t& customRenderQueue, bool& missing) = 0;
    // The hidden shaderless material made at start-up, with a reference added.
    virtual SharedMaterialData* AcquireFallbackMaterial() = 0;
    // Live, with its shared data built and current.
    virtual bool IsMaterialReady(int32_t materialID) const = 0;
    virtual void ReleaseMaterial(SharedMaterialData* data) = 0;
};

RenderNodeMaterialSource* GetRenderNodeMaterialSource();
// Null removes it. The caller keeps ownership.
void SetRenderNodeMaterialSource(RenderNodeMaterialSource* source);
