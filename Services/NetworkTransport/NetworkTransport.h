#pragma once
// What remains of the engine's low-level network transport: hosts with their connections and
// reference-counted packets under one manager, and the layer's shutdown and application-pause hook.
// Nothing in this engine creates the manager, so at run time the layer registers its shutdown at
// start and finds nothing to shut down at the end; a fuller transport installs a manager it made.
//
// Threads: the shutdown runs on the thread that runs the engine's clean-up; packet counts change
// atomically.
#include <atomic>
#include <bitset>
#include <cstdint>
#include <mutex>
#include <vector>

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

class NetworkTransportManager
{
public:
    // Run mode 2 runs without the worker thread.
    NetworkTransportManager(uint32_t initialState, int32_t mode) : state(initialState), runMode(mode) {}
    ~NetworkTransportManager();
    NetworkTransportManager(const NetworkTransportManager&) = delete;
    NetworkTransportManager& operator=(const NetworkTransportManager&) = delete;

    // The manager owns the host.
    void AddHost(Host* host);
    PacketPool& GetPool() { return pool; }
    uint32_t GetState() const { return state; }
    int32_t GetRunMode() const { return runMode; }

private:
    struct HostEntry
    {
        Host* host = nullptr;
        bool inUse = false;
    };
    uint32_t state;
    int32_t runMode;
    std::mutex hostsMutex;
    std::vector<HostEntry> hosts;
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
