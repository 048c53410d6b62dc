/*
 * Runs the lighting updates on a thread of their own and carries the engine's changes to it as
 * commands. Setters wrap their arguments in a Command; IssueCommand queues it while the update
 * thread runs and executes it on the caller otherwise. RunUpdate commits earlier results, starts
 * the thread on first use and asks for one more update, which UpdateThreadMain performs once the
 * queue is empty. m_Mutex guards the queue, the counters and the thread state, while
 * m_ObjectsMutex guards systems, probe sets and lights. Commands must run without m_Mutex held, as
 * some of them lock it themselves.
 */
#include "Kits/GIKit/KitUpdateManager.h"

#include <atomic>
#include <cstring>

namespace Enlighten
{
namespace
{
// One switch shared by all managers in the process.
std::atomic<bool> g_Lockstep{false};

constexpr int32_t kMaxEnvironmentResolution = 4096;
constexpr const char* kEnvironmentDescription = "Environment faces";
}

// The properties are written without a lock because solve tasks read them during an update, and
// commands run between updates on that same thread. The pending limit is copied under m_Mutex
// since RunUpdate reads it from the caller's side.
class UpdateManager::WorkerPropertiesCommand final : public Command
{
public:
    explicit WorkerPropertiesCommand(const UpdateManagerWorkerProperties& properties) : m_Properties(properties) {}
    void Execute(UpdateManager& manager) override
    {
        manager.m_WorkerProperties = m_Properties;
        std::lock_guard<std::mutex> lock(manager.m_Mutex);
        manager.m_PendingLimit = m_Properties.maxPendingUpdates;
    }

private:
    UpdateManagerWorkerProperties m_Properties;
};

// Carries its own copy of the faces; clearing is the same command without faces.
class UpdateManager::EnvironmentCommand final : public Command
{
public:
    EnvironmentCommand(const Geo::GeoGuid& guid, int32_t resolution, float* faces) : m_Guid(guid), m_Resolution(resolution), m_Faces(faces) {}
    // Covers a command that is dropped, or fails, before its faces reach the manager.
    ~EnvironmentCommand() override { Geo::GeoFree(m_Faces, kEnvironmentDescription); }
    void Execute(UpdateManager& manager) override
    {
        manager.StoreEnvironment(m_Guid, m_Resolution, m_Faces);
        // The manager owns the faces from here on; keeping the pointer would let the destructor
        // free them under it.
        m_Faces = nullptr;
    }

private:
    Geo::GeoGuid m_Guid;
    int32_t m_Resolution;
    float* m_Faces;
};

class UpdateManager::ValueCommand final : public Command
{
public:
    enum Kind
    {
        kInputsChanged,
        kFullUpdate,
    };
    ValueCommand(Kind kind, int32_t value) : m_Kind(kind), m_Value(value) {}
    void Execute(UpdateManager& manager) override
    {
        if (m_Kind == kInputsChanged)
        {
            // Just a flag: the next update reads it while gathering and then marks the objects
            // itself.
            manager.m_InputsChanged = true;
            return;
        }
        // A count of 3 makes each present object solve in the next three updates, and 0 cancels
        // what was left of an earlier request. Objects added later are not affected by the loops
        // below.
        manager.m_FullUpdateRequest = m_Value;
        std::lock_guard<std::mutex> lock(manager.m_ObjectsMutex);
        // A negative count asks for one full solve of everything.
        for (auto& [guid, system] : manager.m_Systems)
            m_Value < 0 ? system->MarkInputsChanged() : system->SetForcedUpdateCount(m_Value);
        for (auto& [guid, probeSet] : manager.m_ProbeSets)
            m_Value < 0 ? probeSet->MarkInputsChanged() : probeSet->SetForcedUpdateCount(m_Value);
    }

private:
    Kind m_Kind;
    int32_t m_Value;
};

// Lights are keyed by guid, so sending a known key replaces that light. Resending equal values
// still counts as a change, whereas removing an unknown key does not and so costs no new solve.
class UpdateManager::LightCommand final : public Command
{
public:
    explicit LightCommand(const InputLight& light) : m_Light(light), m_Remove(false) {}
    explicit LightCommand(const Geo::GeoGuid& key) : m_Remove(true) { m_Light.key = key; }
    void Execute(UpdateManager& manager) override
    {
        std::lock_guard<std::mutex> lock(manager.m_ObjectsMutex);
        // Every system sees every light: a change is an input change of all of them.
        const bool changed = m_Remove ? manager.m_Lights.erase(m_Light.key) != 0 : true;
        if (!m_Remove)
            manager.m_Lights[m_Light.key] = m_Light;
        if (changed)
            manager.m_InputsChanged = true;
    }

private:
    InputLight m_Light;
    bool m_Remove;
};

class UpdateManager::AlbedoCommand final : public Command
{
public:
    // The buffers are copied now: the engine may refill its own before the command runs.
    AlbedoCommand(const Geo::GeoGuid& guid, const SystemAlbedoData& data) : m_Guid(guid), m_Data(data)
    {
        // m_Data keeps the engine's pointers, but after this constructor they serve just as
        // sent-or-not marks; SetAlbedoData swaps them for the system's own copies.
        if (data.albedo != nullptr)
        {
            m_Albedo = *data.albedo;
            CopyClusters(data.albedo->clusters, data.albedo->clusterCount, m_AlbedoClusters);
        }
        if (data.emissive != nullptr)
        {
            m_Emissive = *data.emissive;
            CopyClusters(data.emissive->clusters, data.emissive->clusterCount, m_EmissiveClusters);
        }
    }
    void Execute(UpdateManager& manager) override
    {
        std::lock_guard<std::mutex> lock(manager.m_ObjectsMutex);
        const auto it = manager.m_Systems.find(m_Guid);
        // Data for a guid that is not in the map is dropped, so the add command has to come first.
        if (it != manager.m_Systems.end())
            it->second->SetAlbedoData(m_Data, m_Albedo, m_AlbedoClusters, m_Emissive, m_EmissiveClusters);
    }

private:
    static void CopyClusters(const float* clusters, uint32_t count, std::vector<float>& copy)
    {
        // Null clusters leave the vector empty, which SetAlbedoData turns into a cluster count of
        // zero whatever the struct claimed.
        if (clusters != nullptr)
            copy.assign(clusters, clusters + size_t(count) * kClusterColourFloats);
    }

