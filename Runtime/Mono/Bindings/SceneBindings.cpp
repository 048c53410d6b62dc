/*
 * Serves scripts that query scenes, load scenes asynchronously and load resources by path. Scenes
 * cross the boundary as integer handles, which are looked up again on every call, so a handle that
 * finds no scene gives a neutral answer. Resource loads search the resource manager's path
 * container, match each entry against the requested type and pass exceptions back through an out
 * parameter, so that native strings and arrays are gone before anything is raised. A scene load
 * ends with a managed object and a native operation that refer to each other, and the release
 * function here undoes that link.
 */
#include "Runtime/Mono/Bindings/SceneBindings.h"

#include <cstring>

#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Mono/BuiltinResourceBindings.h"
#include "Runtime/Mono/ComponentSearch.h"
#include "Runtime/Mono/ScriptCoroutines.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/ResourceManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Handle 0 means no scene and is never looked up. A missing scene manager gives null as well, so
// callers need only one check.
RuntimeScene* SceneByHandle(int32_t handle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    return handle != 0 && scenes != nullptr ? scenes->FindSceneByHandle(handle) : nullptr;
}

char LowerAscii(char c)
{
    // Only A to Z change, whatever the locale, so the bytes of multi-byte UTF-8 characters pass
    // through untouched.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The object itself when its class derives from the requested one, else the first such component of a game
// object; null when neither.
ScriptingObjectRef MatchResource(int32_t instanceID, ScriptingObjectRef systemType, ScriptingClassPtr klass,
    ScriptingExceptionPtr* exception, int32_t* matchedID)
{
    // Dependencies are preloaded before the object itself is fetched. The manager pointer is not
    // checked here; both callers return early when it is null.
    GetResourceManagerPtr()->PreloadResourceDependencies(instanceID);
    Object* object = InstanceIdToObject(instanceID);
    ScriptingObjectRef wrapper = WrapperOrNull(object);
    // A null class skips this direct test, and only a game object can then still match, through
    // the component search.
    if (wrapper != nullptr && klass != nullptr && IsSubclassOf(GetObjectClass(wrapper), klass))
    {
        *matchedID = instanceID;
        return wrapper;
    }
    if (object == nullptr || !object->Is<GameObject>())
        return nullptr;
    // Asks for one component and includes inactive ones, since a loaded prefab need not be active.
    // The search may set the exception, which the caller has to check before using the result.
    ComponentSearchRequest request;
    request.gameObject = static_cast<GameObject*>(object);
    request.type = systemType;
    request.firstMatchOnly = 1;
    request.includeInactive = 1;
    request.typedResult = 1;
    ScriptingObjectRef component = GetComponentsFromScripting(request, exception);
    // Reports the component's own ID, not the game object's, so a caller that keeps only IDs can
    // get back to the component. When nothing matches, matchedID is left alone, so callers set it
    // to 0 beforehand.
    if (component != nullptr)
        *matchedID = GetInstanceIDFromScriptingWrapper(component);
    return component;
}

// Whether a container key lies in the folder named by path (both without one trailing "/").
bool KeyInFolder(const core::string& key, const core::string& path)
{
    size_t keyLength = key.size();
    if (keyLength > 0 && key[keyLength - 1] == '/')
        --keyLength;
    size_t pathLength = path.size();
    if (pathLength > 0 && path[pathLength - 1] == '/')
        --pathLength;
    // An empty path, or a lone slash, names the root and takes in every key.
    if (pathLength == 0)
        return true;
    if (keyLength < pathLength)
        return false;
    for (size_t i = 0; i < pathLength; ++i)
    {
        if (LowerAscii(key[i]) != LowerAscii(path[i]) && key[i] != '/')
            return false;
    }
    // The match must end at a folder boundary. With path "ui/icons" (8 characters), key
    // "ui/icons/a" has a slash at index 8 and belongs, while "ui/iconset" has an 'e' there and
    // does not. A key equal to the path also counts.
    return keyLength == pathLength || key[pathLength] == '/';
}

// Laid over a managed list object so that its fields can be written directly. The order and types
// of the fields must match the managed list's memory exactly, starting after the object header.
struct ManagedListLayout
{
    uint8_t header[kScriptingObjectHeaderSize];
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};
}

