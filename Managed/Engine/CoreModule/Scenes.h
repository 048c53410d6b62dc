// OrvanEngine.SceneManagement (Scene, SceneManager) and OrvanEngine.Resources: loaded scenes by handle and index,
// asynchronous scene loads, and assets from the player's resource folders.
#pragma once
#include "Managed/Engine/CoreModule/Coroutines.h"
#include "Managed/Engine/CoreModule/EventActions.h"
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
    void ctor(LoadSceneMode mode) { *this = LoadSceneParameters{mode, LocalPhysicsMode::None}; }
    LoadSceneMode get_loadSceneMode() const { return m_LoadSceneMode; }
    LocalPhysicsMode get_localPhysicsMode() const { return m_LocalPhysicsMode; }
};
static_assert(sizeof(LoadSceneParameters) == 8);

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
    static constexpr const char* kInvalidScene = "The scene is invalid.";
    static constexpr const char* kSceneNotLoaded = "The scene is not loaded.";
    // The list is grown to the root count and cleared before the scene is checked: a rejected call leaves it empty.
    void GetRootGameObjects(Ref<System::Collections::Generic::List<Ref<GameObject>>> rootGameObjects);
    Ref<System::Array<Ref<GameObject>>> GetRootGameObjects();
    int32_t GetHashCode() const { return m_Handle; }
    // Only a boxed scene with the same handle is equal.
    bool Equals(Ref<System::Object> other) const;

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
    using SceneLoadedHandler = Events::EventAction<Scene, LoadSceneMode>;
    using SceneUnloadedHandler = Events::EventAction<Scene>;
    using ActiveSceneChangedHandler = Events::EventAction<Scene, Scene>;

    static int32_t get_sceneCount();
    // Called by the engine by name; each reads its event once and calls it when set.
    static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode);
    static void Internal_SceneUnloaded(Scene scene);
    static void Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene);
    // Handlers combine as delegates do (one added twice runs twice), swapped in by compare-exchange.
    static void add_sceneLoaded(Ref<SceneLoadedHandler> value) { Events::AddToDelegateField(sceneLoaded, value); }
    static void remove_sceneLoaded(Ref<SceneLoadedHandler> value) { Events::RemoveFromDelegateField(sceneLoaded, value); }
    static void add_activeSceneChanged(Ref<ActiveSceneChangedHandler> value) { Events::AddToDelegateField(activeSceneChanged, value); }
    static void remove_activeSceneChanged(Ref<ActiveSceneChangedHandler> value)
    {
        Events::RemoveFromDelegateField(activeSceneChanged, value);
    }
    static Scene GetActiveScene();
    // An index outside the loaded scenes raises IndexOutOfRangeException.
    static Scene GetSceneAt(int32_t index);
    // The scene now last in the manager's list, which is the one being loaded. A load the engine refuses (it logs
    // why) gives the default scene, handle 0, rather than an unrelated scene that was loaded before.
    static Scene LoadScene(int32_t sceneBuildIndex) { return LoadScene(sceneBuildIndex, LoadSceneParameters{LoadSceneMode::Single, LocalPhysicsMode::None}); }
    static Scene LoadScene(int32_t sceneBuildIndex, LoadSceneMode mode) { return LoadScene(sceneBuildIndex, LoadSceneParameters{mode, LocalPhysicsMode::None}); }
    static Scene LoadScene(int32_t sceneBuildIndex, LoadSceneParameters parameters);
    static Ref<AsyncOperation> LoadSceneAsync(Ref<System::String> sceneName, LoadSceneMode mode);
    static Ref<AsyncOperation> LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode);
    static Ref<AsyncOperation> LoadSceneAsyncNameIndexInternal(Ref<System::String> sceneName, int32_t sceneBuildIndex,
        LoadSceneParameters parameters, bool mustCompleteNextFrame);

    static inline Ref<SceneLoadedHandler> sceneLoaded;
    static inline Ref<SceneUnloadedHandler> sceneUnloaded;
    static inline Ref<ActiveSceneChangedHandler> activeSceneChanged;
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
    static Ref<System::Array<Ref<OrvanEngine::Object>>> LoadAll(Ref<System::String> path)
    {
        return LoadAll(path, Component::TypeOf(OrvanEngine::Object::StaticClass()));
    }
    static Ref<System::Array<Ref<OrvanEngine::Object>>> LoadAll(Ref<System::String> path, Ref<System::Type> systemTypeInstance);
    // A result of another type raises InvalidCastException; null stays null.
    template<class T>
    static Ref<T> Load(Ref<System::String> path)
    {
        return zorbel::Cast<T>(Ref<System::Object>(Load(path, Component::TypeOf(T::StaticClass()))));
    }
    template<class T>
    static Ref<T> GetBuiltinResource(Ref<System::String> path)
    {
        return zorbel::Cast<T>(Ref<System::Object>(GetBuiltinResource(Component::TypeOf(T::StaticClass()), path)));
    }
    static Ref<OrvanEngine::Object> GetBuiltinResource(Ref<System::Type> type, Ref<System::String> path);
};

}  // namespace Managed::OrvanEngine

ZORBEL_ENUM_DECL(Managed::OrvanEngine::SceneManagement::LoadSceneMode)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::SceneManagement::LocalPhysicsMode)
