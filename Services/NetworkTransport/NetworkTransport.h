#pragma once
// What remains of the engine's low-level network transport: hosts with their connections and
// reference-counted packets under one manager, and the layer's shutdown and application-pause hook.
// Nothing in this engine creates the manager, so at run time the layer registers its shutdown at
// start and finds nothing to shut down at the end; a fuller transport installs a manager it made.
//
// Threads: a manager not in run mode 2 owns a worker thread, woken through a semaphore, which the
// teardown stops before any host is destroyed. The shutdown runs on the thread that runs the engine's
// clean-up; packet counts and the queued-item counter change atomically; the host table has its mutex.
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Runtime/Threads/PlatformSemaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Services/NetworkTransport/PacketQueue.h"

namespace OrvanEngine::NetworkTransport
{
class PacketPool;

struct Packet
{
    enum Kind : int32_t { kPooled = 0, kLinear = 1 };
    std::atomic<int32_t> refCount{1};
    int32_t kind = kPooled;
    PacketPool* pool = nullptr;
};

// Packets whose count reaches 0 or below come back to the free list of their pool.
class PacketPool
{
public:
    PacketPool() = default;
    ~PacketPool();
    PacketPool(const PacketPool&) = delete;
    PacketPool& operator=(const PacketPool&) = delete;

    Packet* Acquire(int32_t kind = Packet::kPooled);
    // Decrements the count; back on the free list at 0 or below.
    void Release(Packet* packet);
    size_t FreeCount() const { return freeList.size(); }
    size_t LiveCount() const { return live; }

private:
    std::vector<Packet*> freeList;
    size_t live = 0;
};

struct Connection
{
    static constexpr int32_t kClosed = 3;
    uint64_t timestamps[2] = {};
    std::bitset<512> ackWindow;
    uint32_t randomValue = 0;
    uint32_t sentCount = 0;
    uint32_t receivedCount = 0;
    int32_t connectionId = 0;
    int32_t hostId = 0;
    int32_t state = 0;
    std::vector<Packet*> packets;
};

struct Host
{
    std::vector<Connection> connections;
    Packet* current = nullptr;
    std::vector<Packet*> queued;
};

// What the worker thread and the thread that stops it share.
struct WorkerStatus
{
    std::atomic<bool> quit{false};
    // Milliseconds of the transport clock when the worker was last told something.
    std::atomic<uint64_t> stampMs{0};
    std::atomic<uint8_t> bytes[4] = {};
};

// The queues a host exchanges packets through: one into the worker, one out of it.
struct PacketQueuePair
{
    explicit PacketQueuePair(std::atomic<int32_t>& queuedItems) : toWorker(queuedItems), fromWorker(queuedItems) {}
    PacketQueue toWorker;
    PacketQueue fromWorker;
};

// An object a fuller transport hangs on the manager; destroyed after the hosts.
class NetworkTransportExtension
{
public:
    virtual ~NetworkTransportExtension() = default;
};

class NetworkTransportManager
{
public:
    static constexpr int32_t kRunModeWithoutWorker = 2;

    // Every other run mode starts the worker thread at once.
    NetworkTransportManager(uint32_t initialState, int32_t mode, size_t queuePairs = 0);
    // Stops the worker, hands back every queued packet, destroys the hosts, then the extension.
    ~NetworkTransportManager();
    NetworkTransportManager(const NetworkTransportManager&) = delete;
    NetworkTransportManager& operator=(const NetworkTransportManager&) = delete;

    // The manager owns the host.
    void AddHost(Host* host);
    PacketPool& GetPool() { return pool; }
    uint32_t GetState() const { return state; }
    int32_t GetRunMode() const { return runMode; }
    size_t GetQueuePairCount() const { return queues.size(); }
    PacketQueuePair& GetQueuePair(size_t index) { return *queues[index]; }
    int32_t GetQueuedItemCount() const { return queuedItems.load(std::memory_order_seq_cst); }
    void SetExtension(std::unique_ptr<NetworkTransportExtension> value) { extension = std::move(value); }

    bool IsWorkerRunning() const { return worker.IsRunning(); }
    // Wakes the worker; it has nothing of its own to serve, so it only counts the wake-ups.
    void WakeWorker();
    uint32_t GetWorkerWakeCount() const { return workerWakes.load(std::memory_order_acquire); }
    const WorkerStatus& GetWorkerStatus() const { return status; }

private:
    struct HostEntry
    {
        Host* host = nullptr;
        bool inUse = false;
    };
    static void* WorkerMain(void* self);
    void StopWorker();
    void DrainQueues();

    uint32_t state;
    int32_t runMode;
    Thread worker;
    PlatformSemaphore wake;
    WorkerStatus status;
    std::atomic<uint32_t> workerWakes{0};
    std::atomic<int32_t> queuedItems{0};
    std::vector<std::unique_ptr<PacketQueuePair>> queues;
    std::mutex hostsMutex;
    std::vector<HostEntry> hosts;
    std::unique_ptr<NetworkTransportExtension> extension;
    PacketPool pool;
};

// Hands back the host's current and queued packets and closes its connections.
void DestroyHost(Host& host, PacketPool& pool);
// Unlinks nothing (the host's array holds it); hands back its packets, sets the whole acknowledgement
// window, clears the counters, sets the identifiers to -1, both timestamps to now - 1500 ms, takes a
// new random value and marks it closed (3).
void CloseConnection(Connection& connection, PacketPool& pool);

// The layer registers its shutdown as a runtime clean-up at static initialisation; a program that
// asks this links the layer in.
bool IsNetworkTransportShutdownRegistered();
// Without a manager, nothing; otherwise tears it down and forgets it.
void ShutdownNetworkTransport();
// The global pause callbacks' entry: logs that the network keeps working while a live manager exists.
void OnApplicationPause(const void* userData, bool paused);
void InstallNetworkTransportManager(NetworkTransportManager* manager);
NetworkTransportManager* GetNetworkTransportManager();
bool IsNetworkTransportInitialized();
// Milliseconds of the clock connections are stamped with.
uint64_t NetworkTransportNowMs();
}
