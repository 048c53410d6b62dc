// The ordered shutdown: quit, engine clean-up, every object deleted, then the runtime.
#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Cameras/SceneLightingTracker.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/TimeSlicedUploadManager.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptAttributeCaches.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/ClassExecutionOrder.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/PlayerLoop/BatchDeletion.h"
#include "Runtime/PlayerLoop/BuiltinResources.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/Player/Startup/PlayerLifecycle.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Runtime/TextRendering/ITextRendering.h"
#include "Runtime/Shaders/Kestrand/ShaderPassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Player/Startup/PlayerLifecycleState.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

namespace
{
bool IsGameObject(const Object& object)
{
    return object.IsDerivedFrom(GameObject::GetClassTypeStatic());
}

bool IsGameManager(const Object& object)
{
    return object.IsDerivedFrom(GameManager::GetClassTypeStatic());
}

bool IsRootGameObject(const GameObject& gameObject)
{
    const Transform* transform = gameObject.GetTransformPtr<Transform>();
    return transform == nullptr || transform->GetParent() == nullptr;
}

template<class Predicate>
dynamic_array<int32_t> CollectInstanceIDs(const TypeDescriptor* type, Predicate keep)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    CollectLiveObjectsOfType(type, objects, true);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    for (Object* object : objects)
        if (keep(*object))
            ids.push_back(object->GetInstanceID());
    return ids;
}

// Destroying one object can take others with it (a game object its children and components), so
// every object is looked up again by its ID before it goes. Game objects go first, with their
// hierarchies, so no component outlives its game object. What damaged data leaves is taken apart
// carefully: a component a live game object lists but this pass leaves (a transform a damaged
// prefab was given on load is not persistent, its game object is) goes with that game object in a
// later pass, since deleted on its own it would stay in the game object's list; a component no live
// game object lists (its entry lost to the damage) is detached from its stale back reference and
// deleted.
void DeleteObjects(const dynamic_array<int32_t>& ids)
{
    for (int32_t id : ids)
        if (Object* object = FindLiveObject(id); object && IsGameObject(*object))
            DestroyObjectChecked(object, true);
    dynamic_array<Object*> liveGameObjects(kMemTempAlloc);
    CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), liveGameObjects, false);
    std::sort(liveGameObjects.begin(), liveGameObjects.end());
    for (int32_t id : ids)
    {
        Object* object = FindLiveObject(id);
        if (object == nullptr)
            continue;
        if (auto* component = dynamic_object_cast<Orvan::Component>(object); component && component->GetGameObjectPtr())
        {
            GameObject* owner = component->GetGameObjectPtr();
            if (std::binary_search(liveGameObjects.begin(), liveGameObjects.end(), static_cast<Object*>(owner)) &&
                owner->FindComponentIndex(component) != -1)
                continue;
            ComponentAccess::SetGameObjectInternal(*component, nullptr);
        }
        DeleteObject(object);
    }
}

// Behaviours in the scripts' execution order (creation order among equals) drop their managed
// instances before the objects go, so no script method runs on a half-deleted scene.
void ReleaseBehavioursManagedSides()
{
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    CollectLiveObjectsOfType(MonoBehaviour::GetClassTypeStatic(), behaviours, true);
    std::vector<std::pair<int, int32_t>> ordered;
    ordered.reserve(behaviours.size());
    for (Object* behaviour : behaviours)
        ordered.emplace_back(QueryExecutionOrder(behaviour->GetInstanceID()), behaviour->GetInstanceID());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, id] : ordered)
        if (auto* behaviour = dynamic_object_cast<MonoBehaviour>(FindLiveObject(id)))
            behaviour->ReleaseManagedSide();
}

void DestroyRootGameObjects(bool skipHideFlag4)
{
    const dynamic_array<int32_t> roots = CollectInstanceIDs(GameObject::GetClassTypeStatic(), [&](Object& object) {
        if (object.IsPersistent())
            return false;
        if (skipHideFlag4 && HasHideFlagValue4(object))
            return false;
        return IsRootGameObject(static_cast<GameObject&>(object));
    });
    for (int32_t id : roots)
        if (Object* object = FindLiveObject(id))
            DestroyObjectChecked(object, true);
}
}

