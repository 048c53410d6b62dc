#pragma once
// Drawables that exist for one frame only and are no engine objects (canvas batches, immediate
// mesh drawing): made by their producer, handed to an intermediate-renderer list, culled and
// drawn like registered renderers that frame, and deleted when the list is cleared.
#include <cstdint>

#include "Runtime/Cameras/BaseRenderer.h"
#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Core/DynamicArray.h"

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}
    ~IntermediateRenderer() override;

    // Their memory is the renderer memory; subclasses with pools of their own replace both.
    static void* operator new(size_t size);
    static void operator delete(void* memory);

    // A layer above 31 becomes 0; bounds with an infinity or NaN give the invalid bounds.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int32_t materialID, int32_t layer, uint32_t shadowCastingMode,
        bool receiveShadows);

    // One node: no probes, one material, instance ID 0.
    uint32_t BuildRenderNode(RenderNode* nodes, const RenderNodePrepareContext& context) override;
    int32_t GetLayer() const override { return m_Layer; }
    int32_t GetMaterialCount() const override { return 1; }
    int32_t GetMaterialID(int32_t) const override { return m_Material; }

    // The renderer's property block; the renderer takes one reference (null clears it).
    void SetPropertySheet(ShaderPropertySheet* sheet);

protected:
    int32_t m_Material = 0;
    int32_t m_Layer = 0;
};

inline constexpr uint64_t kNoSceneHandle = uint64_t(1) << 63;

// The renderers of one frame with their culling entries and world bounds.
class IntermediateRendererList
{
public:
    IntermediateRendererList();
    ~IntermediateRendererList() { Resize(0); }
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;

    // Takes the renderer over and returns true; after culling it refuses with an error and
    // returns false, and the renderer stays with the caller. Producers without a scene pass
    // kNoSceneHandle.
    bool Add(IntermediateRenderer* renderer, uint64_t sceneHandle);
    // Deletes the renderers from position n on; Resize(0) clears the list.
    void Resize(size_t n);

    size_t GetSize() const { return m_Entries.size(); }
    const SceneNode* GetEntries() const { return m_Entries.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    // Set by the culling core while the list must not grow.
    void SetCulled(bool culled) { m_Culled = culled ? 1u : 0u; }
    bool IsCulled() const { return m_Culled != 0; }

private:
    dynamic_array<SceneNode> m_Entries;
    dynamic_array<AABB> m_Bounds;
    uint32_t m_Culled = 0;
};