    Geo::GeoGuid m_Guid;
    SystemAlbedoData m_Data;
    AlbedoBuffer m_Albedo;
    EmissiveBuffer m_Emissive;
    std::vector<float> m_AlbedoClusters;
    std::vector<float> m_EmissiveClusters;
};

// Marks a point in the queue for FlushCommands. Its references lead to locals on the waiting
// caller's stack, so nothing may touch them once the flag has been seen.
class UpdateManager::FlushCommand final : public Command
{
public:
    FlushCommand(std::mutex& mutex, std::condition_variable& done, bool& flag) : m_Mutex(mutex), m_Done(done), m_Flag(flag) {}
    void Execute(UpdateManager&) override
    {
        // The lock is held across the notify on purpose. Otherwise the waiter could see the flag,
        // return and destroy the condition variable while notify_all is still using it.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Flag = true;
        m_Done.notify_all();
    }

private:
    std::mutex& m_Mutex;
    std::condition_variable& m_Done;
    bool& m_Flag;
};


// Adds, removes or links one system or probe set, or releases one solution space.
class UpdateManager::ObjectCommand final : public Command
{
public:
    enum Kind
    {
        kAddSystem,
        kRemoveSystem,
        kReleaseSolutionSpace,
        kAddProbeSet,
        kRemoveProbeSet,
        kSetEnvironment,
    };
    ObjectCommand(Kind kind, const Geo::GeoGuid& guid) : m_Kind(kind), m_Guid(guid) {}
    // This and the next two constructors take over the object they are given; Execute clears the
    // pointer once the manager or a system has it.
    ObjectCommand(BaseSystem* system) : m_Kind(kAddSystem), m_System(system) {}
    ObjectCommand(BaseProbeSet* probeSet) : m_Kind(kAddProbeSet), m_ProbeSet(probeSet) {}
    ObjectCommand(SystemSolutionSpace* space) : m_Kind(kReleaseSolutionSpace), m_Space(space) {}
    ObjectCommand(const Geo::GeoGuid& guid, const Geo::GeoGuid& environment) : m_Kind(kSetEnvironment), m_Guid(guid), m_Environment(environment) {}
    // A command dropped before it ran still owns what it carries.
    ~ObjectCommand() override
    {
        if (m_System != nullptr)
            m_System->Release();
        if (m_ProbeSet != nullptr)
            m_ProbeSet->Release();
        FreeSpace(m_Space);
    }
    void Execute(UpdateManager& manager) override
    {
        std::lock_guard<std::mutex> lock(manager.m_ObjectsMutex);
        switch (m_Kind)
        {
            case kAddSystem:
                // Plain assignment would lose a system already stored under this guid; AddSystem
                // keeps duplicates out beforehand.
                manager.m_Systems[m_System->GetGuid()] = m_System;
                m_System = nullptr;
                break;
            case kRemoveSystem:
                if (auto it = manager.m_Systems.find(m_Guid); it != manager.m_Systems.end())
                {
                    it->second->Release();
                    manager.m_Systems.erase(it);
                }
                // Dropping the link as well lets a later object with the same guid start without
                // an environment.
                manager.m_ObjectEnvironments.erase(m_Guid);
                break;
            case kReleaseSolutionSpace:
                // The space goes through its system so that the system's pointer is cleared too.
                // If no system holds it, m_Space stays set and the destructor frees it.
                for (auto& [guid, system] : manager.m_Systems)
                    if (system->GetSolutionSpace() == m_Space)
                    {
                        system->ReleaseSolutionSpace(m_Space);
                        m_Space = nullptr;
                        break;
                    }
                break;
            case kAddProbeSet:
                manager.m_ProbeSets[m_ProbeSet->GetGuid()] = m_ProbeSet;
                m_ProbeSet = nullptr;
                break;
            case kRemoveProbeSet:
                if (auto it = manager.m_ProbeSets.find(m_Guid); it != manager.m_ProbeSets.end())
                {
                    it->second->Release();
                    manager.m_ProbeSets.erase(it);
                }
                manager.m_ObjectEnvironments.erase(m_Guid);
                break;
            case kSetEnvironment:
                // A link for an unknown guid is ignored. Commands keep their order, so linking
                // right after adding works even while both are still queued.
                if (manager.m_Systems.count(m_Guid) != 0 || manager.m_ProbeSets.count(m_Guid) != 0)
                    manager.m_ObjectEnvironments[m_Guid] = m_Environment;
                break;
        }
    }
    static void FreeSpace(SystemSolutionSpace* space)
    {
        if (space == nullptr)
            return;
        space->~SystemSolutionSpace();
        Geo::GeoFree(space, "SystemSolutionSpace");
    }

private:
    Kind m_Kind;
    Geo::GeoGuid m_Guid;
    Geo::GeoGuid m_Environment;
    BaseSystem* m_System = nullptr;
    BaseProbeSet* m_ProbeSet = nullptr;
    SystemSolutionSpace* m_Space = nullptr;
};

// Prepares one processor record per thread, all sharing the same worker, or a single record when
// there is no group. The update thread is not started here.
UpdateManager::UpdateManager(const UpdateManagerProperties& properties) : m_Properties(properties)
{
    m_ProcessorCount = m_Properties.m_ThreadGroup != nullptr ? m_Properties.m_ThreadGroup->GetNumThreads() : 1;
    if (m_ProcessorCount < 1)
        m_ProcessorCount = 1;
    void* block = Geo::GeoAlloc(sizeof(TaskProcessor) * size_t(m_ProcessorCount), alignof(TaskProcessor), "TaskProcessors");
    if (block == nullptr)
    {
        // Without records RunPhase does the tasks on its own thread, so this failure costs speed
        // but no results.
        m_ProcessorCount = 0;
        return;
    }
    m_Processors = static_cast<TaskProcessor*>(block);
    for (int32_t i = 0; i < m_ProcessorCount; ++i)
    {
        // The block is raw memory, so each record has to be constructed in place before its fields
        // are set.
        new (&m_Processors[i]) TaskProcessor();
        m_Processors[i].worker = &m_TaskWorker;
        m_Processors[i].threadIndex = i;
    }
}

UpdateManager::~UpdateManager()
{
    // The order matters. The update thread uses the objects, the processors and the thread group,
    // so it is joined before any of them go; commands still queued are then destroyed without
    // running, which frees what they carry.
    StopUpdateThread();
    DropQueuedCommands();
    DestroyAllObjects();
    for (auto& entry : m_Environments)
        Geo::GeoFree(entry.second.faces, kEnvironmentDescription);
    m_Environments.clear();
    Geo::GeoFree(m_Processors, "TaskProcessors");
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
}

// Destructor and free are separate because the manager is expected in a GeoAlloc block. It must
// not be used after this call.
void UpdateManager::Release()
{
    this->~UpdateManager();
    Geo::GeoFree(this, "UpdateManager");
}

void UpdateManager::DestroyCommand(Command* command)
{
    command->~Command();
    Geo::GeoFree(command, "Command");
}

void UpdateManager::RunCommands(Command* commands)
{
    while (commands != nullptr)
    {
        // The link lives inside the command, so it is read before the command is destroyed.
        Command* next = commands->m_Next;
        commands->Execute(*this);
        DestroyCommand(commands);
        commands = next;
    }
}

// Takes ownership of the command. Queued commands run in the order they were issued; with no
// thread running, the effect is complete when this returns.
void UpdateManager::IssueCommand(Command* command)
{
    if (command == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_ThreadRunning)
        {
            if (m_QueueTail != nullptr)
                m_QueueTail->m_Next = command;
            else
                m_QueueHead = command;
            m_QueueTail = command;
            m_Wake.notify_all();
            return;
        }
    }
    // Reached after m_Mutex is released, since a command such as WorkerPropertiesCommand locks it
    // again and std::mutex is not recursive.
    command->Execute(*this);
    DestroyCommand(command);
}