void CleanupAllObjects()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.engineCleanupBegin.Invoke();
    DestroyRootGameObjects(true);
    DestroyRootGameObjects(false);
    ReleaseBehavioursManagedSides();
    // Cached text layouts and pooled render textures refer to fonts and textures deleted below.
    if (TextRendering::ITextRendering* text = GetTextRenderingInterface())
        text->ClearTextGeneratorCache();
    if (RenderBufferManager* buffers = GetRenderBufferManagerPointer())
        buffers->Cleanup();

    DeleteObjects(CollectInstanceIDs(Object::GetClassTypeStatic(),
                                     [](Object& object) { return !IsGameManager(object) && !object.IsPersistent(); }));
    callbacks.engineCleanupObjectsDestroyed.Invoke();
    DeleteObjects(CollectInstanceIDs(Object::GetClassTypeStatic(), [](Object& object) { return !IsGameManager(object); }));

    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = GetGlobalManager(slot);
        SetGlobalManager(slot, nullptr);
        DeleteObject(manager);
    }
    // Slot 0 is emptied too: the last pass deletes its manager, and the slot must not keep
    // pointing at it.
    SetGlobalManager(0, nullptr);
    DeleteObjects(CollectInstanceIDs(Object::GetClassTypeStatic(), [](Object&) { return true; }));
    callbacks.engineCleanupEnd.Invoke();
}

void CleanupEngine()
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    // Commands still in flight may use resources the clean-up below frees.
    if (IsGfxDeviceCreated())
        GetGfxDeviceInstance().DrainGpuWork();
    CleanupAllObjects();
    // The frame systems installed it with the engine; its scenes are gone now.
    UninstallSceneLightingTracker();
    // Managed wrappers the destroyed scripts held give back their native records while the modules that own
    // those records are still up.
    RunManagedFinalizers(true);
    DestroyManagedAttributeManager();
    GetTypeRegistry()->CallCleanupClassCallbacks();
    // The classes' initialisers filled this table; nothing reads stored data after their clean-up.
    ClearRenamedFields();
    RunEngineModuleCleanups();
    if (state.graphicsInitialized)
    {
        DestroyBuiltinResources();
        CleanupBuiltinShaders();
        SetBuiltinShaderLoader(nullptr);
        DestroySharedPassContext();
        ClearStaticVertexFormats();
    }
    StopBatchDeletion();
    ShutdownJobSystem();
    state.engineInitialized = false;
}

bool PlayerCleanup(bool force)
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    const int32_t pauseBefore = state.pauseState;
    state.pauseState = kPlayerPaused;
    if (!PlayerQuit(force))
    {
        // A refused quit leaves the player as it was, paused or not.
        state.pauseState = pauseBefore;
        return false;
    }
    GetGlobalCallbacks().playerQuitting.Invoke();
    ResetPlayerLoopToDefault();
    DeletePreloadManager();
    const PlayerPlatformServices& platform = GetPlayerPlatformServices();
    if (platform.flushPreferences)
        platform.flushPreferences();
    if (platform.releaseInputDevices)
        platform.releaseInputDevices();
    DestroyRenderBufferManager();
    CleanupEngine();
    DestroyPersistentManager();
    DestroyAsyncUploadManager();
    DestroyAsyncReadManager();
    StopScriptingRuntime();
    DestroyJobSystem();
    state.shutDown = true;
    return true;
}

void PlayerCleanupRuntime()
{
    PlayerLifecycleState& state = GetPlayerLifecycleState();
    if (!state.runtimeInitialized)
        return;
    RunRuntimeCleanupCallbacks();
    DestroyFileSystem();
    SetCurrentDirectory("");
    CleanupPlayerLoop();
    AllocatorRegistry::FrameMaintenance(true);
    state.runtimeInitialized = false;
}
