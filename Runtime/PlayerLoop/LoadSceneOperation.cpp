/*
 * Brings a scene in by stages. Perform reads the preload assets, the shared assets and the level's
 * objects, while a per-object callback queues the IDs of assets that need main-thread work.
 * IntegrateTimeSliced works through that queue within a time budget and reports when activation
 * may begin. IntegrateMainThread then replaces or extends the current world, wakes the new objects
 * through m_AwakeQueue and announces the scene. Progress stops at 0.9 after reading and reaches 1
 * only at the end of activation.
 */
#include "Runtime/PlayerLoop/LoadSceneOperation.h"

#include <set>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/TimeUtility.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GlobalManagers.h"
#include "Runtime/Objects/IEnlighten.h"
#include "Runtime/Objects/MessageHandlers.h"
#include "Runtime/Objects/MessageIdentifiers.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/PlayerLoop/PreloadData.h"
#include "Runtime/PlayerLoop/PreloadManager.h"
#include "Runtime/PlayerLoop/RuntimeInitializeOnLoadManager.h"
#include "Runtime/PlayerLoop/RuntimeSceneManager.h"
#include "Runtime/PlayerLoop/TimeManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"

namespace
{
// The share of progress given to reading; the remaining tenth is added in one step when activation
// ends.
constexpr float kLoadedProgress = 0.9f;
constexpr uint32_t kSurviveDestroyHideFlag = 4;
// The delayed calls that run once a level has loaded.
constexpr uint32_t kRunOnLevelLoad = 16;

CallbackArray<const SceneLoadTimings*, const core::string*> gSceneLoadTimingCallbacks;

// Assets that keep loaded data waiting for the main thread.
bool NeedsMainThreadIntegration(const Object& object)
{
    return object.IsDerivedFrom(GetClassType(kClassRow_AnimationClip)) || object.IsDerivedFrom(GetClassType(kClassRow_Texture))
        || object.IsDerivedFrom(GetClassType(kClassRow_AudioClip)) || object.IsDerivedFrom(GetClassType(kClassRow_Mesh));
}

bool IsDerivedType(const TypeDescriptor* type, ClassRow base)
{
    const TypeDescriptor* baseType = GetClassType(base);
    // The descendants of a class occupy consecutive indices beginning with its own: a base at 10
    // with a count of 4 accepts 10 to 13, so the base counts as derived from itself.
    return type != nullptr && type->typeIndex - baseType->typeIndex < baseType->descendantCount;
}

// Objects of these classes are assets stored with the scene, not scene objects.
bool IsSceneAssetType(const TypeDescriptor* type)
{
    return IsDerivedType(type, kClassRow_Material) || IsDerivedType(type, kClassRow_Sprite) || IsDerivedType(type, kClassRow_AnimationClip)
        || IsDerivedType(type, kClassRow_Texture) || IsDerivedType(type, kClassRow_AudioClip) || IsDerivedType(type, kClassRow_Mesh);
}
}

CallbackArray<const SceneLoadTimings*, const core::string*>& GetSceneLoadTimingCallbacks()
{
    return gSceneLoadTimingCallbacks;
}

void LoadOperation::OnObjectLoadedForIntegration(Object* object, void* operation)
{
    auto& self = *static_cast<LoadOperation*>(operation);
    self.PublishProgress();
    // The ID is queued rather than the pointer, and a null object still counts towards progress
    // above.
    if (object != nullptr && NeedsMainThreadIntegration(*object))
        self.m_Queues.integration.Push(object->GetInstanceID());
}

// True means nothing is left to integrate or upload; false asks for another call in a later slice.
bool LoadOperation::IntegrateLoadedObjects(int budgetMs)
{
    PersistentManager* manager = GetPersistentManager();
    const uint64_t start = GetMonotonicTicks();
    int32_t instanceID = 0;
    while (m_Queues.integration.Peek(instanceID))
    {
        // Checked before each object, so one begun at 4 ms of a 5 ms budget is finished even if it
        // overruns. A budget of 0 integrates nothing.
        if (WholeMillisecondsSince(start) >= budgetMs)
            return false;
        // Never wait for the loading thread inside a frame.
        if (manager == nullptr || !manager->TryLockActivationQueue())
            return false;
        // Removed only after the lock was obtained, so an early return leaves the entry at the
        // front for the next call.
        m_Queues.integration.Pop();
        manager->IntegrateOneObject(instanceID);
    }
    return m_Queues.uploads.Empty() && m_Queues.integration.Empty();
}