void UpdateManager::SetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    Issue<WorkerPropertiesCommand>(properties);
}

bool UpdateManager::SetEnvironmentFaces(const Geo::GeoGuid& guid, int32_t resolution, const float* faces)
{
    if (faces == nullptr || resolution < 1 || resolution > kMaxEnvironmentResolution)
        return false;
    // Six faces of four floats make 96 bytes per texel position: resolution 16 needs 16 × 16 × 96
    // = 24576 bytes. At the limit of 4096 this is 1.5 GiB.
    const size_t bytes = size_t(resolution) * size_t(resolution) * 96u;
    float* copy = static_cast<float*>(Geo::GeoAlloc(bytes, 16, kEnvironmentDescription));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, faces, bytes);
    if (!Issue<EnvironmentCommand>(guid, resolution, copy))
    {
        // No command took the copy, so it is still ours to free.
        Geo::GeoFree(copy, kEnvironmentDescription);
        return false;
    }
    return true;
}

void UpdateManager::ClearEnvironment(const Geo::GeoGuid& guid)
{
    Issue<EnvironmentCommand>(guid, 0, nullptr);
}

// Storing or linking an environment and sending albedo do not wake converged objects by
// themselves; this call makes the next update solve them all. Light changes set the same flag on
// their own.
void UpdateManager::NotifyInputsChanged()
{
    Issue<ValueCommand>(ValueCommand::kInputsChanged, 0);
}

