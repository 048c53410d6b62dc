// OrvanEngine.SceneManagement (Scene, SceneManager) and OrvanEngine.Resources: loaded scenes by handle and index,
// asynchronous scene loads, and assets from the player's resource folders.
#pragma once
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Zorbel/Corlib/List.h"

namespace Managed::OrvanEngine::SceneManagement {

using zorbel::Ref;

enum class LoadSceneMode : int32_t { Single = 0, Additive = 1 };
enum class LocalPhysicsMode : int32_t { None = 0, Physics2D = 1, Physics3D = 2 };

struct LoadSceneParameters {
    ZORBEL_STRUCT(LoadSceneParameters)
    LoadSceneMode m_LoadSceneMode;
    LocalPhysicsMode m_LocalPhysicsMode;
};

// A loaded scene, named by its handle (0: none).
struct Scene {
    ZORBEL_STRUCT(Scene)
    int32_t m_Handle;
    int32_t get_handle() { return m_Handle; }
    bool IsValid() { return IsValidInternal(m_Handle); }
    Ref<System::String> get_name() { return GetNameInternal(m_Handle); }
    bool get_isLoaded() { return GetIsLoadedInternal(m_Handle); }
    int32_t get_buildIndex() { return GetBuildIndexInternal(m_Handle); }
    int32_t get_rootCount() { return GetRootCountInternal(m_Handle); }
    // Fills the list with the scene's root game objects.
    void GetRootGameObjects(Ref<System::Collections::Generic::List<Ref<GameObject>>> rootGameObjects);

    static bool IsValidInternal(int32_t sceneHandle);
    static Ref<System::String> GetNameInternal(int32_t sceneHandle);
    static bool GetIsLoadedInternal(int32_t sceneHandle);
    static int32_t GetBuildIndexInternal(int32_t sceneHandle);
    static int32_t GetRootCountInternal(int32_t sceneHandle);
    static void GetRootGameObjectsInternal(int32_t handle, Ref<System::Object> resultRootList);
};
static_assert(sizeof(Scene) == 4, "a scene crosses as its handle alone");

class SceneManager final : public System::Object {
    ZORBEL_CLASS(SceneManager, System::Object)
    static int32_t get_sceneCount();
    // Called by the engine by name.
    static void Internal_SceneLoaded() { ReportUnsupportedEntryPoint("OrvanEngine.SceneManagement.SceneManager.Internal_SceneLoaded"); }
    static void Internal_SceneUnloaded() { ReportUnsupportedEntryPoint("OrvanEngine.SceneManagement.SceneManager.Internal_SceneUnloaded"); }
    static void Internal_ActiveSceneChanged()
    {
        ReportUnsupportedEntryPoint("OrvanEngine.SceneManagement.SceneManager.Internal_ActiveSceneChanged");
    }
    static Scene GetActiveScene();
    // An index outside the loaded scenes raises IndexOutOfRangeException.
    static Scene GetSceneAt(int32_t index);
    static Ref<AsyncOperation> LoadSceneAsync(Ref<System::String> sceneName, LoadSceneMode mode);
    static Ref<AsyncOperation> LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode);
    static Ref<AsyncOperation> LoadSceneAsyncNameIndexInternal(Ref<System::String> sceneName, int32_t sceneBuildIndex,
        LoadSceneParameters parameters, bool mustCompleteNextFrame);
};

}  // namespace Managed::OrvanEngine::SceneManagement

namespace Managed::OrvanEngine {

class Resources final : public System::Object {
    ZORBEL_CLASS(Resources, System::Object)
    static Ref<OrvanEngine::Object> Load(Ref<System::String> path)
    {
        return Load(path, Component::TypeOf(OrvanEngine::Object::StaticClass()));
    }
    static Ref<OrvanEngine::Object> Load(Ref<System::String> path, Ref<System::Type> systemTypeInstance);
    static Ref<System::Array<Ref<OrvanEngine::Object>>> LoadAll(Ref<System::String> path, Ref<System::Type> systemTypeInstance);
    static Ref<OrvanEngine::Object> GetBuiltinResource(Ref<System::Type> type, Ref<System::String> path);
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::SceneManagement::LoadSceneMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::SceneManagement::LocalPhysicsMode)
