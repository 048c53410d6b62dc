#pragma once
// The scenes of the running player: the scenes loaded from the player data in creation order, the
// active scene, the scenes still loading, and the permanent "DontDestroyOnLoad" scene whose roots
// survive scene changes. Turns load requests into scene records and queued load operations and
// supplies the steps the load operation runs when it integrates a scene. Main thread only.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/RuntimeSceneManagerInterface.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"

class AwakeFromLoadQueue;
class GameObject;
class IRuntimeInitializeMethodInvoker;
class LoadSceneOperation;
class Object;

struct SceneLoadRequest
{
    LoadingMode loadingMode = kLoadSceneSingle;
    int32_t localPhysicsMode = 0;
    bool mustCompleteNextFrame = false;
};

// What a scene loaded with local 2D physics (bit 0 of its physics mode) asks of the 2D physics
// module: a physics scene of its own when it loads, released when it unloads after its objects.
// Installed by the module while it runs; unset, such scenes share the default physics scene.
struct LocalPhysics2DSceneHooks
{
    int32_t (*createScene)() = nullptr;
    void (*destroyScene)(int32_t handle) = nullptr;
};
void SetLocalPhysics2DSceneHooks(const LocalPhysics2DSceneHooks& hooks);
const LocalPhysics2DSceneHooks& GetLocalPhysics2DSceneHooks();

// The same for a scene's own 3D physics scene; the 3D physics module installs them while it runs.
// A released handle that is the default scene is kept.
struct LocalPhysicsSceneHooks
{
    int32_t (*createScene)() = nullptr;
    void (*releaseScene)(int32_t handle) = nullptr;
};
void SetLocalPhysicsSceneHooks(const LocalPhysicsSceneHooks& hooks);

// Tells scripts that a scene finished loading (its handle and load mode); installed by the scripting layer.
void SetManagedSceneLoadedHook(void (*hook)(int32_t handle, int32_t loadingMode));

struct SceneBuildInfo
{
    core::string path;
    core::string levelFile;
    core::string sharedAssetsFile;
    int32_t buildIndex = -1;
};

extern const char* const kDontDestroyOnLoadSceneName;

class RuntimeSceneManager : public IRuntimeSceneManager
{
public:
    RuntimeSceneManager();
    ~RuntimeSceneManager() override;
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    virtual RuntimeScene* FindSceneByHandle(int32_t handle);
    virtual void MergeScenes(RuntimeScene& source, RuntimeScene& destination);

    // Null (with the error) when the build settings have no such scene. A load-scene mode of 1
    // is additive, any other single.
    LoadSceneOperation* LoadSceneByNameOrIndex(const char* name, int32_t buildIndex, int32_t loadSceneMode, int32_t localPhysicsMode,
        bool mustCompleteNextFrame);
    bool ResolveSceneFromBuildSettings(const char* name, int32_t buildIndex, SceneBuildInfo& info);
    // The queued operation; one reference is the caller's.
    LoadSceneOperation* LoadSceneAsync(const char* path, const char* levelFile, const char* sharedAssetsFile, int32_t buildIndex,
        const SceneLoadRequest& request, RuntimeScene*& outScene);
    // Loads completely before returning.
    RuntimeScene* LoadScene(const char* path, const char* levelFile, const char* sharedAssetsFile, int32_t buildIndex,
        const SceneLoadRequest& request);
    RuntimeScene* CreateAndActivateEmptyScene();

    bool SetActiveScene(RuntimeScene* scene);
    RuntimeScene* GetActiveScene() override;
    bool CanUnloadScene(RuntimeScene& scene);
    bool UnloadScene(RuntimeScene& scene);
    void UnloadAllScenes();
    void CleanupLoadingScenes();

    // Steps of the scene-load operation.
    void BeginSceneIntegration(RuntimeScene& scene);
    void LoadLevelManagers(RuntimeScene& scene, AwakeFromLoadQueue& awakeQueue);
    void ApplyLevelManagers(RuntimeScene& scene);
    void FinishSceneIntegration(RuntimeScene& scene, LoadingMode mode);

    bool DontDestroyOnLoad(Object* object);
    void DetachSceneRoots(RuntimeScene& scene);
    void CollectDontDestroyOnLoadObjects(InstanceIDSet& ids);
    void GetLoadedScenes(dynamic_array<RuntimeScene*>& scenes);
    Object* GetSceneLevelManager(RuntimeScene& scene, int slot);

    RuntimeScene& GetDontDestroyOnLoadScene() { return *m_DontDestroyOnLoad; }
    size_t GetSceneCount() const { return m_Scenes.size(); }
    RuntimeScene* GetSceneAt(size_t index) const { return index < m_Scenes.size() ? m_Scenes[index] : nullptr; }
    size_t GetLoadingSceneCount() const { return m_LoadingScenes.size(); }

    // Runs the after-scene-load initialisers of the first scene; none set skips them.
    void SetInitializeMethodInvoker(IRuntimeInitializeMethodInvoker* invoker) { m_InitializeMethodInvoker = invoker; }
    IRuntimeInitializeMethodInvoker* GetInitializeMethodInvoker() const { return m_InitializeMethodInvoker; }

    // The object model's view.
    RuntimeScene* GetSceneBeingLoaded() override;
    int GetSceneHandle(const RuntimeScene& scene) override { return scene.GetHandle(); }
    List<Transform>* GetSceneRoots(RuntimeScene& scene) override { return &scene.GetRoots(); }
    void OnGameObjectSceneChanged(GameObject& gameObject, RuntimeScene* newScene, RuntimeScene* oldScene) override;
    void ClearUnloadedScenes() override { UnloadAllScenes(); }

private:
    void UnloadSceneContents(RuntimeScene& scene);
    void ReleaseLocalPhysics2DScene(RuntimeScene& scene);
    // A 3D physics scene of its own (not the default one) is released through the physics interface.
    void ReleaseLocalPhysicsScene(RuntimeScene& scene);
    void DestroyLevelManagers(RuntimeScene& scene);
    void RemoveFromList(dynamic_array<RuntimeScene*>& list, RuntimeScene& scene);

    dynamic_array<RuntimeScene*> m_Scenes;
    dynamic_array<RuntimeScene*> m_LoadingScenes;
    dynamic_array<RuntimeScene*> m_IntegratingScenes;
    RuntimeScene* m_ActiveScene = nullptr;
    RuntimeScene* m_DontDestroyOnLoad;
    IRuntimeInitializeMethodInvoker* m_InitializeMethodInvoker = nullptr;
};

// The one manager while it exists; creating it installs it as the object model's scene manager.
RuntimeSceneManager& GetRuntimeSceneManager();
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
RuntimeSceneManager* CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();