void UpdateManager::RequestFullUpdate(int32_t count)
{
    Issue<ValueCommand>(ValueCommand::kFullUpdate, count);
}

// Takes ownership of the faces, and null just removes the entry. The map has no lock: it changes
// in commands, which share a thread with the update that reads it.
void UpdateManager::StoreEnvironment(const Geo::GeoGuid& guid, int32_t resolution, float* faces)
{
    auto found = m_Environments.find(guid);
    if (found != m_Environments.end())
    {
        Geo::GeoFree(found->second.faces, kEnvironmentDescription);
        m_Environments.erase(found);
    }
    if (faces != nullptr)
        m_Environments[guid] = Environment{resolution, faces};
}

// Returns the manager's own faces without a lock. The pointer holds until a command replaces or
// clears this guid, and a change still in the queue is not seen; FlushCommands first brings the
// map up to date.
const float* UpdateManager::FindEnvironment(const Geo::GeoGuid& guid, int32_t* resolution) const
{
    auto found = m_Environments.find(guid);
    if (found == m_Environments.end())
        return nullptr;
    if (resolution != nullptr)
        *resolution = found->second.resolution;
    return found->second.faces;
}

// Returns once the commands issued before it have run. It must not be called from a command or a
// solve task, because the update thread would then wait for itself.
void UpdateManager::FlushCommands()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_ThreadRunning)
    {
        // Nothing can be queued without the thread; run anything left on the caller.
        Command* commands = m_QueueHead;
        m_QueueHead = m_QueueTail = nullptr;
        lock.unlock();
        RunCommands(commands);
        return;
    }
    lock.unlock();
    std::mutex doneMutex;
    std::condition_variable done;
    bool flushed = false;
    // The queue is first in, first out, so when this marker runs all earlier commands are done.
    // The flag also covers a marker that ran before the wait below began.
    if (!Issue<FlushCommand>(doneMutex, done, flushed))
        return;
    std::unique_lock<std::mutex> wait(doneMutex);
    done.wait(wait, [&] { return flushed; });
}

