/*
 * Keeps the player's scene list and takes scenes through loading, activation, merging and
 * unloading. A load creates a record, lists it as both known and loading, and queues an operation;
 * BeginSceneIntegration and FinishSceneIntegration bracket the integration, and the latter marks
 * the scene loaded and activates it if no scene is active. Level managers are kept per scene as
 * instance IDs and put into the global manager slots on activation. The scene list and the loading
 * list own one reference per entry, while the integration stack and the active pointer own none. A
 * separate, permanent scene holds objects that outlast the listed scenes.
 */
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/BuildSettings.h"
#include "Runtime/PlayerLoop/LoadSceneOperation.h"
#include "Runtime/PlayerLoop/OrderedErase.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/PlayerLoop/UnloadUnusedAssets.h"
#include "Runtime/PlayerLoop/UnloadUnusedAssetsOperation.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformSceneRoots.h"

const char* const kDontDestroyOnLoadSceneName = "DontDestroyOnLoad";

namespace
{
RuntimeSceneManager* gSceneManager = nullptr;
LocalPhysics2DSceneHooks gLocalPhysics2D;
LocalPhysicsSceneHooks gLocalPhysics;
// Called at the end of FinishSceneIntegration; null means nobody is listening.
void (*gManagedSceneLoaded)(int32_t handle, int32_t loadingMode) = nullptr;
// Bits of the request's physics mode, tested separately: 1 asks for a 2D scene, 2 for a 3D one and
// 3 for both.
constexpr int32_t kLocalPhysics2DMode = 1;
constexpr int32_t kLocalPhysics3DMode = 2;

void CreateSceneManagerAtStartup(void*)
{
    CreateRuntimeSceneManager();
}

void DestroySceneManagerAtShutdown(void*)
{
    DestroyRuntimeSceneManager();
}

RuntimeInitRegistration gSceneManagerRegistration(&CreateSceneManagerAtStartup, &DestroySceneManagerAtShutdown, kRuntimeInitOrderDefault);

// The level managers of every listed scene stay when unused assets are unloaded.
void MarkLevelManagers(GenerateIDFunctor& collector)
{
    RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr();
    if (manager == nullptr)
        return;
    for (size_t i = 0; i < manager->GetSceneCount(); ++i)
        for (int slot = 0; slot < kLevelManagerCount; ++slot)
            collector.GenerateInstanceID(manager->GetSceneAt(i)->GetLevelManager(slot), 0);
}

// Accepts a game object or a component on one; any other type gives null, which DontDestroyOnLoad
// turns into false.
GameObject* GameObjectOf(Object* object)
{
    if (auto* gameObject = dynamic_object_cast<GameObject>(object))
        return gameObject;
    if (auto* component = dynamic_object_cast<Orvan::Component>(object))
        return component->GetGameObjectPtr();
    return nullptr;
}

uint64_t CullingMaskOf(const RuntimeScene* scene)
{
    return scene != nullptr ? scene->GetCullingMask() : kDefaultSceneCullingMask;
}
}

void SetLocalPhysics2DSceneHooks(const LocalPhysics2DSceneHooks& hooks)
{
    gLocalPhysics2D = hooks;
}

void SetManagedSceneLoadedHook(void (*hook)(int32_t handle, int32_t loadingMode))
{
    gManagedSceneLoaded = hook;
}

void SetLocalPhysicsSceneHooks(const LocalPhysicsSceneHooks& hooks)
{
    gLocalPhysics = hooks;
}

const LocalPhysics2DSceneHooks& GetLocalPhysics2DSceneHooks()
{
    return gLocalPhysics2D;
}

// Dereferences without a check, so call it only while the manager exists. Code that may run before
// startup or after shutdown needs GetRuntimeSceneManagerPtr and a null test.
RuntimeSceneManager& GetRuntimeSceneManager()
{
    return *gSceneManager;
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return gSceneManager;
}

