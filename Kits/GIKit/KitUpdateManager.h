#pragma once
// The kit's multithreaded update manager. The engine talks to it only through commands, which run
// at once on the caller until the update thread exists and from then on, in the order issued, on
// that thread. The update thread starts at the first RunUpdate; each update it runs is split into
// two phases ("Enlighten Input Lighting", "Enlighten Solvers") that the thread group executes on
// all of its threads.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "Kits/GIKit/GeoGuid.h"
#include "Kits/GIKit/GeoMemory.h"
#include "Kits/GIKit/KitLights.h"
#include "Kits/GIKit/KitSystems.h"
#include "Kits/GIKit/KitThreadGroup.h"
#include "Kits/GIKit/KitUpdateProperties.h"

namespace Enlighten
{
class UpdateManager;

// One queued operation; made with GeoAlloc, destroyed by the manager once it ran or was dropped.
class Command
{
public:
    virtual ~Command() = default;
    virtual void Execute(UpdateManager& manager) = 0;

private:
    friend class UpdateManager;
    Command* m_Next = nullptr;
};

class UpdateManager
{
public:
    // Copies the properties and takes ownership of their thread group (which may be null: the
    // phases then run on the update thread alone).
    explicit UpdateManager(const UpdateManagerProperties& properties);
    UpdateManager(const UpdateManager&) = delete;
    UpdateManager& operator=(const UpdateManager&) = delete;

    // Destroys the manager and returns its memory; a derived class that allocated it decides how.
    virtual void Release();

    const UpdateManagerProperties& GetProperties() const { return m_Properties; }

    // Runs the command now (update thread not started) or queues it; takes ownership either way.
    void IssueCommand(Command* command);
    // Makes a command with GeoAlloc and issues it; false when the allocation failed.
    template<typename TCommand, typename... Args>
    bool Issue(Args&&... args)
    {
        void* block = Geo::GeoAlloc(sizeof(TCommand), alignof(TCommand), "Command");
        if (block == nullptr)
            return false;
        IssueCommand(new (block) TCommand(std::forward<Args>(args)...));
        return true;
    }

    void SetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    // Copies resolution² × 6 faces of RGBA floats out of the buffer when called (the caller may
    // reuse it at once); false, and nothing sent, for a resolution outside [1, 4096] or no memory.
    bool SetEnvironmentFaces(const Geo::GeoGuid& guid, int32_t resolution, const float* faces);
    void ClearEnvironment(const Geo::GeoGuid& guid);
    void NotifyInputsChanged();
    void RequestFullUpdate(int32_t count);

    // Returns once every command issued before the call has run.
    void FlushCommands();
    // Asks the update thread to finish (it runs what is queued first) and joins it.
    void StopUpdateThread();
    // Asks for one more update unless as many as the worker properties allow are pending. With
    // lockstep on, returns only after that update has finished.
    void RunUpdate();
    bool IsUpdateQueueFull() const;
    bool IsUpdateThreadRunning() const;

    // Systems and probe sets. Allocation happens on the caller; adding, removing and releasing are
    // commands. A removed object is destroyed when its command runs.
    BaseSystem* AllocateSystem(const InputWorkspace* inputWorkspace, const VisibilityData* visibility, int32_t flags);
    // False for null or a GUID already added (and not removed since).
    bool AddSystem(BaseSystem* system);
    void RemoveSystem(const Geo::GeoGuid& guid, bool keepData);
    // Null when an output texture refuses the texel format the output needs (irradiance: RGB9e5 for
    // code 5, RGBM otherwise; directionality RGBM) or the memory is refused.
    SystemSolutionSpace* AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* const* outputs, int32_t irradianceOutput);
    void ReleaseSystemSolutionSpaces(SystemSolutionSpace* const* spaces, size_t count, int32_t flags);
    // Null when the output cannot hold the core's probes (27 floats each).
    BaseProbeSet* AllocateProbeSet(const RadProbeSetCore* core, int32_t flags, const void* positions, int32_t coefficients, void* output,
                                   size_t outputBytes);
    bool AddProbeSet(BaseProbeSet* probeSet);
    void RemoveProbeSet(const Geo::GeoGuid& guid, bool keepData);
    // Links a system or probe set to an environment; dropped silently when the GUID is unknown.
    void SetSystemEnvironment(const Geo::GeoGuid& guid, const Geo::GeoGuid& environment);
    void SetProbeSetEnvironment(const Geo::GeoGuid& guid, const Geo::GeoGuid& environment);

    // Lights by key: an update replaces the light with that key, a removal of an unknown key is
    // ignored. Both are commands.
    bool UpdateLight(const InputLight& light);
    void RemoveLight(const Geo::GeoGuid& key);
    // Read after FlushCommands; false when absent.
    bool FindLight(const Geo::GeoGuid& key, InputLight* light) const;
    size_t GetLightCount() const;

    // The system's albedo and emission from now on, the buffers copied at the call; dropped
    // silently when the GUID is unknown.
    bool SetSystemAlbedo(const Geo::GeoGuid& guid, const SystemAlbedoData& data);