void UpdateManager::StopUpdateThread()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Makes a second call harmless: without a started thread there is nothing to join.
        if (!m_UpdateThread.joinable())
            return;
        m_QuitRequested = true;
        m_Wake.notify_all();
    }
    // Joined without m_Mutex, which the thread needs to leave its loop. It empties the command
    // queue before it looks at the quit request, and an update under way is finished first.
    m_UpdateThread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ThreadRunning = false;
    m_QuitRequested = false;
    // Updates asked for but never started are dropped with the thread.
    m_UpdatesRequested = m_UpdatesCompleted;
    // Wakes callers waiting for updates that will not come; their conditions also test
    // m_ThreadRunning. A later RunUpdate starts a new thread.
    m_UpdateDone.notify_all();
}

void UpdateManager::RunUpdate()
{
    // Writes what earlier updates solved, so the results of the update asked for below reach
    // engine memory at a later call. It comes before m_Mutex is taken, so the two mutexes are not
    // held together.
    CommitOutputs();
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_ThreadRunning)
    {
        m_ThreadRunning = true;
        m_UpdateThread = std::thread([this] { UpdateThreadMain(); });
    }
    // With a limit of 2, 7 requested and 5 completed, this call adds nothing. Outputs were still
    // committed.
    if (m_UpdatesRequested - m_UpdatesCompleted >= m_PendingLimit)
        return;
    const int64_t ticket = ++m_UpdatesRequested;
    m_Wake.notify_all();
    // Lockstep waits for this call's own update, counted by its ticket. With the gate closed it
    // blocks until the gate opens or the thread stops.
    if (g_Lockstep.load(std::memory_order_acquire))
        m_UpdateDone.wait(lock, [&] { return m_UpdatesCompleted >= ticket || !m_ThreadRunning; });
}

bool UpdateManager::IsUpdateQueueFull() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_UpdatesRequested - m_UpdatesCompleted >= m_PendingLimit;
}

bool UpdateManager::IsUpdateThreadRunning() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ThreadRunning;
}

int64_t UpdateManager::GetCompletedUpdateCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_UpdatesCompleted;
}

// A closed gate holds updates back, so with any pending this waits until another thread opens it.
// Results are solved then but not yet committed.
void UpdateManager::WaitForPendingUpdates()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_UpdateDone.wait(lock, [&] { return m_UpdatesCompleted >= m_UpdatesRequested || !m_ThreadRunning; });
}

// A closed gate stops new updates from starting; commands and the quit request still get through,
// and an update already running carries on.
void UpdateManager::SetUpdateGate(bool open)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_GateOpen = open;
    m_Wake.notify_all();
}

bool UpdateManager::SetSystemAlbedo(const Geo::GeoGuid& guid, const SystemAlbedoData& data)
{
    return Issue<AlbedoCommand>(guid, data);
}

bool UpdateManager::UpdateLight(const InputLight& light)
{
    return Issue<LightCommand>(light);
}

void UpdateManager::RemoveLight(const Geo::GeoGuid& key)
{
    Issue<LightCommand>(key);
}

bool UpdateManager::FindLight(const Geo::GeoGuid& key, InputLight* light) const
{
    std::lock_guard<std::mutex> lock(m_ObjectsMutex);
    const auto it = m_Lights.find(key);
    if (it == m_Lights.end())
        return false;
    if (light != nullptr)
        *light = it->second;
    return true;
}

size_t UpdateManager::GetLightCount() const
{
    std::lock_guard<std::mutex> lock(m_ObjectsMutex);
    return m_Lights.size();
}

// Answers from the caller-side record that AddSystem and RemoveSystem change at once, not from the
// map the commands fill. The record has no lock, so these calls belong on one thread.
bool UpdateManager::HasSystem(const Geo::GeoGuid& guid) const
{
    return m_KnownSystems.count(guid) != 0;
}

bool UpdateManager::HasProbeSet(const Geo::GeoGuid& guid) const
{
    return m_KnownProbeSets.count(guid) != 0;
}

// Looks in the live map, so it can return null just after AddSystem and still find a system whose
// removal is queued. The pointer is good until the remove command runs.
BaseSystem* UpdateManager::FindSystem(const Geo::GeoGuid& guid) const
{
    std::lock_guard<std::mutex> lock(m_ObjectsMutex);
    auto it = m_Systems.find(guid);
    return it != m_Systems.end() ? it->second : nullptr;
}

