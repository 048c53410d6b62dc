#include "Kits/GIKit/KitUpdateManager.h"

#include <atomic>
#include <cstring>

namespace Enlighten
{
namespace
{
std::atomic<bool> g_Lockstep{false};

constexpr int32_t kMaxEnvironmentResolution = 4096;
constexpr const char* kEnvironmentDescription = "Environment faces";
}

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
    ~EnvironmentCommand() override { Geo::GeoFree(m_Faces, kEnvironmentDescription); }
    void Execute(UpdateManager& manager) override
    {
        manager.StoreEnvironment(m_Guid, m_Resolution, m_Faces);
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
            manager.m_InputsChanged = true;
        else
            manager.m_FullUpdateRequest = m_Value;
    }

private:
    Kind m_Kind;
    int32_t m_Value;
};

class UpdateManager::FlushCommand final : public Command
{
public:
    FlushCommand(std::mutex& mutex, std::condition_variable& done, bool& flag) : m_Mutex(mutex), m_Done(done), m_Flag(flag) {}
    void Execute(UpdateManager&) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Flag = true;
        m_Done.notify_all();
    }

private:
    std::mutex& m_Mutex;
    std::condition_variable& m_Done;
    bool& m_Flag;
};

UpdateManager::UpdateManager(const UpdateManagerProperties& properties) : m_Properties(properties)
{
    m_ProcessorCount = m_Properties.m_ThreadGroup != nullptr ? m_Properties.m_ThreadGroup->GetNumThreads() : 1;
    if (m_ProcessorCount < 1)
        m_ProcessorCount = 1;
    void* block = Geo::GeoAlloc(sizeof(TaskProcessor) * size_t(m_ProcessorCount), alignof(TaskProcessor), "TaskProcessors");
    if (block == nullptr)
    {
        m_ProcessorCount = 0;
        return;
    }
    m_Processors = static_cast<TaskProcessor*>(block);
    for (int32_t i = 0; i < m_ProcessorCount; ++i)
    {
        new (&m_Processors[i]) TaskProcessor();
        m_Processors[i].worker = &m_TaskWorker;
        m_Processors[i].threadIndex = i;
    }
}

UpdateManager::~UpdateManager()
{
    StopUpdateThread();
    DropQueuedCommands();
    for (auto& entry : m_Environments)
        Geo::GeoFree(entry.second.faces, kEnvironmentDescription);
    m_Environments.clear();
    Geo::GeoFree(m_Processors, "TaskProcessors");
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
}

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
        Command* next = commands->m_Next;
        commands->Execute(*this);
        DestroyCommand(commands);
        commands = next;
    }
}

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
    const size_t bytes = size_t(resolution) * size_t(resolution) * 96u;
    float* copy = static_cast<float*>(Geo::GeoAlloc(bytes, 16, kEnvironmentDescription));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, faces, bytes);
    if (!Issue<EnvironmentCommand>(guid, resolution, copy))
    {
        Geo::GeoFree(copy, kEnvironmentDescription);
        return false;
    }
    return true;
}

void UpdateManager::ClearEnvironment(const Geo::GeoGuid& guid)
{
    Issue<EnvironmentCommand>(guid, 0, nullptr);
}

void UpdateManager::NotifyInputsChanged()
{
    Issue<ValueCommand>(ValueCommand::kInputsChanged, 0);
}

void UpdateManager::RequestFullUpdate(int32_t count)
{
    Issue<ValueCommand>(ValueCommand::kFullUpdate, count);
}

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

const float* UpdateManager::FindEnvironment(const Geo::GeoGuid& guid, int32_t* resolution) const
{
    auto found = m_Environments.find(guid);
    if (found == m_Environments.end())
        return nullptr;
    if (resolution != nullptr)
        *resolution = found->second.resolution;
    return found->second.faces;
}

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
    if (!Issue<FlushCommand>(doneMutex, done, flushed))
        return;
    std::unique_lock<std::mutex> wait(doneMutex);
    done.wait(wait, [&] { return flushed; });
}

void UpdateManager::StopUpdateThread()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_UpdateThread.joinable())
            return;
        m_QuitRequested = true;
        m_Wake.notify_all();
    }
    m_UpdateThread.join();
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ThreadRunning = false;
    m_QuitRequested = false;
    // Updates asked for but never started are dropped with the thread.
    m_UpdatesRequested = m_UpdatesCompleted;
    m_UpdateDone.notify_all();
}

void UpdateManager::RunUpdate()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (!m_ThreadRunning)
    {
        m_ThreadRunning = true;
        m_UpdateThread = std::thread([this] { UpdateThreadMain(); });
    }
    if (m_UpdatesRequested - m_UpdatesCompleted >= m_PendingLimit)
        return;
    const int64_t ticket = ++m_UpdatesRequested;
    m_Wake.notify_all();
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

void UpdateManager::WaitForPendingUpdates()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_UpdateDone.wait(lock, [&] { return m_UpdatesCompleted >= m_UpdatesRequested || !m_ThreadRunning; });
}

void UpdateManager::SetUpdateGate(bool open)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_GateOpen = open;
    m_Wake.notify_all();
}

bool UpdateManager::HasSystem(const Geo::GeoGuid&) const
{
    // Systems are added by the scene-system registration, which this kit build does not hold yet.
    return false;
}

bool UpdateManager::HasProbeSet(const Geo::GeoGuid&) const
{
    return false;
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
        m_Wake.wait(lock, [&] { return m_QueueHead != nullptr || m_QuitRequested || (m_GateOpen && m_UpdatesRequested > m_UpdatesCompleted); });
        if (m_QueueHead != nullptr)
        {
            Command* commands = m_QueueHead;
            m_QueueHead = m_QueueTail = nullptr;
            lock.unlock();
            RunCommands(commands);
            lock.lock();
            continue;
        }
        if (m_QuitRequested)
            break;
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
    RunPhase("Enlighten Input Lighting");
    RunPhase("Enlighten Solvers");
    m_InputsChanged = false;
}

void UpdateManager::RunPhase(const char* label)
{
    // No system or probe set is registered in this kit build, so the phases carry no tasks; the
    // hand-off to every thread of the group still happens.
    m_TaskWorker.BeginPhase(0, nullptr, nullptr);
    if (m_Properties.m_ThreadGroup != nullptr && m_Processors != nullptr)
        m_Properties.m_ThreadGroup->RunOnAllThreads(m_Processors, label);
    else
        while (ExecuteTaskStep(&m_TaskWorker, 0))
        {
        }
}
}