// Repeated calls return the existing instance and leave the interface pointer alone.
RuntimeSceneManager* CreateRuntimeSceneManager()
{
    if (gSceneManager == nullptr)
    {
        gSceneManager = ORVAN_NEW(RuntimeSceneManager, kMemSceneManager);
        SetRuntimeSceneManagerInterface(gSceneManager);
    }
    return gSceneManager;
}

void DestroyRuntimeSceneManager()
{
    if (gSceneManager == nullptr)
        return;
    // Cleared only if it still points to this manager, so an interface set by someone else stays
    // in place. Doing it before the delete keeps the interface from dangling.
    if (GetRuntimeSceneManagerInterface() == gSceneManager)
        SetRuntimeSceneManagerInterface(nullptr);
    ORVAN_DELETE(gSceneManager, kMemSceneManager);
    gSceneManager = nullptr;
}

// The permanent scene has no place in the build list, hence index -1, and is marked loaded at once
// because no operation loads it. It stays out of m_Scenes, so unloading and the count of loaded
// scenes pass it by.
RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemDynamicArray)
    , m_LoadingScenes(kMemDynamicArray)
    , m_IntegratingScenes(kMemDynamicArray)
    , m_DontDestroyOnLoad(RuntimeScene::Create(kMemSceneManager, kDontDestroyOnLoadSceneName, "", -1))
{
    m_DontDestroyOnLoad->SetLoadState(kSceneLoaded);
    GetGlobalCallbacks().unloadUnusedAssetsRoots.Register(&MarkLevelManagers);
}

// Gives back one reference per list entry. A scene still loading is in both lists and loses two;
// its record lives on if another holder, such as its load operation, still has one.
RuntimeSceneManager::~RuntimeSceneManager()
{
    GetGlobalCallbacks().unloadUnusedAssetsRoots.Unregister(&MarkLevelManagers);
    for (RuntimeScene* scene : m_LoadingScenes)
        scene->Release();
    for (RuntimeScene* scene : m_Scenes)
        scene->Release();
    m_DontDestroyOnLoad->Release();
}

// Finds listed scenes in any load state, and the permanent scene as well, although m_Scenes does
// not hold it.
RuntimeScene* RuntimeSceneManager::FindSceneByHandle(int32_t handle)
{
    for (RuntimeScene* scene : m_Scenes)
        if (scene->GetHandle() == handle)
            return scene;
    return m_DontDestroyOnLoad->GetHandle() == handle ? m_DontDestroyOnLoad : nullptr;
}

// An index of -1 means look up by name; with any other index the name is ignored. Index 3, for
// example, gives the shared file sharedassets3.assets. The result is reset first, so nothing from
// an earlier lookup remains in it.
bool RuntimeSceneManager::ResolveSceneFromBuildSettings(const char* name, int32_t buildIndex, SceneBuildInfo& info)
{
    info = SceneBuildInfo();
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return false;
    const size_t sceneCount = settings->GetScenes().size();
    if (buildIndex == -1)
        buildIndex = settings->FindSceneIndex(core::string(name != nullptr ? name : "", kMemTempAlloc));
    // Compared unsigned: every negative index is outside the list.
    if (static_cast<uint32_t>(buildIndex) >= sceneCount)
        return false;
    info.path = settings->GetScenes()[static_cast<size_t>(buildIndex)];
    info.levelFile = settings->GetLevelName(buildIndex);
    info.buildIndex = buildIndex;
    // An entry needs a path or a level file; only one with neither counts as unresolved.
    if (info.path.empty() && info.levelFile.empty())
        return false;
    info.sharedAssetsFile = FormatString("sharedassets%d.assets", buildIndex);
    return true;
}