void LoadOperation::FreeIntegrationQueues()
{
    // BlockQueue::Clear takes no lock, so the loading thread must have stopped pushing by now.
    m_Queues.integration.Clear();
    m_Queues.uploads.Clear();
}

LoadSceneOperation::LoadSceneOperation(RuntimeScene& scene, const char* levelFile, LoadingMode mode, bool mustCompleteNextFrame)
    : LoadOperation(kMemFile)
    , m_Scene(&scene)
    , m_LevelFile(levelFile, kMemString)
    , m_AwakeQueue(kMemFile)
    , m_LoadingMode(mode)
    , m_MustCompleteNextFrame(mustCompleteNextFrame)
{
    // Paired with the Release in the destructor, so the scene reference is held for the
    // operation's whole life.
    scene.Retain();
    m_AwakeQueue.SetSourcePath(levelFile);
}

LoadSceneOperation::~LoadSceneOperation()
{
    m_Scene->Release();
}

LoadSceneOperation* LoadSceneOperation::Create(RuntimeScene& scene, const char* levelFile, LoadingMode mode, bool mustCompleteNextFrame)
{
    return ORVAN_NEW(LoadSceneOperation, kMemFile, scene, levelFile, mode, mustCompleteNextFrame);
}

void LoadSceneOperation::Perform()
{
    PathNamePersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
    {
        // Nothing can be read without a manager, yet progress still reaches the value it has after
        // a normal read.
        SetProgress(kLoadedProgress);
        return;
    }
    const char* sharedAssets = m_Scene->GetSharedAssetsFile().c_str();

    // The assets the scene lists for loading ahead of its objects.
    dynamic_array<int32_t> preloadList(kMemTempAlloc);
    if (m_Scene->GetSharedAssetsFile().size() != 0)
    {
        // Object 1 of the shared assets is tried as the preload list. If it is missing or not a
        // PreloadData, the cast below gives null and the list stays empty.
        const int32_t preloadID = manager->GetInstanceIDFromPathAndFileID(sharedAssets, 1);
        Object* object = FindLiveObject(preloadID);
        if (object == nullptr && preloadID != 0)
        {
            // A separate record keeps this single read out of the scene's own progress.
            LoadProgress single;
            manager->LoadObjectsThreaded(&preloadID, 1, single, false, kLockFlagNone);
            object = manager->GetObjectIfReadComplete(preloadID);
        }
        if (PreloadData* preload = dynamic_object_cast<PreloadData>(object))
            preloadList.assign(preload->GetAssets().begin(), preload->GetAssets().end());
    }

    // The level file's objects, global managers left out; scene objects remembered for waking.
    dynamic_array<int64_t> storedIDs(kMemTempAlloc);
    dynamic_array<const TypeDescriptor*> storedTypes(kMemTempAlloc);
    manager->CollectLoadableLocalIDsAndTypes(m_LevelFile.c_str(), storedIDs, storedTypes);
    dynamic_array<int64_t> keptIDs(kMemTempAlloc);
    dynamic_array<bool> isSceneObject(kMemTempAlloc);
    for (size_t i = 0; i < storedIDs.size(); ++i)
    {
        if (IsDerivedType(storedTypes[i], kClassRow_GlobalGameManager))
            continue;
        // keptIDs, isSceneObject and later instanceIDs share one index, so both pushes must stay
        // together. An object without a known type is still loaded, but is not treated as a scene
        // object.
        keptIDs.push_back(storedIDs[i]);
        isSceneObject.push_back(storedTypes[i] != nullptr && !IsSceneAssetType(storedTypes[i]));
    }

    // The callback casts the void pointer back to LoadOperation, so exactly that base pointer must
    // be stored, not the derived one.
    const LoadedObjectCallback callback{&LoadOperation::OnObjectLoadedForIntegration, static_cast<LoadOperation*>(this)};
    LoadProgress progress;
    progress.progress = GetProgressStorage();
    progress.weight = kLoadedProgress;
    // One record serves the loads below: 20 preload assets and 80 level objects give a total of
    // 100, weighted to 0.9.
    progress.totalItems = static_cast<float>(preloadList.size() + keptIDs.size());
    progress.callbacks = &callback;
    progress.callbackCount = 1;

    if (!preloadList.empty())
        manager->LoadObjectsThreaded(preloadList.data(), static_cast<int>(preloadList.size()), progress, true, kLockFlagNone);
    if (m_Scene->GetSharedAssetsFile().size() != 0)
    {
        manager->LoadFileObjects(sharedAssets, nullptr, nullptr, -1, 0, progress, kLockFlagNone);
        // Taken into the operation itself before the level file is read, so shared assets do not
        // end up in m_AwakeQueue.
        manager->ExtractAllQueuedObjects(*this, kLockFlagNone);
    }

    dynamic_array<int32_t> instanceIDs(kMemTempAlloc);
    // Zero marks an object that received no ID; such entries are skipped when the scene objects
    // are gathered.
    instanceIDs.resize_initialized(keptIDs.size(), 0);
    if (!keptIDs.empty())
        manager->LoadFileObjects(m_LevelFile.c_str(), keptIDs.data(), instanceIDs.data(), static_cast<int>(keptIDs.size()),
            PersistentManager::kLoadFileObjectsPreallocateRange, progress, kLockFlagNone);

    dynamic_array<int32_t> sceneObjects(kMemTempAlloc);
    for (size_t i = 0; i < instanceIDs.size(); ++i)
        if (isSceneObject[i] && instanceIDs[i] != 0)
            sceneObjects.push_back(instanceIDs[i]);
    // The scene objects must be taken out first. The next call takes everything still queued, so
    // in the reverse order nothing would be left for m_AwakeQueue.
    manager->ExtractQueuedObjects(sceneObjects.data(), static_cast<int>(sceneObjects.size()), m_AwakeQueue, kLockFlagNone);
    manager->ExtractAllQueuedObjects(*this, kLockFlagNone);

    SetProgress(kLoadedProgress);
}

bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    if (!IntegrateLoadedObjects(budgetMs))
        return false;
    // The first call that finds the queues empty after Perform sets the flag and returns false;
    // the next one returns true, provided the queues are still empty.
    if (m_OneFrameDelay)
        return true;
    // Activation waits for the call after the one that integrated the last object.
    if (GetStatus() == kPerformed)
        m_OneFrameDelay = true;
    return false;
}

void LoadSceneOperation::LoadLevelManagersAndAwake()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.LoadLevelManagers(*m_Scene, m_AwakeQueue);
    // An additive load loads its level managers but does not apply them.
    if (m_LoadingMode != kLoadSceneAdditive)
        scenes.ApplyLevelManagers(*m_Scene);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneLoadedBeforeAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadingMode);
    // The two callbacks bracket the waking and both receive the queue, which therefore has to keep
    // its contents until IntegrateMainThread clears it.
    m_AwakeQueue.AwakeAllSorted(kDidLoadFromDisk);
    callbacks.sceneLoadedAfterAwake.Invoke(m_Scene->GetHandle(), m_AwakeQueue, m_LoadingMode);
}

void LoadSceneOperation::DestroyOldWorld()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    // Objects kept across loads are marked so that the destruction passes them by.
    InstanceIDSet kept;
    GetRuntimeSceneManager().CollectDontDestroyOnLoadObjects(kept);
    dynamic_array<int32_t> markedHere(kMemTempAlloc);
    for (int32_t id : kept)
    {
        Object* object = FindLiveObject(id);
        // Objects that already carry the flag are not recorded, so the loop at the end does not
        // take away a flag that was set elsewhere.
        if (object == nullptr || (object->GetHideFlags() & kSurviveDestroyHideFlag) != 0)
            continue;
        // Only this bit changes: hide flags of 1 become 5 here and return to 1 after the
        // destruction.
        object->SetHideFlags(object->GetHideFlags() | kSurviveDestroyHideFlag);
        markedHere.push_back(id);
    }
    callbacks.sceneLoadingStep.Invoke(true);
    DestroyAllSceneObjects();
    // Objects are looked up again by ID because a pointer kept from before the destruction might
    // no longer be valid.
    for (int32_t id : markedHere)
        if (Object* object = FindLiveObject(id))
            object->SetHideFlags(object->GetHideFlags() & ~kSurviveDestroyHideFlag);
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    // GI waits until the scene's GI data is in (its scene-loaded step lifts this).
    if (IEnlighten* gi = GetIEnlighten())
        gi->SuspendUpdates();
    scenes.BeginSceneIntegration(*m_Scene);
    FreeIntegrationQueues();
    callbacks.sceneLoadingStep.Invoke(true);

    if (m_LoadingMode == kLoadSceneAdditive)
    {
        m_AwakeQueue.RegisterAll();
        LoadLevelManagersAndAwake();
        callbacks.sceneLoadingStep.Invoke(true);
    }
    else
    {
        DestroyOldWorld();
        // The new objects are registered only once the old world is gone; the other way round,
        // DestroyAllSceneObjects could reach them too.
        m_AwakeQueue.RegisterAll();
        LoadLevelManagersAndAwake();
        PostSceneLoadHousekeeping();
        callbacks.sceneLoadingStep.Invoke(true);
        // The first scene and additive loads send no kOnLevelWasLoaded message.
        if (m_LoadingMode == kLoadSceneSingle)
        {
            dynamic_array<Object*> gameObjects(kMemTempAlloc);
            // The list is complete before the first message goes out, so game objects created by a
            // handler do not receive it.
            CollectLiveObjectsOfType(GameObject::GetClassTypeStatic(), gameObjects, true);
            for (Object* object : gameObjects)
            {
                auto* gameObject = static_cast<GameObject*>(object);
                if (!gameObject->IsActiveInHierarchy())
                    continue;
                MessageData data;
                data.type = GetMessageParameterType(kParameterType_int);
                data.data = m_Scene->GetBuildIndex();
                SendMessageToComponents(*gameObject, kOnLevelWasLoaded, data);
            }
        }
        if (TimeManager* time = GetTimeManagerPtr())
            time->MarkSceneLoaded();
        if (m_LoadingMode == kLoadSceneFirstScene)
            callbacks.sceneLoadingStep.Invoke(true);
    }
    callbacks.sceneLoadingStep.Invoke(true);
    // Runs after waking in every mode, and before GI and the initialise-on-load methods hear of
    // the scene.
    scenes.FinishSceneIntegration(*m_Scene, m_LoadingMode);
    if (IEnlighten* gi = GetIEnlighten())
        gi->OnSceneLoaded(m_Scene->GetHandle(), m_LoadingMode);
    if (m_LoadingMode == kLoadSceneFirstScene)
    {
        // These methods run for the first scene only, after its objects are awake, and are skipped
        // when either the manager or the invoker is absent.
        RuntimeInitializeOnLoadManager* initializers = GetRuntimeInitializeOnLoadManagerPtr();
        IRuntimeInitializeMethodInvoker* invoker = scenes.GetInitializeMethodInvoker();
        if (initializers != nullptr && invoker != nullptr)
            initializers->RunInitializeOnLoadMethods(false, *invoker);
    }
    m_AwakeQueue.Clear();
    FreeIntegrationQueues();
    // Each completed load lets the once-lines show again for the new scene.
    ClearLogMessageOnceRecord();
    SetProgress(1.0f);
}

void LoadSceneOperation::ReportTimes(float threadMs, float mainThreadMs, float timeSlicedMs, float totalMs)
{
    // Listeners get the address of this local, so they must copy the timings to keep them beyond
    // the call.
    const SceneLoadTimings timings{m_Scene->GetBuildIndex(), threadMs, mainThreadMs, timeSlicedMs, totalMs};
    gSceneLoadTimingCallbacks.Invoke(&timings, &m_Scene->GetName());
}

void PostSceneLoadHousekeeping()
{
    // Listeners run before the delayed calls, which are skipped when there is no manager for them.
    GetGlobalCallbacks().levelLoaded.Invoke();
    if (auto* delayedCalls = static_cast<DelayedCallManager*>(GetGlobalManager(kDelayedCallManagerIndex)))
        delayedCalls->Update(kRunOnLevelLoad);
}
