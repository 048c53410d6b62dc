/*
 * Keeps the transport's manager, hosts, connections and pooled packets, and takes them down in a
 * fixed order. A static registration makes the runtime clean-up call the shutdown, which acts only
 * when a manager is installed. Deleting the manager stops the worker, returns the queued packets,
 * then destroys the hosts and the extension. Packets move between the pool's free list, the queues
 * and the hosts, and their reference count decides when they go back.
 */
#include "Services/NetworkTransport/NetworkTransport.h"

#include <chrono>
#include <random>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ScriptingObjectHandle.h"

namespace OrvanEngine::NetworkTransport
{
namespace
{
NetworkTransportManager* s_Manager = nullptr;
bool s_Initialized = false;
bool s_Listening = false;
GCHandleRecord s_Handles[2];

// 32-bit xorshift over 128 bits of state, seeded from the system's randomness on first use.
uint32_t NextRandom()
{
    static uint32_t x[4] = {};
    static bool seeded = false;
    if (!seeded)
    {
        std::random_device device;
        for (uint32_t& word : x)
            word = device();
        // An all-zero state would yield zeros for ever, so one word is forced to 1. From the state
        // 1, 0, 0, 0 the next step gives t = 1 ^ 2048 = 2049 and returns 2049 ^ (2049 >> 8) = 2049
        // ^ 8 = 2057.
        if ((x[0] | x[1] | x[2] | x[3]) == 0)
            x[0] = 1;
        seeded = true;
    }
    uint32_t t = x[0] ^ (x[0] << 11);
    x[0] = x[1];
    x[1] = x[2];
    x[2] = x[3];
    x[3] = x[3] ^ (x[3] >> 19) ^ t ^ (t >> 8);
    return x[3];
}

void ShutdownCallback(void*)
{
    ShutdownNetworkTransport();
}

// The layer's start, at static initialisation: the shutdown joins the runtime clean-up.
const RuntimeInitRegistration s_Registration(nullptr, &ShutdownCallback, kRuntimeInitOrderDefault);
}

// Deletes only the packets on the free list, so queues and hosts must release theirs before the
// pool goes.
PacketPool::~PacketPool()
{
    for (Packet* packet : freeList)
        delete packet;
}

Packet* PacketPool::Acquire(int32_t kind)
{
    Packet* packet = nullptr;
    if (!freeList.empty())
    {
        packet = freeList.back();
        freeList.pop_back();
    }
    else
    {
        packet = new Packet;
    }
    // A reused packet comes back with a count of 0 or below, so everything is set anew and the
    // caller holds the first reference.
    packet->refCount.store(1, std::memory_order_seq_cst);
    packet->kind = kind;
    packet->pool = this;
    ++live;
    return packet;
}

void PacketPool::Release(Packet* packet)
{
    if (packet == nullptr)
        return;
    // fetch_sub returns the old count, hence the - 1: from 2 the new count is 1 and the packet
    // stays in use, from 1 it is 0 and the packet goes to the free list.
    if (packet->refCount.fetch_sub(1, std::memory_order_seq_cst) - 1 > 0)
        return;
    --live;
    freeList.push_back(packet);
}

NetworkTransportManager::NetworkTransportManager(uint32_t initialState, int32_t mode, size_t queuePairs)
    : state(initialState), runMode(mode)
{
    queues.reserve(queuePairs);
    // Every pair shares one counter, so GetQueuedItemCount covers all the queues together.
    for (size_t i = 0; i < queuePairs; ++i)
        queues.push_back(std::make_unique<PacketQueuePair>(queuedItems));
    if (runMode == kRunModeWithoutWorker)
        return;
    worker.SetName("Network Transport");
    // Comes last because the worker may enter WorkerMain before this constructor returns, and must
    // find the members ready.
    worker.Run(&WorkerMain, this);
}

NetworkTransportManager::~NetworkTransportManager()
{
    // The worker may still touch hosts and queues: it goes first.
    StopWorker();
    DrainQueues();
    {
        std::lock_guard<std::mutex> guard(hostsMutex);
        for (HostEntry& entry : hosts)
        {
            if (!entry.inUse)
                continue;
            // Returns the host's packets but leaves the Host object itself, which the next line
            // deletes.
            DestroyHost(*entry.host, pool);
            delete entry.host;
            entry = HostEntry{};
        }
        hosts.clear();
    }
    // Done by hand because pool is declared after extension and would otherwise be destroyed
    // before it.
    extension.reset();
}

void* NetworkTransportManager::WorkerMain(void* self)
{
    auto& manager = *static_cast<NetworkTransportManager*>(self);
    for (;;)
    {
        manager.wake.WaitForSignal();
        // Tested after the wait and before the count, so the signal that ends the thread is not
        // counted as a wake-up.
        if (manager.status.quit.load(std::memory_order_acquire))
            break;
        manager.workerWakes.fetch_add(1, std::memory_order_acq_rel);
    }
    return nullptr;
}

void NetworkTransportManager::WakeWorker()
{
    if (worker.IsRunning())
        wake.Signal();
}

void NetworkTransportManager::StopWorker()
{
    if (runMode == kRunModeWithoutWorker || !worker.IsRunning())
        return;
    // The flag must be set before the signal: a worker that woke and still read false would count
    // the wake-up and wait again, and WaitForExit would not return.
    status.quit.store(true, std::memory_order_release);
    status.stampMs.store(NetworkTransportNowMs(), std::memory_order_release);
    for (std::atomic<uint8_t>& byte : status.bytes)
        byte.store(0, std::memory_order_release);
    wake.Signal();
    worker.WaitForExit();
}

// Pops both directions from one thread, which a single-consumer queue allows only because
// StopWorker has already joined the worker.
void NetworkTransportManager::DrainQueues()
{
    for (std::unique_ptr<PacketQueuePair>& pair : queues)
        for (PacketQueue* queue : {&pair->toWorker, &pair->fromWorker})
            while (Packet* packet = queue->Pop())
                if (packet->pool != nullptr)
                    packet->pool->Release(packet);
}

void NetworkTransportManager::AddHost(Host* host)
{
    std::lock_guard<std::mutex> guard(hostsMutex);
    hosts.push_back(HostEntry{host, true});
}

void DestroyHost(Host& host, PacketPool& pool)
{
    // Release ignores null, so a host without a current packet needs no test.
    pool.Release(host.current);
    host.current = nullptr;
    for (Connection& connection : host.connections)
        CloseConnection(connection, pool);
    for (Packet* packet : host.queued)
        pool.Release(packet);
    host.queued.clear();
}

void CloseConnection(Connection& connection, PacketPool& pool)
{
    for (Packet* packet : connection.packets)
        pool.Release(packet);
    // Emptied once released, so closing the connection again does not release the same packets
    // twice.
    connection.packets.clear();
    connection.ackWindow.set();
    connection.sentCount = 0;
    connection.receivedCount = 0;
    connection.connectionId = -1;
    connection.hostId = -1;
    const uint64_t now = NetworkTransportNowMs();
    // At clock 10000, for example, both stamps become 8500.
    connection.timestamps[0] = connection.timestamps[1] = now - 1500;
    connection.randomValue = NextRandom();
    connection.state = Connection::kClosed;
}

uint64_t NetworkTransportNowMs()
{
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed; its origin is unspecified,
    // so only differences between two values mean something.
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsNetworkTransportShutdownRegistered()
{
    return s_Registration.GetNode().cleanup == &ShutdownCallback;
}

void ShutdownNetworkTransport()
{
    if (s_Manager == nullptr)
        return;
    s_Listening = false;
    ReleaseGCHandle(s_Handles[0]);
    ReleaseGCHandle(s_Handles[1]);
    // Removed before the delete, so no pause notice arrives during the teardown.
    GetGlobalCallbacks().playerPauseChanged.Unregister(&OnApplicationPause, nullptr);
    delete s_Manager;
    s_Manager = nullptr;
    s_Initialized = false;
}

void OnApplicationPause(const void*, bool paused)
{
    // Resuming, a missing manager and state 0 all stay silent.
    if (paused && s_Manager != nullptr && s_Manager->GetState() != 0)
        LogString("Network layer will still work after application suspends");
}

// The shutdown deletes the installed manager, so it must come from new. A manager installed
// earlier is not deleted here and has to be shut down first; null leaves the layer uninitialised.
void InstallNetworkTransportManager(NetworkTransportManager* manager)
{
    s_Manager = manager;
    s_Initialized = manager != nullptr;
}

NetworkTransportManager* GetNetworkTransportManager()
{
    return s_Manager;
}

bool IsNetworkTransportInitialized()
{
    return s_Initialized;
}
}