// Null means the scene could not be resolved: an error was logged, and no record was created or
// queued. Otherwise the caller receives a reference to the operation and has to release it, as
// LoadScene does.
LoadSceneOperation* RuntimeSceneManager::LoadSceneByNameOrIndex(const char* name, int32_t buildIndex, int32_t loadSceneMode,
    int32_t localPhysicsMode, bool mustCompleteNextFrame)
{
    SceneBuildInfo info;
    if (!ResolveSceneFromBuildSettings(name, buildIndex, info))
    {
        // The index here is still the caller's, because the lookup took it by value. A failed name
        // search therefore still has -1 and is reported by name.
        const bool hasName = name != nullptr && name[0] != '\0';
        if (buildIndex >= 0)
            ErrorString(FormatString("Scene with build index: %d couldn't be loaded because it has not been added to the build settings.\n"
                                     "To add a scene to the build settings use the menu File->Build Settings...",
                buildIndex).c_str());
        else if (hasName)
            ErrorString(FormatString("Scene '%s' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
                                     "has not been loaded.\nTo add a scene to the build settings use the menu File->Build Settings...",
                name).c_str());
        else
            ErrorString(FormatString("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex).c_str());
        return nullptr;
    }
    SceneLoadRequest request;
    // Only 1 selects additive; every other value, 2 included, becomes single.
    request.loadingMode = loadSceneMode == 1 ? kLoadSceneAdditive : kLoadSceneSingle;
    request.localPhysicsMode = localPhysicsMode;
    request.mustCompleteNextFrame = mustCompleteNextFrame;
    RuntimeScene* scene = nullptr;
    return LoadSceneAsync(info.path.c_str(), info.levelFile.c_str(), info.sharedAssetsFile.c_str(), info.buildIndex, request, scene);
}

// The scene handed out is borrowed: its references belong to the two lists, so a caller that wants
// to keep it beyond its unloading must Retain it.
LoadSceneOperation* RuntimeSceneManager::LoadSceneAsync(const char* path, const char* levelFile, const char* sharedAssetsFile,
    int32_t buildIndex, const SceneLoadRequest& request, RuntimeScene*& outScene)
{
    RuntimeScene* scene = RuntimeScene::Create(kMemSceneLoad, path, sharedAssetsFile, buildIndex);
    // A requested physics scene without an installed hook is silently left out, and the record
    // keeps its default handle.
    if ((request.localPhysicsMode & kLocalPhysics2DMode) != 0 && gLocalPhysics2D.createScene != nullptr)
        scene->SetPhysics2DSceneHandle(gLocalPhysics2D.createScene());
    if ((request.localPhysicsMode & kLocalPhysics3DMode) != 0 && gLocalPhysics.createScene != nullptr)
        scene->SetPhysicsSceneHandle(gLocalPhysics.createScene());
    // The reference from Create passes to this list. The Retain below pays for the second entry,
    // in m_LoadingScenes.
    m_Scenes.push_back(scene);
    LoadSceneOperation* operation = LoadSceneOperation::Create(*scene, levelFile, request.loadingMode, request.mustCompleteNextFrame);
    scene->SetLoadState(kSceneLoading);
    scene->Retain();
    m_LoadingScenes.push_back(scene);
    PreloadManager& preload = GetPreloadManager();
    preload.AddToQueue(operation);
    // The asset clean-up is queued behind the load it belongs to. Additive and first-scene loads
    // queue none.
    if (request.loadingMode == kLoadSceneSingle)
    {
        UnloadUnusedAssetsOperation* unload = UnloadUnusedAssetsOperation::Create(true, false);
        preload.AddToQueue(unload);
        unload->Release();
    }
    outScene = scene;
    return operation;
}

// Blocks until all queued operations are complete, including those others queued earlier. The
// returned scene is not retained for the caller.
RuntimeScene* RuntimeSceneManager::LoadScene(const char* path, const char* levelFile, const char* sharedAssetsFile, int32_t buildIndex,
    const SceneLoadRequest& request)
{
    RuntimeScene* scene = nullptr;
    LoadSceneOperation* operation = LoadSceneAsync(path, levelFile, sharedAssetsFile, buildIndex, request, scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
    return scene;
}

// The order matters: the empty awake queue makes LoadLevelManagers create default managers, the
// loaded state lets SetActiveScene accept the scene, and activation then makes those managers the
// global ones.
RuntimeScene* RuntimeSceneManager::CreateAndActivateEmptyScene()
{
    RuntimeScene* scene = RuntimeScene::Create(kMemSceneManager, "", "", -1);
    m_Scenes.push_back(scene);
    AwakeFromLoadQueue empty(kMemTempAlloc);
    LoadLevelManagers(*scene, empty);
    scene->SetLoadState(kSceneLoaded);
    SetActiveScene(scene);
    return scene;
}

// Refuses null, a scene that is not loaded and the scene already active, so false is not always an
// error. The active pointer and global managers change before the callback, so listeners see the
// new state; having had no active scene is reported as handle 0.
bool RuntimeSceneManager::SetActiveScene(RuntimeScene* scene)
{
    if (scene == nullptr || !scene->IsLoaded() || scene == m_ActiveScene)
        return false;
    RuntimeScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    ApplyLevelManagers(*scene);
    GetGlobalCallbacks().activeSceneChanged.Invoke(previous != nullptr ? previous->GetHandle() : 0, scene->GetHandle());
    return true;
}

// Until a scene is active, the one being integrated stands in, so code running during a first load
// still gets a scene. Null means neither exists.
RuntimeScene* RuntimeSceneManager::GetActiveScene()
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

RuntimeScene* RuntimeSceneManager::GetSceneBeingLoaded()
{
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

// A loaded scene may go only if another loaded one remains. With one loaded and one still loading,
// the count is 1 and the loaded scene is refused with a warning. The other refusals, for an
// unlisted scene or one in transition, log nothing.
bool RuntimeSceneManager::CanUnloadScene(RuntimeScene& scene)
{
    bool listed = false;
    int loadedCount = 0;
    for (RuntimeScene* listedScene : m_Scenes)
    {
        listed = listed || listedScene == &scene;
        loadedCount += listedScene->IsLoaded() ? 1 : 0;
    }
    if (!listed)
        return false;
    switch (scene.GetLoadState())
    {
        case kSceneNotLoaded: return true;
        case kSceneLoading:
        case kSceneUnloading: return false;
        case kSceneLoaded: break;
    }
    if (loadedCount > 1)
        return true;
    WarningString(FormatString("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                               "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another scene.",
        scene.GetPath().c_str(), scene.GetBuildIndex()).c_str());
    return false;
}

// Success releases the list's reference, which can delete the record, so the caller must not use
// the scene afterwards without a reference of its own.
bool RuntimeSceneManager::UnloadScene(RuntimeScene& scene)
{
    if (!CanUnloadScene(scene))
        return false;
    // Makes CanUnloadScene refuse a nested request for the same scene from a callback raised
    // during the unload.
    scene.SetLoadState(kSceneUnloading);
    UnloadSceneContents(scene);
    RemoveFromList(m_Scenes, scene);
    return true;
}

void RuntimeSceneManager::UnloadSceneContents(RuntimeScene& scene)
{
    // The active role passes on while the old scene still has its objects and managers. The first
    // other loaded scene in list order takes it; if there is none, the pointer is cleared, as it
    // holds no reference and would outlive the record.
    if (m_ActiveScene == &scene)
    {
        for (RuntimeScene* other : m_Scenes)
        {
            if (other != &scene && other->IsLoaded())
            {
                SetActiveScene(other);
                break;
            }
        }
        if (m_ActiveScene == &scene)
            m_ActiveScene = nullptr;
    }
    // Unlinking each root before destroying its object lets the loop advance even for a root
    // without a game object. Fetching the head afresh each time copes with destruction changing
    // the list.
    while (ListNode<Transform>* node = scene.GetRoots().first())
    {
        Transform& root = *node->GetData();
        GameObject* gameObject = root.GetGameObjectPtr();
        RemoveRootFromScene(root);
        if (gameObject != nullptr)
            DestroyObjectChecked(gameObject, false);
    }
    // Listeners hear of the unload after the root objects are destroyed but while the level
    // managers still exist.
    GetGlobalCallbacks().sceneUnloading.Invoke(scene.GetHandle());
    DestroyLevelManagers(scene);
    // Only now that its objects are gone may their physics scene go.
    ReleaseLocalPhysics2DScene(scene);
    ReleaseLocalPhysicsScene(scene);
    scene.SetLoadState(kSceneNotLoaded);
}

// Here -1 marks a handle already given back, whereas the 2D counterpart uses 0. It is stored
// before the hook runs, so a second call does nothing; without a hook the handle is left as it is.
void RuntimeSceneManager::ReleaseLocalPhysicsScene(RuntimeScene& scene)
{
    const int32_t handle = scene.GetPhysicsSceneHandle();
    if (gLocalPhysics.releaseScene == nullptr || handle == -1)
        return;
    scene.SetPhysicsSceneHandle(-1);
    gLocalPhysics.releaseScene(handle);
}

// The handle is cleared first, hook or no hook, so a repeated call finds 0 and destroys nothing.
void RuntimeSceneManager::ReleaseLocalPhysics2DScene(RuntimeScene& scene)
{
    const int32_t handle = scene.GetPhysics2DSceneHandle();
    scene.SetPhysics2DSceneHandle(0);
    if (handle != 0 && gLocalPhysics2D.destroyScene != nullptr)
        gLocalPhysics2D.destroyScene(handle);
}

// Slots hold instance IDs rather than pointers, so a manager already destroyed elsewhere is just
// not found.
void RuntimeSceneManager::DestroyLevelManagers(RuntimeScene& scene)
{
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        if (Object* manager = FindLiveObject(scene.GetLevelManager(slot)))
            DestroyObjectChecked(manager, false);
        scene.SetLevelManager(slot, 0);
    }
}

// Empties the list except for scenes still loading, which keep their entry and its reference.
// CanUnloadScene is not asked, so the last loaded scene goes too. Roots are detached rather than
// destroyed, so their game objects outlive this call.
void RuntimeSceneManager::UnloadAllScenes()
{
    // A pass of its own, so all listeners are told before any scene loses its managers or its
    // record.
    for (RuntimeScene* scene : m_Scenes)
        if (scene->GetLoadState() == kSceneLoaded || scene->GetLoadState() == kSceneUnloading)
            GetGlobalCallbacks().sceneUnloading.Invoke(scene->GetHandle());
    dynamic_array<RuntimeScene*> kept(kMemDynamicArray);
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == kSceneLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->GetLoadState() == kSceneLoaded || scene->GetLoadState() == kSceneUnloading)
        {
            DestroyLevelManagers(*scene);
            DetachSceneRoots(*scene);
        }
        scene->Release();
    }
    m_Scenes.swap(kept);
    // With no active scene, the next FinishSceneIntegration activates the scene it completes.
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::CleanupLoadingScenes()
{
    dynamic_array<RuntimeScene*> loading(kMemDynamicArray);
    // Taking the entries out first leaves the member list empty while the unloading below raises
    // callbacks.
    loading.swap(m_LoadingScenes);
    for (RuntimeScene* scene : loading)
    {
        // The scene list still holds it, so the record lives on until it leaves that list.
        scene->Release();
        UnloadSceneContents(*scene);
        RemoveFromList(m_Scenes, *scene);
    }
}

// Drops one entry together with the reference it owned; a scene not in the list is left untouched.
// The rest keep their order, which decides the replacement when the active scene unloads.
void RuntimeSceneManager::RemoveFromList(dynamic_array<RuntimeScene*>& list, RuntimeScene& scene)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == &scene)
        {
            EraseKeepingOrder(list, i);
            scene.Release();
            return;
        }
    }
}