// Builds the key for an exact container lookup: "UI\Icons" becomes "ui/icons". A null path gives
// an empty key, and slashes at either end are kept.
core::string NormalizeResourcePath(const char* path)
{
    core::string key(path != nullptr ? path : "", kMemString);
    for (size_t i = 0; i < key.size(); ++i)
    {
        char& c = key.mutable_data()[i];
        c = c == '\\' ? '/' : LowerAscii(c);
    }
    return key;
}

// Returns the first object under the path that fits the type, or null. After the call the
// exception has to be checked first, because null is also the answer when nothing was found.
ScriptingObjectRef LoadResourceFromScript(const char* path, ScriptingObjectRef systemType, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    ResourceManager* resources = GetResourceManagerPtr();
    if (resources == nullptr)
        return nullptr;
    ScriptingClassPtr klass = GetClassFromSystemType(systemType);
    const core::string key = NormalizeResourcePath(path);
    // Several objects can share one path, so every entry under the key is tried in container
    // order. If the first is of another class and the second fits, the second is returned.
    const auto range = resources->GetContainer().equal_range(key);
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        if (!IsObjectAvailable(entry->second))
            continue;
        int32_t matchedID = 0;
        ScriptingObjectRef found = MatchResource(entry->second, systemType, klass, exception, &matchedID);
        if (*exception != nullptr)
            return nullptr;
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

// Collects instance IDs instead of wrappers and leaves building the managed array to the caller.
// Duplicates are not removed. If an exception is set, the list holds only what was found before
// it.
dynamic_array<int32_t> LoadAllResourcesFromScript(const char* path, ScriptingObjectRef systemType, ScriptingExceptionPtr* exception)
{
    *exception = nullptr;
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ResourceManager* resources = GetResourceManagerPtr();
    if (resources == nullptr)
        return ids;
    ScriptingClassPtr klass = GetClassFromSystemType(systemType);
    // Only the slashes are unified here; the folder test ignores ASCII case by itself.
    core::string folder(path != nullptr ? path : "", kMemString);
    for (size_t i = 0; i < folder.size(); ++i)
    {
        if (folder[i] == '\\')
            folder.mutable_data()[i] = '/';
    }
    // A folder is not a single key, so the whole container is walked and the cost grows with the
    // number of resources, not with the size of the folder.
    for (const auto& entry : resources->GetContainer())
    {
        if (!KeyInFolder(entry.first, folder) || !IsObjectAvailable(entry.second))
            continue;
        int32_t matchedID = 0;
        MatchResource(entry.second, systemType, klass, exception, &matchedID);
        if (*exception != nullptr)
            break;
        if (matchedID != 0)
            ids.push_back(matchedID);
    }
    return ids;
}

bool SceneIsValidByHandle(int32_t handle)
{
    return SceneByHandle(handle) != nullptr;
}

ScriptingStringPtr SceneNameByHandle(int32_t handle)
{
    RuntimeScene* scene = SceneByHandle(handle);
    return scene != nullptr ? NewManagedStringLen(scene->GetName().data(), scene->GetName().size()) : nullptr;
}

bool SceneIsLoadedByHandle(int32_t handle)
{
    RuntimeScene* scene = SceneByHandle(handle);
    // A scene that exists but is in any other load state counts as not loaded.
    return scene != nullptr && scene->GetLoadState() == kSceneLoaded;
}

int32_t SceneBuildIndexByHandle(int32_t handle)
{
    RuntimeScene* scene = SceneByHandle(handle);
    // -1 stands for no scene, since 0 is a valid build index.
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}

int32_t SceneRootCountByHandle(int32_t handle)
{
    RuntimeScene* scene = SceneByHandle(handle);
    return scene != nullptr ? scene->GetRootCount() : 0;
}

// Fills a list owned by the script instead of returning a new array. A handle that finds no scene
// leaves the list with size 0.
void SceneRootGameObjectsByHandle(int32_t handle, ScriptingObjectRef list)
{
    if (list == nullptr)
        RaiseManagedException(CreateArgumentNullException("rootGameObjects"));
    RuntimeScene* scene = SceneByHandle(handle);
    auto* layout = reinterpret_cast<ManagedListLayout*>(list);
    dynamic_array<GameObject*> roots(kMemTempAlloc);
    if (scene != nullptr)
    {
        List<Transform>& list = scene->GetRoots();
        // The list is circular with its end node as the marker, so the walk stops there. Roots
        // without a game object are skipped, so the result can be shorter than the root count.
        for (ListNode<Transform>* node = list.first(); node != nullptr && node != list.end(); node = node->GetNext())
        {
            if (GameObject* gameObject = node->GetData()->GetGameObjectPtr())
                roots.push_back(gameObject);
        }
    }
    // The managed caller sizes the items array first; a short one is replaced rather than overrun.
    if (GetScriptingArrayLength(layout->items) < roots.size())
        layout->items = NewScriptingArray(ClassForNativeTypeIndex(GameObject::GetClassTypeStatic()->typeIndex), roots.size());
    for (size_t i = 0; i < roots.size(); ++i)
        SetScriptingArrayElementRef(layout->items, i, WrapperForObject(roots[i]));
    layout->size = static_cast<int32_t>(roots.size());
    // Managed enumerators compare this number to notice that the list changed under them.
    ++layout->version;
}

// Ends the link between an operation and its managed object. The released handle record is written
// back so that the operation does not keep a stale one, and the reference is dropped last because
// the operation may be destroyed by it.
void ReleaseAsyncOperation(AsyncOperation* operation)
{
    if (operation == nullptr)
        return;
    GCHandleRecord handle = operation->GetManagedWrapper();
    ReleaseGCHandle(handle);
    operation->SetManagedWrapper(handle);
    operation->Release();
}

namespace
{
int32_t SceneManager_get_sceneCount()
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    return scenes != nullptr ? static_cast<int32_t>(scenes->GetSceneCount()) : 0;
}

void WriteHandle(void* result, int32_t handle)
{
    std::memcpy(result, &handle, sizeof(handle));
}

void SceneManager_GetActiveScene_Injected(void* result)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    RuntimeScene* active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    // The script then holds handle 0, which the by-handle queries treat as an invalid scene.
    WriteHandle(result, active != nullptr ? active->GetHandle() : 0);
}

