#pragma once
// The per-type transform-change systems of the renderer update manager, and the texture
// streaming manager's renderer list: what a renderer's scene registration tells them. Installed
// by their modules; without them registration tells nobody.
#include <cstdint>

class Renderer;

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
// Null removes them. The caller keeps ownership.
void SetRendererRegistrationServices(RendererRegistrationServices* services);