// Pushes without Retain, so the scene must stay alive through its list entries until integration
// finishes. Integrations can nest: the last one begun is on top and finishes first.
void RuntimeSceneManager::BeginSceneIntegration(RuntimeScene& scene)
{
    m_IntegratingScenes.push_back(&scene);
}

// Works in two passes: managers read with the scene claim their slots, then default ones fill
// those still at 0. Slot 2, for example, takes the type at kFirstLevelManagerIndex + 2. A slot
// whose type is absent or has no factory stays 0.
void RuntimeSceneManager::LoadLevelManagers(RuntimeScene& scene, AwakeFromLoadQueue& awakeQueue)
{
    const GlobalManagerRegistry& table = GetGlobalManagerTable();
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        scene.SetLevelManager(slot, 0);
        const TypeDescriptor* type = table.types[kFirstLevelManagerIndex + slot];
        if (type == nullptr || type->factory == nullptr)
            continue;
        bool found = false;
        for (const AwakeFromLoadQueue::Item& item : awakeQueue.GetList(AwakeFromLoadQueue::kManagersList))
        {
            if (item.object == nullptr || item.object->GetTypeDescriptor() != type)
                continue;
            // The first match wins; later ones are logged and ignored.
            if (found)
            {
                ErrorString(FormatString("Multiple managers are loaded of type: %s", type->className).c_str());
                continue;
            }
            found = true;
            // An object of the matching type that is not a level manager leaves 0 here, so the
            // second pass creates a default for the slot.
            scene.SetLevelManager(slot, item.object->Is<LevelGameManager>() ? item.instanceID : 0);
        }
    }
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        const TypeDescriptor* type = table.types[kFirstLevelManagerIndex + slot];
        if (type == nullptr || type->factory == nullptr || scene.GetLevelManager(slot) != 0)
            continue;
        Object* manager = CreateObjectOfType(type, type, 0, kMemBaseObject, kCreateObjectDefault);
        if (manager == nullptr)
            continue;
        // Nothing was read for this object, so it is reset before it is woken, and only then does
        // the slot refer to it.
        manager->Reset();
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        manager->SetName(type->className);
        scene.SetLevelManager(slot, manager->GetInstanceID());
    }
}