void SceneManager_GetSceneAt_Injected(int32_t index, void* result)
{
    const int32_t count = SceneManager_get_sceneCount();
    // The count is 0 without a scene manager, so every index raises in that case and the manager
    // can be used below without a check. With two scenes, only 0 and 1 pass.
    if (index < 0 || index >= count)
    {
        // The result is written before raising, so the caller's struct never holds leftover
        // memory.
        WriteHandle(result, 0);
        RaiseManagedException(CreateIndexOutOfRangeException("Scene index \"%d\" is out of range.", index));
    }
    WriteHandle(result, GetRuntimeSceneManagerPtr()->GetSceneAt(static_cast<size_t>(index))->GetHandle());
}

// Copied byte for byte from the managed struct, so both fields must keep their size and order.
struct LoadSceneParameters
{
    int32_t loadSceneMode;
    int32_t localPhysicsMode;
};

ScriptingObjectRef SceneManager_LoadSceneAsyncNameIndexInternal_Injected(ScriptingStringPtr sceneName, int32_t sceneBuildIndex,
    const void* parameters, bool mustCompleteNextFrame)
{
    LoadSceneParameters load;
    std::memcpy(&load, parameters, sizeof(load));
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    if (scenes == nullptr)
        return nullptr;
    LoadSceneOperation* operation = nullptr;
    {
        ManagedStringArg name(sceneName);
        operation = scenes->LoadSceneByNameOrIndex(name.Str().c_str(), sceneBuildIndex, load.loadSceneMode,
            load.localPhysicsMode, mustCompleteNextFrame);
    }
    if (operation == nullptr)
        return nullptr;
    ScriptingClassPtr klass = GetCoreScriptingClasses().asyncOperation;
    ScriptingObjectRef wrapper = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    // With no managed object to own it, the operation's reference is dropped here; otherwise
    // nothing would ever release it.
    if (wrapper == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    // The managed object keeps the caller's reference; its finaliser releases it.
    *reinterpret_cast<AsyncOperation**>(reinterpret_cast<uint8_t*>(wrapper) + kScriptingObjectHeaderSize) = operation;
    GCHandleRecord handle;
    // A strong handle keeps the managed object from being collected while the handle is held, even
    // if the script drops its own reference. ReleaseAsyncOperation later frees the handle.
    AcquireGCHandle(handle, wrapper, kGCHandleStrong);
    operation->SetManagedWrapper(handle);
    return wrapper;
}

ScriptingObjectRef Resources_Load(ScriptingStringPtr path, ScriptingObjectRef systemTypeInstance)
{
    if (systemTypeInstance == nullptr)
        RaiseManagedException(CreateArgumentNullException("systemTypeInstance"));
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectRef result = nullptr;
    {
        ManagedStringArg text(path);
        result = LoadResourceFromScript(text.Str().c_str(), systemTypeInstance, &exception);
    }
    if (exception != nullptr)
        RaiseManagedException(exception);
    return result;
}

ScriptingArrayPtr Resources_LoadAll(ScriptingStringPtr path, ScriptingObjectRef systemTypeInstance)
{
    if (path == nullptr)
        RaiseManagedException(CreateArgumentNullException("path"));
    if (systemTypeInstance == nullptr)
        RaiseManagedException(CreateArgumentNullException("systemTypeInstance"));
    ScriptingExceptionPtr exception = nullptr;
    ScriptingArrayPtr array = nullptr;
    {
        ManagedStringArg text(path);
        const dynamic_array<int32_t> ids = LoadAllResourcesFromScript(text.Str().c_str(), systemTypeInstance, &exception);
        if (exception == nullptr)
        {
            // The element class is the base Object class whatever type was asked for. The array is
            // built only when the search succeeded, from IDs that are turned back into wrappers
            // one by one.
            array = NewScriptingArray(ClassForNativeTypeIndex(Object::GetClassTypeStatic()->typeIndex), ids.size());
            for (size_t i = 0; i < ids.size(); ++i)
                SetScriptingArrayElementRef(array, i, InstanceIDToScriptingWrapper(ids[i]));
        }
    }
    if (exception != nullptr)
        RaiseManagedException(exception);
    return array;
}

void AsyncOperation_InternalDestroy(intptr_t pointer)
{
    // A zero pointer is allowed, since the release function returns at once on null.
    ReleaseAsyncOperation(reinterpret_cast<AsyncOperation*>(pointer));
}

void Coroutine_ReleaseCoroutine(intptr_t pointer)
{
    // Zero is filtered out here, so the release call is reached only with a pointer.
    if (pointer != 0)
        ReleaseCoroutineFromManaged(reinterpret_cast<Coroutine*>(pointer));
}
}