BaseProbeSet* UpdateManager::FindProbeSet(const Geo::GeoGuid& guid) const
{
    std::lock_guard<std::mutex> lock(m_ObjectsMutex);
    auto it = m_ProbeSets.find(guid);
    return it != m_ProbeSets.end() ? it->second : nullptr;
}

BaseSystem* UpdateManager::CreateSystem(void* block, const InputWorkspace& inputWorkspace, const VisibilityData* visibility)
{
    return new (block) BaseSystem(inputWorkspace, visibility);
}

BaseSystem* UpdateManager::AllocateSystem(const InputWorkspace* inputWorkspace, const VisibilityData* visibility, int32_t)
{
    if (inputWorkspace == nullptr)
        return nullptr;
    // GetSystemSize has to match what CreateSystem constructs in the block, so the two must change
    // together.
    void* block = Geo::GeoAlloc(GetSystemSize(), 16, "System");
    return block != nullptr ? CreateSystem(block, *inputWorkspace, visibility) : nullptr;
}

bool UpdateManager::AddSystem(BaseSystem* system)
{
    // On this refusal the caller keeps the system. Testing the caller-side record catches a
    // duplicate even while the first add is still queued.
    if (system == nullptr || m_KnownSystems.count(system->GetGuid()) != 0)
        return false;
    // Copied first: once issued, the system belongs to the command and the update thread.
    const Geo::GeoGuid guid = system->GetGuid();
    if (!Issue<ObjectCommand>(system))
        return false;
    m_KnownSystems[guid] = true;
    return true;
}

// The guid is free again at once, and a new system with it can be added straight away because the
// remove command runs before the later add. The old system keeps committing to its textures until
// then, so they have to outlive the command.
void UpdateManager::RemoveSystem(const Geo::GeoGuid& guid, bool)
{
    m_KnownSystems.erase(guid);
    Issue<ObjectCommand>(ObjectCommand::kRemoveSystem, guid);
}

// Builds a space owned by the caller until it is given to a system or to
// ReleaseSystemSolutionSpaces. The array needs three entries, as the constructor reads that many,
// though just the first two have their formats checked.
SystemSolutionSpace* UpdateManager::AllocateSystemSolutionSpace(const RadSystemCore* core, IGpuTexture* const* outputs, int32_t irradianceOutput)
{
    if (core == nullptr || outputs == nullptr)
        return nullptr;
    const int32_t formats[2] = {irradianceOutput == kIrradianceOutputRGB9e5 ? kGpuTextureFormatRGB9e5 : kGpuTextureFormatRGBM, kGpuTextureFormatRGBM};
    for (int i = 0; i < 2; ++i)
    {
        IGpuTextureUpdater* updater = outputs[i] != nullptr ? outputs[i]->GetUpdater() : nullptr;
        // An output without an updater passes, since FinishOutput skips it; a format mismatch
        // refuses the whole space before anything is allocated.
        if (updater != nullptr && !updater->IsFormatSupported(formats[i]))
            return nullptr;
    }
    void* block = Geo::GeoAlloc(sizeof(SystemSolutionSpace), alignof(SystemSolutionSpace), "SystemSolutionSpace");
    if (block == nullptr)
        return nullptr;
    SystemSolutionSpace* space = new (block) SystemSolutionSpace(*core, outputs, irradianceOutput);
    if (!space->IsAllocated())
    {
        ObjectCommand::FreeSpace(space);
        return nullptr;
    }
    return space;
}

// Each space travels in its own command and is destroyed when that runs, so the caller must not
// use the pointers afterwards. Null entries are passed over.
void UpdateManager::ReleaseSystemSolutionSpaces(SystemSolutionSpace* const* spaces, size_t count, int32_t)
{
    for (size_t i = 0; spaces != nullptr && i < count; ++i)
        if (spaces[i] != nullptr)
            Issue<ObjectCommand>(spaces[i]);
}

BaseProbeSet* UpdateManager::AllocateProbeSet(const RadProbeSetCore* core, int32_t, const void* positions, int32_t, void* output, size_t outputBytes)
{
    // A probe takes 27 × 4 = 108 bytes, so ten probes need an output of at least 1080. Checking
    // here lets CommitOutput write without a size test.
    if (core == nullptr || output == nullptr || outputBytes < size_t(core->probeCount) * 27u * sizeof(float))
        return nullptr;
    void* block = Geo::GeoAlloc(sizeof(BaseProbeSet), alignof(BaseProbeSet), "ProbeSet");
    BaseProbeSet* probeSet = block != nullptr ? new (block) BaseProbeSet(*core, positions, static_cast<float*>(output), outputBytes) : nullptr;
    if (probeSet != nullptr && !probeSet->IsValid())
    {
        probeSet->Release();
        return nullptr;
    }
    return probeSet;
}