// A slot that yields no manager leaves the global entry as it was.
void RuntimeSceneManager::ApplyLevelManagers(RuntimeScene& scene)
{
    for (int slot = 0; slot < kLevelManagerCount; ++slot)
    {
        auto* manager = dynamic_object_cast<GameManager>(InstanceIdToObject(scene.GetLevelManager(slot)));
        if (manager != nullptr)
            SetGlobalManager(kFirstLevelManagerIndex + slot, manager);
    }
}

Object* RuntimeSceneManager::GetSceneLevelManager(RuntimeScene& scene, int slot)
{
    if (slot < 0 || slot >= kLevelManagerCount)
        return nullptr;
    return InstanceIdToObject(scene.GetLevelManager(slot));
}

// Completes the scene on top of the integration stack; the argument counts only when the stack is
// empty.
void RuntimeSceneManager::FinishSceneIntegration(RuntimeScene& scene, LoadingMode mode)
{
    RuntimeScene* top = m_IntegratingScenes.empty() ? &scene : m_IntegratingScenes.back();
    // Must come before SetActiveScene, which turns down a scene that is not loaded.
    top->SetLoadState(kSceneLoaded);
    // Releases the loading list's reference; the code below relies on the entry in m_Scenes to
    // keep the record alive.
    RemoveFromList(m_LoadingScenes, *top);
    if (!m_IntegratingScenes.empty())
        m_IntegratingScenes.pop_back();
    if (m_ActiveScene == nullptr)
        SetActiveScene(top);
    if (gManagedSceneLoaded != nullptr)
        gManagedSceneLoaded(top->GetHandle(), mode);
}

