#pragma once
// A runtime scene manager for tests: scenes are plain records with a handle and a root list, one
// of them may be active and one may be "being loaded"; scene changes and clears are recorded.
// Installs itself when constructed and removes itself when destroyed.
#include <memory>
#include <vector>

#include "Runtime/Objects/RuntimeSceneManagerInterface.h"

class FakeRuntimeSceneManager : public IRuntimeSceneManager
{
public:
    struct SceneChange
    {
        int gameObjectID;
        int newHandle;
        int oldHandle;
        bool operator==(const SceneChange&) const = default;
    };

    FakeRuntimeSceneManager();
    ~FakeRuntimeSceneManager() override;

    // A new scene with the next handle (1, 2, ...).
    RuntimeScene& CreateScene();
    void SetActiveScene(RuntimeScene* scene) { m_Active = scene; }
    void SetSceneBeingLoaded(RuntimeScene* scene) { m_Loading = scene; }
    // The scene's roots in list order.
    std::vector<Transform*> GetRoots(RuntimeScene& scene);

    RuntimeScene* GetSceneBeingLoaded() override { return m_Loading; }
    RuntimeScene* GetActiveScene() override { return m_Active; }
    int GetSceneHandle(const RuntimeScene& scene) override;
    List<Transform>* GetSceneRoots(RuntimeScene& scene) override;
    void OnGameObjectSceneChanged(GameObject& gameObject, RuntimeScene* newScene, RuntimeScene* oldScene) override;
    void ClearUnloadedScenes() override { ++clearCount; }

    std::vector<SceneChange> sceneChanges;
    int clearCount = 0;

private:
    struct Record;
    std::vector<std::unique_ptr<Record>> m_Scenes;
    RuntimeScene* m_Active = nullptr;
    RuntimeScene* m_Loading = nullptr;
    IRuntimeSceneManager* m_Previous = nullptr;
};
