#pragma once
// The engine's culling scene for a test (created when none exists, destroyed at the end when this
// scope created it) and a journal of the renderer registration services' calls.
#include <string>
#include <vector>

#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/RendererRegistrationServices.h"

class CullingSceneTestScope final : public RendererRegistrationServices
{
public:
    // Installs itself as the registration services; the destructor removes it.
    CullingSceneTestScope();
    ~CullingSceneTestScope() override;
    CullingSceneTestScope(const CullingSceneTestScope&) = delete;
    CullingSceneTestScope& operator=(const CullingSceneTestScope&) = delete;

    void AddToTransformSystem(Renderer& renderer) override;
    void RemoveFromTransformSystem(Renderer& renderer) override;
    void MarkTransformChanged(Renderer& renderer) override;
    void UpdateTransformInfo(Renderer& renderer) override;
    int32_t AddStreamingRenderer(Renderer& renderer) override;
    void RemoveStreamingRenderer(int32_t slot) override;

    CullingScene& Scene() const { return *GetCullingScene(); }
    size_t NodeCount() const { return static_cast<size_t>(Scene().GetNodeCount()); }
    // The renderer's node, or null when it has none.
    const SceneNode* NodeOf(const Renderer& renderer) const;

    std::vector<std::string> journal;

private:
    bool m_Created = false;
};