    bool HasSystem(const Geo::GeoGuid& guid) const;
    bool HasProbeSet(const Geo::GeoGuid& guid) const;
    // Read after FlushCommands; null when absent.
    BaseSystem* FindSystem(const Geo::GeoGuid& guid) const;
    BaseProbeSet* FindProbeSet(const Geo::GeoGuid& guid) const;

    // What the commands left behind; read after FlushCommands.
    const UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    // The environment of the GUID: its resolution and faces; null when there is none.
    const float* FindEnvironment(const Geo::GeoGuid& guid, int32_t* resolution) const;
    int32_t GetFullUpdateRequest() const { return m_FullUpdateRequest.load(); }
    // Set by NotifyInputsChanged, cleared by the next update.
    bool GetInputsChanged() const { return m_InputsChanged.load(); }
    // Updates finished since construction.
    int64_t GetCompletedUpdateCount() const;
    // Waits until no requested update is pending (with the gate open).
    void WaitForPendingUpdates();

    // Test gate: while closed, the update thread starts no update (commands still run).
    void SetUpdateGate(bool open);

    // Process-wide: every RunUpdate waits for the update it asked for. Frames then see GI output
    // at the same point on every run.
    static void SetLockstep(bool on);
    static bool GetLockstep();

protected:
    virtual ~UpdateManager();
    // The system factory; a derived manager makes its own kind of system in the block.
    virtual BaseSystem* CreateSystem(void* block, const InputWorkspace& inputWorkspace, const VisibilityData* visibility);
    virtual size_t GetSystemSize() const { return sizeof(BaseSystem); }

private:
    struct Environment
    {
        int32_t resolution = 0;
        float* faces = nullptr;
    };
    struct GuidOrder
    {
        bool operator()(const Geo::GeoGuid& a, const Geo::GeoGuid& b) const { return Geo::GeoGuidLess(a, b); }
    };
    class WorkerPropertiesCommand;
    class EnvironmentCommand;
    class ValueCommand;
    class FlushCommand;
    class ObjectCommand;
    friend class ObjectCommand;
    class LightCommand;
    class AlbedoCommand;

    void UpdateThreadMain();
    void RunOneUpdate();
    void RunPhase(const char* label, size_t taskCount, TaskWorker::Task task);
    // Runs and destroys a detached list of commands in order.
    void RunCommands(Command* commands);
    void DropQueuedCommands();
    static void DestroyCommand(Command* command);
    void StoreEnvironment(const Geo::GeoGuid& guid, int32_t resolution, float* faces);
    // One update on the worker threads: each object is lit and solved by one task per phase.
    void GatherSolveEntries();
    void EnvironmentMean(const Geo::GeoGuid& guid, float* radiance) const;
    void LightInputsTask(size_t index);
    void SolveTask(size_t index);
    void CommitOutputs();
    void DestroyAllObjects();

    UpdateManagerProperties m_Properties;
    TaskWorker m_TaskWorker;
    TaskProcessor* m_Processors = nullptr;
    int32_t m_ProcessorCount = 0;

    // Touched by commands only, so by one thread at a time.
    UpdateManagerWorkerProperties m_WorkerProperties;
    std::map<Geo::GeoGuid, Environment, GuidOrder> m_Environments;
    std::atomic<int32_t> m_FullUpdateRequest{0};
    std::atomic<bool> m_InputsChanged{false};

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_UpdateDone;
    Command* m_QueueHead = nullptr;
    Command* m_QueueTail = nullptr;
    std::thread m_UpdateThread;
    bool m_ThreadRunning = false;
    bool m_QuitRequested = false;
    bool m_GateOpen = true;
    // Pending = requested - completed; the limit is read from the worker properties.
    int64_t m_UpdatesRequested = 0;
    int64_t m_UpdatesCompleted = 0;
    int32_t m_PendingLimit = 1;

    // Main thread: what was added and not removed.
    std::map<Geo::GeoGuid, bool, GuidOrder> m_KnownSystems;
    std::map<Geo::GeoGuid, bool, GuidOrder> m_KnownProbeSets;
    // Changed by commands, read by the solve and the commit.
    mutable std::mutex m_ObjectsMutex;
    std::map<Geo::GeoGuid, BaseSystem*, GuidOrder> m_Systems;
    std::map<Geo::GeoGuid, BaseProbeSet*, GuidOrder> m_ProbeSets;
    std::map<Geo::GeoGuid, Geo::GeoGuid, GuidOrder> m_ObjectEnvironments;
    std::map<Geo::GeoGuid, InputLight, GuidOrder> m_Lights;
    // The objects of the running solve phase.
    struct SolveEntry
    {
        BaseSystem* system = nullptr;
        BaseProbeSet* probeSet = nullptr;
        float radiance[3] = {0.0f, 0.0f, 0.0f};
        // A probe set's source systems, in its stored order.
        std::vector<const BaseSystem*> sources;
    };
    std::vector<SolveEntry> m_SolveEntries;
    std::vector<InputLight> m_SolveLights;
};
}