void RegisterSceneBindings()
{
    RegisterInternalCall("OrvanEngine.SceneManagement.SceneManager::get_sceneCount", &SceneManager_get_sceneCount);
    RegisterInternalCall("OrvanEngine.SceneManagement.SceneManager::GetActiveScene_Injected", &SceneManager_GetActiveScene_Injected);
    RegisterInternalCall("OrvanEngine.SceneManagement.SceneManager::GetSceneAt_Injected", &SceneManager_GetSceneAt_Injected);
    RegisterInternalCall("OrvanEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal_Injected",
        &SceneManager_LoadSceneAsyncNameIndexInternal_Injected);
    RegisterInternalCall("OrvanEngine.Resources::Load", &Resources_Load);
    RegisterInternalCall("OrvanEngine.Resources::LoadAll", &Resources_LoadAll);
    RegisterInternalCall("OrvanEngine.Resources::GetBuiltinResource", &Resources_GetBuiltinResource);

    // The by-handle functions are registered directly, so their parameter and return types have to
    // agree with the managed declarations.
    RegisterInternalCall("OrvanEngine.SceneManagement.Scene::IsValidInternal", &SceneIsValidByHandle);
    RegisterInternalCall("OrvanEngine.SceneManagement.Scene::GetNameInternal", &SceneNameByHandle);
    RegisterInternalCall("OrvanEngine.SceneManagement.Scene::GetIsLoadedInternal", &SceneIsLoadedByHandle);
    RegisterInternalCall("OrvanEngine.SceneManagement.Scene::GetBuildIndexInternal", &SceneBuildIndexByHandle);
    RegisterInternalCall("OrvanEngine.SceneManagement.Scene::GetRootCountInternal", &SceneRootCountByHandle);
    RegisterInternalCall("OrvanEngine.SceneManagement.Scene::GetRootGameObjectsInternal", &SceneRootGameObjectsByHandle);
    RegisterInternalCall("OrvanEngine.AsyncOperation::InternalDestroy", &AsyncOperation_InternalDestroy);
    RegisterInternalCall("OrvanEngine.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine);
}
