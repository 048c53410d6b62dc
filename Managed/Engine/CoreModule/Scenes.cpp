/*
 * Carries scene queries, scene loading, scene events and resource lookups between scripts and the
 * engine. A Scene is identified by an integer handle, which the static helpers pass to internal
 * calls. Loading by name or by index meets in LoadSceneAsyncNameIndexInternal; the immediate form
 * asks for completion by the next frame and then fetches the last scene in the engine's list. In
 * the other direction, the engine's notices arrive in the Internal_ methods of SceneManager, which
 * invoke the subscribed delegates.
 */
#include "Managed/Engine/CoreModule/Scenes.h"

#include <algorithm>

#include "Managed/Engine/CoreModule/Application.h"
#include "Managed/Engine/CoreModule/NativeCall.h"
#include "Managed/Engine/EngineImages.h"

namespace Managed::OrvanEngine::SceneManagement {

using namespace native;

// Fills the caller's list in place: room is made, the old contents are dropped, the scene is
// checked, and the engine adds the roots. The checks come after Clear, so a call that raises for
// an invalid or unloaded scene has already emptied the list.
void Scene::GetRootGameObjects(Ref<System::Collections::Generic::List<Ref<GameObject>>> rootGameObjects) {
    if (IsNull(rootGameObjects)) zorbel::RaiseNullReference();
    const int32_t roots = get_rootCount();
    // Makes room for all the roots before the engine receives the list. With capacity 4 and 10
    // roots a new array of 10 is swapped in; a list that is already large enough keeps its array.
    if (rootGameObjects->get_Capacity() < roots) {
        auto items = System::Array<Ref<GameObject>>::New(roots);
        const int32_t kept = rootGameObjects->_size;
        // Only the _size elements in use are copied, and _size is left alone, so list and array
        // still agree after the swap.
        std::copy(rootGameObjects->_items->Data(), rootGameObjects->_items->Data() + kept, items->Data());
        rootGameObjects->_items = items;
    }
    rootGameObjects->Clear();
    if (!IsValid()) zorbel::RaiseArgument(kInvalidScene);
    // While playing, a scene that is valid but not loaded is let through; outside play it raises.
    if (!Application::get_isPlaying() && !get_isLoaded()) zorbel::RaiseArgument(kSceneNotLoaded);
    // The cleared list is already the right answer for a scene without roots, so the engine is not
    // asked.
    if (roots == 0) return;
    GetRootGameObjectsInternal(m_Handle, rootGameObjects);
}

// The list starts with room for the root count, so the overload above normally has no need to grow
// it. The same errors are raised, and ToArray copies just the elements that were filled in.
Ref<System::Array<Ref<GameObject>>> Scene::GetRootGameObjects() {
    auto list = zorbel::New<System::Collections::Generic::List<Ref<GameObject>>>(get_rootCount());
    GetRootGameObjects(list);
    return list->ToArray();
}

bool Scene::Equals(Ref<System::Object> other) const {
    // The class must match exactly before the cast below, which reads the object as a boxed Scene.
    // Null or an object of another type gives false instead of an error.
    if (!other.Object() || other.Object()->klass_ != &Scene::StaticClass()) return false;
    return static_cast<System::Boxed<Scene>*>(other.Object())->value.m_Handle == m_Handle;
}

// The handle helpers are static: the C++ signature has no leading object, and its parameters match
// those in the string one for one.
bool Scene::IsValidInternal(int32_t sceneHandle) {
    return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.SceneManagement.Scene::IsValidInternal(System.Int32)")(sceneHandle);
}

Ref<System::String> Scene::GetNameInternal(int32_t sceneHandle) {
    return Ref<System::String>(ZORBEL_ICALL(Str(int32_t), "OrvanEngine.SceneManagement.Scene::GetNameInternal(System.Int32)")(sceneHandle));
}

bool Scene::GetIsLoadedInternal(int32_t sceneHandle) {
    return ZORBEL_ICALL(bool(int32_t), "OrvanEngine.SceneManagement.Scene::GetIsLoadedInternal(System.Int32)")(sceneHandle);
}

int32_t Scene::GetBuildIndexInternal(int32_t sceneHandle) {
    return ZORBEL_ICALL(int32_t(int32_t), "OrvanEngine.SceneManagement.Scene::GetBuildIndexInternal(System.Int32)")(sceneHandle);
}

int32_t Scene::GetRootCountInternal(int32_t sceneHandle) {
    return ZORBEL_ICALL(int32_t(int32_t), "OrvanEngine.SceneManagement.Scene::GetRootCountInternal(System.Int32)")(sceneHandle);
}

// The list is typed as a plain object here and in the engine's signature, so the compiler will not
// notice a wrong type. Callers must pass a List of GameObject, as GetRootGameObjects does.
void Scene::GetRootGameObjectsInternal(int32_t handle, Ref<System::Object> resultRootList) {
    ZORBEL_ICALL(void(int32_t, Obj), "OrvanEngine.SceneManagement.Scene::GetRootGameObjectsInternal(System.Int32,System.Object)")(handle, Raw(resultRootList));
}

int32_t SceneManager::get_sceneCount() {
    return ZORBEL_ICALL(int32_t(), "OrvanEngine.SceneManagement.SceneManager::get_sceneCount()")();
}

Scene SceneManager::GetActiveScene() {
    Scene scene{};
    ZORBEL_ICALL(void(Out), "OrvanEngine.SceneManagement.SceneManager::GetActiveScene_Injected(OrvanEngine.SceneManagement.Scene&)")(&scene);
    return scene;
}

// The index counts from 0 and is not compared with get_sceneCount here.
Scene SceneManager::GetSceneAt(int32_t index) {
    Scene scene{};
    ZORBEL_ICALL(void(int32_t, Out), "OrvanEngine.SceneManagement.SceneManager::GetSceneAt_Injected(System.Int32,OrvanEngine.SceneManagement.Scene&)")(index, &scene);
    return scene;
}

void SceneManager::Internal_SceneLoaded(Scene scene, LoadSceneMode mode) {
    // The field is read once into a local, so the delegate tested is the one invoked, even if a
    // handler changes the subscriptions while it runs. With no subscribers nothing happens.
    if (Ref<SceneLoadedHandler> handlers = Events::ReadDelegateField(sceneLoaded); handlers.Object()) handlers->Invoke(scene, mode);
}

void SceneManager::Internal_SceneUnloaded(Scene scene) {
    if (Ref<SceneUnloadedHandler> handlers = Events::ReadDelegateField(sceneUnloaded); handlers.Object()) handlers->Invoke(scene);
}

void SceneManager::Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene) {
    if (Ref<ActiveSceneChangedHandler> handlers = Events::ReadDelegateField(activeSceneChanged); handlers.Object())
        handlers->Invoke(previousActiveScene, newActiveScene);
}

