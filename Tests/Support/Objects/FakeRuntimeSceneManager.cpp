/*
 * Keeps test scenes as heap records and hands them to the engine as opaque RuntimeScene
 * references. The casts add no check, so only scenes made by CreateScene may be passed back in.
 * Construction swaps this manager in for the current one and destruction puts that one back, so
 * nested instances must end in reverse order.
 */
#include "Tests/Support/Objects/FakeRuntimeSceneManager.h"

#include "Runtime/Objects/GameObject.h"

// The scene record stays opaque to the engine; here it is a handle and a root list.
struct FakeRuntimeSceneManager::Record
{
    int handle;
    List<Transform> roots;
};

namespace
{
RuntimeScene* AsScene(void* record)
{
    return static_cast<RuntimeScene*>(record);
}
}

FakeRuntimeSceneManager::FakeRuntimeSceneManager()
    : m_Previous(GetRuntimeSceneManagerInterface())
{
    SetRuntimeSceneManagerInterface(this);
}

FakeRuntimeSceneManager::~FakeRuntimeSceneManager()
{
    SetRuntimeSceneManagerInterface(m_Previous);
}

RuntimeScene& FakeRuntimeSceneManager::CreateScene()
{
    // Records are held by pointer, so scene references already handed out stay valid when the
    // vector grows.
    m_Scenes.push_back(std::make_unique<Record>());
    // The size already counts the new record, so the first scene gets 1 and the second 2.
    m_Scenes.back()->handle = static_cast<int>(m_Scenes.size());
    return *AsScene(m_Scenes.back().get());
}

int FakeRuntimeSceneManager::GetSceneHandle(const RuntimeScene& scene)
{
    return reinterpret_cast<const Record&>(scene).handle;
}

List<Transform>* FakeRuntimeSceneManager::GetSceneRoots(RuntimeScene& scene)
{
    return &reinterpret_cast<Record&>(scene).roots;
}

std::vector<Transform*> FakeRuntimeSceneManager::GetRoots(RuntimeScene& scene)
{
    std::vector<Transform*> roots;
    List<Transform>& list = *GetSceneRoots(scene);
    for (ListNode<Transform>* node = list.first(); node != nullptr && node != list.end(); node = node->GetNext())
        roots.push_back(node->GetData());
    return roots;
}

void FakeRuntimeSceneManager::OnGameObjectSceneChanged(GameObject& gameObject, RuntimeScene* newScene, RuntimeScene* oldScene)
{
    // A missing scene is recorded as -1, so moving from no scene into scene 1 gives newHandle 1
    // and oldHandle -1.
    sceneChanges.push_back({gameObject.GetInstanceID(), newScene ? GetSceneHandle(*newScene) : -1, oldScene ? GetSceneHandle(*oldScene) : -1});
}
