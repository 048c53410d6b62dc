#pragma once
// Stands in for the culling scene and the renderer registration services: nodes in a vector
// (removal moves the last node into the hole, as a packed scene does), a "culling now" switch
// under which additions are queued and answered with -1, and a journal of the service calls.
#include <string>
#include <vector>

#include "Runtime/Cameras/RendererCullingScene.h"

class FakeCullingScene final : public RendererCullingScene, public RendererRegistrationServices
{
public:
    // Installs itself as both; the destructor removes it.
    FakeCullingScene();
    ~FakeCullingScene() override;

    int32_t AddRenderer(Renderer& renderer) override;
    void RemoveRenderer(int32_t handle) override;
    void CancelPendingRenderer(Renderer& renderer) override;
    SceneNode& GetNode(int32_t handle) override { return nodes.at(static_cast<size_t>(handle)); }
    AABB& GetBounds(int32_t handle) override { return bounds.at(static_cast<size_t>(handle)); }

    void AddToTransformSystem(Renderer& renderer) override;
    void RemoveFromTransformSystem(Renderer& renderer) override;
    void MarkTransformChanged(Renderer& renderer) override;
    void UpdateTransformInfo(Renderer& renderer) override;
    int32_t AddStreamingRenderer(Renderer& renderer) override;
    void RemoveStreamingRenderer(int32_t slot) override;

    // Ends culling: queued renderers get UpdateAfterChange, in the order they came.
    void FinishCulling();
    // The renderer's node, or null when it has none.
    const SceneNode* NodeOf(const Renderer& renderer) const;

    bool culling = false;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    std::vector<Renderer*> owners;
    std::vector<Renderer*> pending;
    std::vector<std::string> journal;
};