// Starts the load with the completion flag set and returns the scene itself, not the operation. If
// nothing was started, the result is a Scene with all fields zero.
Scene SceneManager::LoadScene(int32_t sceneBuildIndex, LoadSceneParameters parameters) {
    Ref<AsyncOperation> started = LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, parameters, true);
    if (!started.Object()) return Scene{};
    // Relies on the new scene being the last in the list: with 3 scenes after the start, it takes
    // index 2.
    return GetSceneAt(get_sceneCount() - 1);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsync(Ref<System::String> sceneName, LoadSceneMode mode) {
    // The name selects the scene, so the index is filled with -1. Local physics is fixed to None
    // in both LoadSceneAsync overloads; the LoadScene overload above accepts other parameters.
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, LoadSceneParameters{mode, LocalPhysicsMode::None}, false);
}

Ref<AsyncOperation> SceneManager::LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode) {
    // Here the index selects the scene and the name is null, the reverse of the overload above.
    return LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, LoadSceneParameters{mode, LocalPhysicsMode::None}, false);
}

// The shared end of the load paths. Callers give either a name with index -1 or a null name with
// an index. LoadScene passes true for the last argument and both LoadSceneAsync overloads pass
// false.
Ref<AsyncOperation> SceneManager::LoadSceneAsyncNameIndexInternal(Ref<System::String> sceneName, int32_t sceneBuildIndex,
    LoadSceneParameters parameters, bool mustCompleteNextFrame) {
    return Result<AsyncOperation>(ZORBEL_ICALL(Obj(Str, int32_t, In, bool),
        "OrvanEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal_Injected(System.String,System.Int32,OrvanEngine.SceneManagement.LoadSceneParameters&,System.Boolean)")(
        sceneName.Get(), sceneBuildIndex, &parameters, mustCompleteNextFrame));
}