// Scenes that are loading or unloading are included; only those in the not-loaded state are left
// out. Appends to the array without clearing it, and retains nothing.
void RuntimeSceneManager::GetLoadedScenes(dynamic_array<RuntimeScene*>& scenes)
{
    for (RuntimeScene* scene : m_Scenes)
        if (scene->GetLoadState() != kSceneNotLoaded)
            scenes.push_back(scene);
}

void RuntimeSceneManager::DetachSceneRoots(RuntimeScene& scene)
{
    while (ListNode<Transform>* node = scene.GetRoots().first())
        RemoveRootFromScene(*node->GetData());
}

// Adds to the set without clearing it, and passes over roots that have no game object.
void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(InstanceIDSet& ids)
{
    List<Transform>& roots = m_DontDestroyOnLoad->GetRoots();
    for (ListNode<Transform>* node = roots.first(); node != nullptr && node != roots.end(); node = node->GetNext())
        if (GameObject* gameObject = node->GetData()->GetGameObjectPtr())
            CollectReferencedIDs(*gameObject, ids);
}

// True means the object is in the permanent scene, whether it was moved now or was there before.
// Children are refused because scenes list only root transforms, and a child belongs to its
// parent's hierarchy.
bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    if (gameObject == nullptr)
        return false;
    auto* transform = static_cast<Transform*>(gameObject->GetTransformComponent());
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    RuntimeScene* oldScene = transform->GetRuntimeScene();
    if (oldScene == m_DontDestroyOnLoad)
        return true;
    // Both root lists are updated before the notification, so listeners find the transform already
    // listed under its new scene.
    RemoveRootFromScene(*transform);
    AddRootToScene(*m_DontDestroyOnLoad, *transform);
    OnGameObjectSceneChanged(*gameObject, m_DontDestroyOnLoad, oldScene);
    return true;
}

