/*
 * Keeps a transform's place in a scene's root list and its scene pointer in step, setting both
 * together and clearing both together. GetRuntimeScene depends on that: it climbs to the topmost
 * ancestor and uses its pointer only while that ancestor is listed.
 */
#include "Runtime/Transform/TransformSceneRoots.h"

#include "Runtime/Objects/RuntimeSceneManagerInterface.h"
#include "Runtime/Transform/Transform.h"

void AddRootToScene(RuntimeScene& scene, Transform& transform)
{
    IRuntimeSceneManager* manager = GetRuntimeSceneManagerInterface();
    ListNode<Transform>& node = TransformInternal::SceneRootNode(transform);
    if (manager == nullptr || node.IsInList())
        return;
    List<Transform>* roots = manager->GetSceneRoots(scene);
    if (roots == nullptr)
        return;
    roots->push_back(node);
    TransformInternal::SetScene(transform, &scene);
}

void RemoveRootFromScene(Transform& transform)
{
    ListNode<Transform>& node = TransformInternal::SceneRootNode(transform);
    if (!node.IsInList())
        return;
    node.RemoveFromList();
    TransformInternal::SetScene(transform, nullptr);
}

RuntimeScene* Transform::GetRuntimeScene()
{
    if (IsSceneRoot())
        return m_Scene;
    Transform& root = GetRoot();
    return root.IsSceneRoot() ? root.m_Scene : nullptr;
}