// Value types open with ZORBEL_STRUCT_BEGIN but close with ZORBEL_CLASS_END. Overloaded members
// such as LoadScene need the _SIG form, since a bare name would not say which function is meant,
// and the constructor is published under its managed name, .ctor.
ZORBEL_STRUCT_BEGIN(LoadSceneParameters, "OrvanEngine.SceneManagement", "LoadSceneParameters", CoreModuleImage)
    ZORBEL_FIELD(m_LoadSceneMode, zorbel::kPrivate)
    ZORBEL_FIELD(m_LocalPhysicsMode, zorbel::kPrivate)
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(LoadSceneMode), zorbel::kPublic)
    ZORBEL_METHOD(get_loadSceneMode, zorbel::kPublic)
    ZORBEL_METHOD(get_localPhysicsMode, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_STRUCT_BEGIN(Scene, "OrvanEngine.SceneManagement", "Scene", CoreModuleImage)
    ZORBEL_FIELD(m_Handle, zorbel::kPrivate)
    ZORBEL_METHOD(get_handle, zorbel::kPublic)
    ZORBEL_METHOD(IsValid, zorbel::kPublic)
    ZORBEL_METHOD(get_name, zorbel::kPublic)
    ZORBEL_METHOD(get_isLoaded, zorbel::kPublic)
    ZORBEL_METHOD(get_buildIndex, zorbel::kPublic)
    ZORBEL_METHOD(get_rootCount, zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetRootGameObjects, void (Self::*)(Ref<System::Collections::Generic::List<Ref<GameObject>>>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetRootGameObjects, Ref<System::Array<Ref<GameObject>>> (Self::*)(), zorbel::kPublic)
    ZORBEL_METHOD(GetHashCode, zorbel::kPublic)
    ZORBEL_METHOD(Equals, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SceneManager, "OrvanEngine.SceneManagement", "SceneManager", CoreModuleImage)
    ZORBEL_STATIC_FIELD(sceneLoaded, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(sceneUnloaded, zorbel::kPrivate)
    ZORBEL_STATIC_FIELD(activeSceneChanged, zorbel::kPrivate)
    ZORBEL_METHOD(get_sceneCount, zorbel::kPublic)
    ZORBEL_METHOD(Internal_SceneLoaded, zorbel::kPrivate)
    ZORBEL_METHOD(Internal_SceneUnloaded, zorbel::kPrivate)
    ZORBEL_METHOD(Internal_ActiveSceneChanged, zorbel::kPrivate)
    ZORBEL_METHOD(add_sceneLoaded, zorbel::kPublic)
    ZORBEL_METHOD(remove_sceneLoaded, zorbel::kPublic)
    ZORBEL_METHOD(add_activeSceneChanged, zorbel::kPublic)
    ZORBEL_METHOD(remove_activeSceneChanged, zorbel::kPublic)
    ZORBEL_METHOD(GetActiveScene, zorbel::kPublic)
    ZORBEL_METHOD(GetSceneAt, zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadScene, Scene (*)(int32_t), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadScene, Scene (*)(int32_t, LoadSceneMode), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadScene, Scene (*)(int32_t, LoadSceneParameters), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadSceneAsync, Ref<AsyncOperation> (*)(Ref<System::String>, LoadSceneMode), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadSceneAsync, Ref<AsyncOperation> (*)(int32_t, LoadSceneMode), zorbel::kPublic)
    ZORBEL_METHOD(LoadSceneAsyncNameIndexInternal, zorbel::kPrivate)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine::SceneManagement

namespace Managed::OrvanEngine {

using namespace native;

Ref<OrvanEngine::Object> Resources::Load(Ref<System::String> path, Ref<System::Type> systemTypeInstance) {
    return Result<OrvanEngine::Object>(ZORBEL_ICALL(Obj(Str, Obj), "OrvanEngine.Resources::Load(System.String,System.Type)")(path.Get(), Raw(systemTypeInstance)));
}

Ref<System::Array<Ref<OrvanEngine::Object>>> Resources::LoadAll(Ref<System::String> path, Ref<System::Type> systemTypeInstance) {
    using Native = zorbel::ArrayObject*(Str, Obj);
    // The engine returns a bare array object here, so the typed reference is made with FromObject,
    // not with Result as for single objects.
    return Ref<System::Array<Ref<OrvanEngine::Object>>>::FromObject(
        ZORBEL_ICALL(Native, "OrvanEngine.Resources::LoadAll(System.String,System.Type)")(path.Get(), Raw(systemTypeInstance)));
}

// The type comes before the path, the opposite of Load and LoadAll, and the engine's signature has
// the same order.
Ref<OrvanEngine::Object> Resources::GetBuiltinResource(Ref<System::Type> type, Ref<System::String> path) {
    return Result<OrvanEngine::Object>(ZORBEL_ICALL(Obj(Obj, Str), "OrvanEngine.Resources::GetBuiltinResource(System.Type,System.String)")(Raw(type), path.Get()));
}

ZORBEL_CLASS_BEGIN(Resources, "OrvanEngine", "Resources", CoreModuleImage)
    ZORBEL_METHOD_SIG(Load, Ref<OrvanEngine::Object> (*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(Load, Ref<OrvanEngine::Object> (*)(Ref<System::String>, Ref<System::Type>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadAll, Ref<System::Array<Ref<OrvanEngine::Object>>> (*)(Ref<System::String>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(LoadAll, Ref<System::Array<Ref<OrvanEngine::Object>>> (*)(Ref<System::String>, Ref<System::Type>), zorbel::kPublic)
    ZORBEL_METHOD_SIG(GetBuiltinResource, Ref<OrvanEngine::Object> (*)(Ref<System::Type>, Ref<System::String>), zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Managed::OrvanEngine

using namespace Managed::OrvanEngine::SceneManagement;

// The using directive above lets these tables use the short enum names at global scope. It does
// not cover the enclosing namespace, so CoreModuleImage is still written in full.
ZORBEL_ENUM_BEGIN(LoadSceneMode, "OrvanEngine.SceneManagement", "LoadSceneMode", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(Single)
    ZORBEL_ENUM_VALUE(Additive)
ZORBEL_ENUM_END()

ZORBEL_ENUM_BEGIN(LocalPhysicsMode, "OrvanEngine.SceneManagement", "LocalPhysicsMode", Managed::OrvanEngine::CoreModuleImage)
    ZORBEL_ENUM_VALUE(None)
    ZORBEL_ENUM_VALUE(Physics2D)
    ZORBEL_ENUM_VALUE(Physics3D)
ZORBEL_ENUM_END()