bool UpdateManager::AddProbeSet(BaseProbeSet* probeSet)
{
    if (probeSet == nullptr || m_KnownProbeSets.count(probeSet->GetGuid()) != 0)
        return false;
    const Geo::GeoGuid guid = probeSet->GetGuid();
    if (!Issue<ObjectCommand>(probeSet))
        return false;
    m_KnownProbeSets[guid] = true;
    return true;
}

// CommitOutputs goes on writing to the engine's output while the set is in the map. That memory
// has to stay until the remove command has run, which FlushCommands can confirm.
void UpdateManager::RemoveProbeSet(const Geo::GeoGuid& guid, bool)
{
    m_KnownProbeSets.erase(guid);
    Issue<ObjectCommand>(ObjectCommand::kRemoveProbeSet, guid);
}

// Systems and probe sets share one table of links keyed by guid, so both setters issue the same
// command.
void UpdateManager::SetSystemEnvironment(const Geo::GeoGuid& guid, const Geo::GeoGuid& environment)
{
    Issue<ObjectCommand>(guid, environment);
}

void UpdateManager::SetProbeSetEnvironment(const Geo::GeoGuid& guid, const Geo::GeoGuid& environment)
{
    Issue<ObjectCommand>(guid, environment);
}

// RunOneUpdate holds the same mutex for its whole length, so a commit that meets a running update
// waits for it to end.
void UpdateManager::CommitOutputs()
{
    std::lock_guard<std::mutex> lock(m_ObjectsMutex);
    for (auto& [guid, system] : m_Systems)
        system->CommitOutput();
    for (auto& [guid, probeSet] : m_ProbeSets)
        probeSet->CommitOutput();
}

void UpdateManager::DestroyAllObjects()
{
    std::lock_guard<std::mutex> lock(m_ObjectsMutex);
    for (auto& [guid, system] : m_Systems)
        system->Release();
    for (auto& [guid, probeSet] : m_ProbeSets)
        probeSet->Release();
    m_Systems.clear();
    m_ProbeSets.clear();
    m_ObjectEnvironments.clear();
}

void UpdateManager::SetLockstep(bool on)
{
    g_Lockstep.store(on, std::memory_order_release);
}

bool UpdateManager::GetLockstep()
{
    return g_Lockstep.load(std::memory_order_acquire);
}

void UpdateManager::DropQueuedCommands()
{
    Command* command = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The whole list is detached under the lock and destroyed outside it, so the destructors,
        // which may release systems and probe sets, run without m_Mutex held.
        command = m_QueueHead;
        m_QueueHead = m_QueueTail = nullptr;
    }
    while (command != nullptr)
    {
        Command* next = command->m_Next;
        DestroyCommand(command);
        command = next;
    }
}

void UpdateManager::UpdateThreadMain()
{
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StartThreads();
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        // Three things wake the loop: a command, the quit request, or a pending update with the
        // gate open. Testing the condition under m_Mutex means a notify sent before the wait is
        // not missed.
        m_Wake.wait(lock, [&] { return m_QueueHead != nullptr || m_QuitRequested || (m_GateOpen && m_UpdatesRequested > m_UpdatesCompleted); });
        if (m_QueueHead != nullptr)
        {
            Command* commands = m_QueueHead;
            m_QueueHead = m_QueueTail = nullptr;
            lock.unlock();
            RunCommands(commands);
            lock.lock();
            // Going round again runs commands that arrived meanwhile, so an update starts with an
            // empty queue and a quit leaves none behind.
            continue;
        }
        if (m_QuitRequested)
            break;
        // The update runs unlocked, so callers can issue commands and ask for updates while it
        // works.
        lock.unlock();
        RunOneUpdate();
        lock.lock();
        ++m_UpdatesCompleted;
        m_UpdateDone.notify_all();
    }
    lock.unlock();
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StopThreads();
}

