#pragma once
// The culling scene as renderer components see it: the scene keeps one node per registered
// renderer, which culling reads. The scene module installs itself; without one no renderer is
// registered.
#include <cstdint>

#include "Runtime/Cameras/CullingTypes.h"
#include "Runtime/Math/AABB.h"

class Renderer;

class RendererCullingScene
{
public:
    virtual ~RendererCullingScene() = default;
    // The renderer's node index. While the scene is being culled it queues the renderer instead,
    // answers -1 and calls the renderer's UpdateAfterChange once culling is over.
    virtual int32_t AddRenderer(Renderer& renderer) = 0;
    virtual void RemoveRenderer(int32_t handle) = 0;
    // Withdraws a queued registration; nothing when the renderer is not queued.
    virtual void CancelPendingRenderer(Renderer& renderer) = 0;
    virtual SceneNode& GetNode(int32_t handle) = 0;
    // The node's world box, which the renderer types' transform jobs write.
    virtual AABB& GetBounds(int32_t handle) = 0;
};

RendererCullingScene* GetRendererCullingScene();
// Null removes the scene. The caller keeps ownership.
void SetRendererCullingScene(RendererCullingScene* scene);

// The per-type transform-change systems of the renderer update manager, and the texture
// streaming manager's renderer list: what registration tells them. Installed by their modules.
class RendererRegistrationServices
{
public:
    virtual ~RendererRegistrationServices() = default;
    // Registers the renderer's transform with its type's change system.
    virtual void AddToTransformSystem(Renderer& renderer) = 0;
    virtual void RemoveFromTransformSystem(Renderer& renderer) = 0;
    virtual void MarkTransformChanged(Renderer& renderer) = 0;
    // Runs the type's transform job for this renderer when its transform changed.
    virtual void UpdateTransformInfo(Renderer& renderer) = 0;
    // The renderer's texture streaming slot, or -1.
    virtual int32_t AddStreamingRenderer(Renderer& renderer) = 0;
    virtual void RemoveStreamingRenderer(int32_t slot) = 0;
};

RendererRegistrationServices* GetRendererRegistrationServices();
void SetRendererRegistrationServices(RendererRegistrationServices* services);
