// A registered renderer's culling-scene entry carries the culling mask of its game object's scene:
// written on registration and again when the game object's hierarchy moves to a scene of another
// mask.
#include "Runtime/Cameras/CullingScene.h"
#include "Runtime/Cameras/Renderer.h"
#include "Runtime/Cameras/SceneCullingMask.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"

namespace
{
void RefreshRenderersOf(const GameObject& gameObject)
{
    for (int c = 0; c < gameObject.GetComponentCount(); ++c)
    {
        Orvan::Component& component = gameObject.GetComponentAt(c);
        if (component.Is<Renderer>())
            static_cast<Renderer&>(component).RefreshNodeSceneMask();
    }
}

void RefreshSubtree(Transform& transform)
{
    if (const GameObject* gameObject = transform.GetGameObjectPtr())
        RefreshRenderersOf(*gameObject);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            RefreshSubtree(*child);
}
}

void Renderer::RefreshNodeSceneMask()
{
    SceneNode* node = RegisteredNode();
    if (node != nullptr && GetGameObjectPtr() != nullptr)
        node->sceneMask = SceneCullingMaskOf(GetGameObject());
}

void OnGameObjectMovedToSceneForRenderers(GameObject& gameObject)
{
    // The C++ type decides: only a Transform has children to walk.
    if (Transform* transform = dynamic_cast<Transform*>(gameObject.GetTransformComponent()))
        RefreshSubtree(*transform);
    else
        RefreshRenderersOf(gameObject);
}