// Expects the root to be assigned to the new scene already, which is why the old one has to be
// passed in. Either scene may be null.
void RuntimeSceneManager::OnGameObjectSceneChanged(GameObject& gameObject, RuntimeScene* newScene, RuntimeScene* oldScene)
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    if (newScene != oldScene)
    {
        callbacks.gameObjectMovingToScene.Invoke(gameObject, oldScene != nullptr ? oldScene->GetHandle() : 0);
        // Holds when the object leaves for no scene, or when either physics handle differs between
        // the two. Going from 2D handle 5 to 0 counts; 0 to 0 with equal 3D handles does not, nor
        // does arriving from no scene.
        const bool physicsMoves = newScene == nullptr
            || (oldScene != nullptr
                && (oldScene->GetPhysicsSceneHandle() != newScene->GetPhysicsSceneHandle()
                    || oldScene->GetPhysics2DSceneHandle() != newScene->GetPhysics2DSceneHandle()));
        if (gameObject.IsActiveInHierarchy() && physicsMoves)
        {
            // Re-activation moves the physics objects into the new scene's physics scenes.
            gameObject.Deactivate(kNormalDeactivate);
            gameObject.Activate();
        }
    }
    if (CullingMaskOf(newScene) != CullingMaskOf(oldScene))
        callbacks.gameObjectMovedToScene.Invoke(gameObject);
}

// The source is unloaded at the end, so its record may be gone when this returns. Merging a scene
// with itself does nothing.
void RuntimeSceneManager::MergeScenes(RuntimeScene& source, RuntimeScene& destination)
{
    if (source.GetHandle() == destination.GetHandle())
        return;
    List<Transform>& roots = source.GetRoots();
    // The nodes stay linked in the source during this walk and only their scene pointer changes,
    // so stepping to the next node keeps working.
    for (ListNode<Transform>* node = roots.first(); node != nullptr && node != roots.end(); node = node->GetNext())
    {
        Transform& root = *node->GetData();
        TransformInternal::SetScene(root, &destination);
        if (GameObject* gameObject = root.GetGameObjectPtr())
            OnGameObjectSceneChanged(*gameObject, &destination, &source);
    }
    // Has to happen before UnloadScene, which destroys the objects of whatever roots the source
    // still lists.
    destination.GetRoots().append(roots);
    GetGlobalCallbacks().scenesMerged.Invoke(source.GetHandle(), destination.GetHandle());
    UnloadScene(source);
}
