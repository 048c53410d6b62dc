#pragma once
// Loads one scene: the loading thread reads the scene's preload list, its shared-assets file and
// its level file; the main thread integrates loaded assets within the frame budget, then installs
// the scene's level managers, wakes its objects and makes the scene loaded.
#include <cstdint>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/AwakeFromLoadQueue.h"
#include "Runtime/PlayerLoop/AsyncOperation.h"
#include "Runtime/PlayerLoop/IntegrationQueues.h"
#include "Runtime/PlayerLoop/RuntimeScene.h"
#include "Runtime/Serialize/ILoadOperation.h"

class Object;

// A load operation integrates the objects its thread queued, under the persistent manager's
// integration lock taken only when it is free at once.
class LoadOperation : public PreloadManagerOperation, public ILoadOperation
{
public:
    explicit LoadOperation(MemLabelId label) : PreloadManagerOperation(label) {}

    // Loading thread: queues an object read with the load for main-thread integration.
    void AddLoadedObject(int32_t instanceID) override { m_Queues.integration.Push(instanceID); }
    // Main thread: true once both queues are drained; stops early when the whole milliseconds
    // spent reach the budget or the integration lock is busy.
    bool IntegrateLoadedObjects(int budgetMs);
    void FreeIntegrationQueues();

protected:
    // Per-object callback of the load's progress (loading thread).
    static void OnObjectLoadedForIntegration(Object* object, void* operation);

    IntegrationQueues m_Queues;
};

class LoadSceneOperation : public LoadOperation
{
public:
    // Takes a reference on the scene.
    LoadSceneOperation(RuntimeScene& scene, const char* levelFile, LoadingMode mode, bool mustCompleteNextFrame);
    ~LoadSceneOperation() override;

    static LoadSceneOperation* Create(RuntimeScene& scene, const char* levelFile, LoadingMode mode, bool mustCompleteNextFrame);

    bool GetAllowSceneActivation() const override { return m_AllowSceneActivation.load(std::memory_order_relaxed); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow, std::memory_order_relaxed); }
    bool MustCompleteNextFrame() const override { return m_MustCompleteNextFrame; }
    void ReportTimes(float threadMs, float mainThreadMs, float timeSlicedMs, float totalMs) override;
    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;

    RuntimeScene& GetScene() const { return *m_Scene; }
    LoadingMode GetLoadingMode() const { return m_LoadingMode; }

private:
    void LoadLevelManagersAndAwake();
    void DestroyOldWorld();

    RuntimeScene* m_Scene;
    core::string m_LevelFile;
    AwakeFromLoadQueue m_AwakeQueue;
    LoadingMode m_LoadingMode;
    std::atomic<bool> m_AllowSceneActivation{true};
    bool m_OneFrameDelay = false;
    bool m_MustCompleteNextFrame;
};

// Scene-load timings: build index, then thread, main-thread, time-sliced and total milliseconds.
struct SceneLoadTimings
{
    int32_t buildIndex;
    float threadMs;
    float mainThreadMs;
    float timeSlicedMs;
    float totalMs;
};
CallbackArray<const SceneLoadTimings*, const core::string*>& GetSceneLoadTimingCallbacks();

// After a scene has loaded: the level-loaded listeners, then the delayed calls of the level-load
// pass.
void PostSceneLoadHousekeeping();
