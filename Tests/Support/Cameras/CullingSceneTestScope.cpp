/*
 * Gives a test the engine's own culling scene and writes one line of text for each call renderers
 * make to the registration services. The constructor makes sure a scene exists and then registers
 * the scope as the services; the destructor takes the services away before it destroys the scene.
 * Node lookups read the live scene, so they show its state at the moment of the call.
 */
#include "Tests/Support/Cameras/CullingSceneTestScope.h"

#include "Runtime/Cameras/Renderer.h"

namespace
{
std::string Named(const char* call, const Renderer& renderer)
{
    return std::string(call) + " " + std::to_string(renderer.GetInstanceID());
}
}

CullingSceneTestScope::CullingSceneTestScope()
{
    // Must be read before CreateCullingScene, or a scene made here would pass for one that already
    // existed and outlive the scope.
    m_Created = GetCullingScene() == nullptr;
    CreateCullingScene();
    SetRendererRegistrationServices(this);
}

CullingSceneTestScope::~CullingSceneTestScope()
{
    SetRendererRegistrationServices(nullptr);
    if (m_Created)
        DestroyCullingScene();
}

void CullingSceneTestScope::AddToTransformSystem(Renderer& renderer)
{
    journal.push_back(Named("add transform", renderer));
}

void CullingSceneTestScope::RemoveFromTransformSystem(Renderer& renderer)
{
    journal.push_back(Named("remove transform", renderer));
}

void CullingSceneTestScope::MarkTransformChanged(Renderer& renderer)
{
    journal.push_back(Named("transform changed", renderer));
}

void CullingSceneTestScope::UpdateTransformInfo(Renderer& renderer)
{
    journal.push_back(Named("update transform", renderer));
}

int32_t CullingSceneTestScope::AddStreamingRenderer(Renderer& renderer)
{
    journal.push_back(Named("add streaming", renderer));
    // A fixed slot for any renderer, so its removal is journalled as "remove streaming 40".
    return 40;
}

void CullingSceneTestScope::RemoveStreamingRenderer(int32_t slot)
{
    journal.push_back("remove streaming " + std::to_string(slot));
}

const SceneNode* CullingSceneTestScope::NodeOf(const Renderer& renderer) const
{
    const CullingScene& scene = Scene();
    for (int32_t i = 0; i < scene.GetNodeCount(); ++i)
        if (scene.GetNodes()[i].renderer == static_cast<const BaseRenderer*>(&renderer))
            return &scene.GetNodes()[i];
    return nullptr;
}