void UpdateManager::RunOneUpdate()
{
    // Held through both phases so that no system or probe set is committed or looked up halfway
    // through a solve. Removal cannot interfere either, as commands run on this thread.
    std::lock_guard<std::mutex> lock(m_ObjectsMutex);
    GatherSolveEntries();
    // All input lighting must end before any solve begins: a probe solve reads the leaving light
    // of several systems, which this phase resizes and rewrites.
    RunPhase("Enlighten Input Lighting", m_SolveEntries.size(),
             [](void* manager, size_t index, int32_t) { static_cast<UpdateManager*>(manager)->LightInputsTask(index); });
    RunPhase("Enlighten Solvers", m_SolveEntries.size(), [](void* manager, size_t index, int32_t) { static_cast<UpdateManager*>(manager)->SolveTask(index); });
    m_SolveEntries.clear();
    m_SolveLights.clear();
    // Commands run on this same thread, so no change can arrive between the gathering that read
    // the flag and this reset.
    m_InputsChanged = false;
}

// Gives the plain mean of all texels, with equal weight for each. Without a link or a stored
// environment, radiance keeps the values the caller set.
void UpdateManager::EnvironmentMean(const Geo::GeoGuid& guid, float* radiance) const
{
    auto link = m_ObjectEnvironments.find(guid);
    auto environment = link != m_ObjectEnvironments.end() ? m_Environments.find(link->second) : m_Environments.end();
    if (environment == m_Environments.end())
        return;
    // Summed face by face in stored order, so every run gives the same bits.
    const size_t texels = size_t(environment->second.resolution) * size_t(environment->second.resolution) * 6u;
    double sum[3] = {0.0, 0.0, 0.0};
    for (size_t i = 0; i < texels; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += double(environment->second.faces[i * 4 + size_t(c)]);
    for (int c = 0; c < 3; ++c)
        radiance[c] = float(sum[c] / double(texels));
}

void UpdateManager::GatherSolveEntries()
{
    const bool changed = m_InputsChanged.load();
    m_SolveEntries.clear();
    m_SolveLights.clear();
    // Copied into a flat array because the tasks take lights as a pointer and a count.
    for (const auto& [key, light] : m_Lights)
        m_SolveLights.push_back(light);
    for (auto& [guid, system] : m_Systems)
    {
        if (changed)
            system->MarkInputsChanged();
        // Converged systems are left out but keep the leaving light of their last input lighting,
        // which probe sets can still gather.
        if (!system->NeedsSolve())
            continue;
        SolveEntry entry;
        entry.system = system;
        EnvironmentMean(guid, entry.radiance);
        m_SolveEntries.push_back(std::move(entry));
    }
    for (auto& [guid, probeSet] : m_ProbeSets)
    {
        if (changed)
            probeSet->MarkInputsChanged();
        if (!probeSet->NeedsSolve())
            continue;
        SolveEntry entry;
        entry.probeSet = probeSet;
        EnvironmentMean(guid, entry.radiance);
        for (const Geo::GeoGuid& source : probeSet->GetSourceSystems())
        {
            const auto found = m_Systems.find(source);
            // Missing systems are stored as null instead of skipped: a form factor names its
            // system by position in this list, so the positions must not shift.
            entry.sources.push_back(found != m_Systems.end() ? found->second : nullptr);
        }
        m_SolveEntries.push_back(std::move(entry));
    }
}

// Probe set entries also get a task here but have nothing to do until the second phase.
void UpdateManager::LightInputsTask(size_t index)
{
    SolveEntry& entry = m_SolveEntries[index];
    if (entry.system != nullptr)
        entry.system->LightInputs(entry.radiance, m_SolveLights.data(), m_SolveLights.size(), m_WorkerProperties.bounceScale);
}

// Tasks may run at the same time, yet each writes to its own entry's object and merely reads the
// leaving light of others.
void UpdateManager::SolveTask(size_t index)
{
    SolveEntry& entry = m_SolveEntries[index];
    if (entry.system != nullptr)
        entry.system->Solve(m_WorkerProperties.bounceScale, m_WorkerProperties.indirectOutputScale);
    else if (entry.probeSet != nullptr)
        entry.probeSet->Solve(entry.radiance, entry.sources.data());
}

// The counter is reset before any thread can ask for a task, and RunOnAllThreads returns when all
// are done, so the one worker serves both phases. Without a group or records, the loop below runs
// the tasks here as thread 0.
void UpdateManager::RunPhase(const char* label, size_t taskCount, TaskWorker::Task task)
{
    m_TaskWorker.BeginPhase(taskCount, task, this);
    if (m_Properties.m_ThreadGroup != nullptr && m_Processors != nullptr)
        m_Properties.m_ThreadGroup->RunOnAllThreads(m_Processors, label);
    else
        while (ExecuteTaskStep(&m_TaskWorker, 0))
        {
        }
}
}
