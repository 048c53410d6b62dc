/*
 * Connects renderers to the renderer update manager and the texture streaming manager. A
 * renderer's request is wrapped in a small view, through which the update manager reads its type,
 * transform and registration, and is then forwarded. The managers are fetched again for each
 * request, so requests made while one is absent are simply dropped. A frame hook brings all
 * renderers up to date in one go.
 */
#include "Runtime/Player/Frame/PlayerFrameRenderers.h"

#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Cameras/RendererRegistrationServices.h"
#include "Runtime/Graphics/RendererUpdateManager.h"
#include "Runtime/Graphics/TextureStreamingManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/Frame/PlayerFrameServices.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// A renderer as the update manager reads it.
class RendererUpdateView final : public RendererUpdateTarget
{
public:
    // Holds a reference and lives on the stack of the forwarding call, so it must not be kept once
    // that call returns.
    explicit RendererUpdateView(Renderer& renderer) : m_Renderer(renderer) {}
    int32_t GetRendererType() const override { return int32_t(m_Renderer.GetRendererType()); }
    TransformAccess GetTransformAccess() override
    {
        // A renderer without a game object, or whose game object has no transform, yields a
        // default TransformAccess instead of a null dereference.
        GameObject* gameObject = m_Renderer.GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr<Transform>() : nullptr;
        return transform != nullptr ? transform->GetTransformAccess() : TransformAccess{};
    }
    bool HasSceneIndex() const override { return m_Renderer.IsRegistered(); }

private:
    Renderer& m_Renderer;
};

class UpdateManagerRegistration final : public RendererRegistrationServices
{
public:
    void AddToTransformSystem(Renderer& renderer) override
    {
        RendererUpdateView view(renderer);
        if (RendererUpdateManager* manager = GetRendererUpdateManager())
            manager->AddRenderer(view);
    }
    void RemoveFromTransformSystem(Renderer& renderer) override
    {
        RendererUpdateView view(renderer);
        if (RendererUpdateManager* manager = GetRendererUpdateManager())
            manager->RemoveRenderer(view);
    }
    void MarkTransformChanged(Renderer& renderer) override
    {
        RendererUpdateView view(renderer);
        if (RendererUpdateManager* manager = GetRendererUpdateManager())
            manager->MarkRendererDirty(view);
    }
    void UpdateTransformInfo(Renderer& renderer) override
    {
        RendererUpdateView view(renderer);
        // Handles this one renderer at once and needs the culling scene for it, whereas marking
        // above passes no scene.
        if (RendererUpdateManager* manager = GetRendererUpdateManager())
            manager->UpdateRenderer(view, GetCullingScene());
    }
    int32_t AddStreamingRenderer(Renderer& renderer) override
    {
        TextureStreamingManager* manager = GetTextureStreamingManagerPtr();
        // The result is the slot that RemoveStreamingRenderer takes later; -1 stands for no slot
        // when there is no streaming manager.
        return manager != nullptr ? manager->AddRenderer(renderer) : -1;
    }
    void RemoveStreamingRenderer(int32_t slot) override
    {
        if (TextureStreamingManager* manager = GetTextureStreamingManagerPtr())
            manager->RemoveRenderer(slot);
    }
};

// Static because its address is handed out at installation and must stay good afterwards. It has
// no state of its own, so installing again changes nothing.
UpdateManagerRegistration s_Registration;
}

void InstallRendererFrameServices()
{
    SetRendererRegistrationServices(&s_Registration);
    GetPlayerFrameServices().updateAllRenderers = [] {
        RendererUpdateManager* manager = GetRendererUpdateManager();
        if (manager == nullptr)
            return;
        // Advances the frame before the update. The camera and culling hooks also call UpdateAll,
        // possibly several times a frame, but leave the frame where it is.
        manager->AdvanceFrame();
        manager->UpdateAll(GetCullingScene());
    };
}
