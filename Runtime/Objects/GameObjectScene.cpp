// The scene a GameObject belongs to, as the runtime scene manager sees it.
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/RuntimeSceneManagerInterface.h"
#include "Runtime/Objects/TransformHierarchyWalk.h"

int GameObject::GetSceneHandle() const
{
    IRuntimeSceneManager* manager = GetRuntimeSceneManagerInterface();
    if (manager == nullptr)
        return -1;
    RuntimeScene* scene = nullptr;
    if (Orvan::Component* transform = GetTransformComponent())
        scene = GetTransformRuntimeScene(*transform);
    if (scene == nullptr)
        scene = manager->GetActiveScene();
    return GetRuntimeSceneHandle(scene);
}
