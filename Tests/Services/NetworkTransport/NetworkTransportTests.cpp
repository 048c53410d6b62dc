/*
 * Tests how the network transport is torn down and how packets cross between threads. The manager
 * sits behind one global pointer: InstallNetworkTransportManager sets it and
 * ShutdownNetworkTransport clears it, so a test that installs a manager also shuts it down, and
 * the next one can start from none. Cleanup is proved by counting: pools report their live and
 * free packets, and the queues share one counter of queued items. The last test hangs an extension
 * on the manager whose destructor notes what is left at that point of the teardown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Services/NetworkTransport/NetworkTransport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace OrvanEngine::NetworkTransport;

constexpr const char* kStillWorks = "Network layer will still work after application suspends";

TEST(NetworkTransportTest, TheShutdownIsRegisteredAndFindsNothingWithoutAManager)
{
    EXPECT_TRUE(IsNetworkTransportShutdownRegistered());
    // Asserted, because the rest has a meaning just when no earlier test left a manager installed.
    ASSERT_EQ(GetNetworkTransportManager(), nullptr);
    EXPECT_FALSE(IsNetworkTransportInitialized());
    // Spans both calls: without a manager neither the shutdown nor the pause hook may log.
    orvan::test::LogCapture log;
    ShutdownNetworkTransport();
    OnApplicationPause(nullptr, true);
    EXPECT_EQ(log.Count(), 0u);
}

TEST(NetworkTransportTest, ThePauseHookSpeaksOnlyForALiveManagerBeingPaused)
{
    struct Case
    {
        uint32_t state;
        bool paused;
        size_t messages;
    };
    // The message needs both conditions. The second case is a resume with state 1, the third a
    // pause with state 0, and both must stay silent.
    for (const Case& c : {Case{1, true, 1}, Case{1, false, 0}, Case{0, true, 0}})
    {
        InstallNetworkTransportManager(new NetworkTransportManager(c.state, 2));
        orvan::test::LogCapture log;
        OnApplicationPause(nullptr, c.paused);
        EXPECT_EQ(log.Count(), c.messages) << c.state << " " << c.paused;
        if (c.messages != 0)
        {
            EXPECT_EQ(log.Messages(), std::vector<std::string>{kStillWorks});
        }
        ShutdownNetworkTransport();
        EXPECT_EQ(GetNetworkTransportManager(), nullptr);
    }
}

TEST(NetworkTransportTest, DestroyingAHostClosesItsConnectionsAndHandsEveryPacketBack)
{
    PacketPool pool;
    Host host;
    host.current = pool.Acquire();
    host.queued.push_back(pool.Acquire());
    // Held twice: by the queue and by a connection.
    Packet* shared = pool.Acquire();
    // The count goes from 1 to 2 for the two holders. DestroyHost has to release the packet once
    // for the queue and once for the connection; one release too few would leave it live, and it
    // may enter the free list just once.
    shared->refCount.fetch_add(1);
    host.queued.push_back(shared);
    host.connections.resize(2);
    host.connections[0].packets.push_back(shared);
    host.connections[0].connectionId = 7;
    host.connections[0].hostId = 2;
    host.connections[0].sentCount = 5;
    host.connections[1].packets.push_back(pool.Acquire());
    // Four and not five, since the shared packet is one packet however often it is held: current,
    // the first queued one, shared, and the one in the second connection.
    ASSERT_EQ(pool.LiveCount(), 4u);

    // DestroyHost sets the connections' timestamps 1500 ms into the past. The clock is read on
    // both sides of the call, so the stamp must lie between before - 1500 and after - 1500.
    const uint64_t before = NetworkTransportNowMs();
    // The host lives on the stack, so DestroyHost may empty it but must not delete it.
    DestroyHost(host, pool);
    const uint64_t after = NetworkTransportNowMs();
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.FreeCount(), 4u);
    EXPECT_EQ(host.current, nullptr);
    EXPECT_TRUE(host.queued.empty());
    for (const Connection& connection : host.connections)
    {
        EXPECT_EQ(connection.state, Connection::kClosed);
        EXPECT_TRUE(connection.ackWindow.all());
        EXPECT_EQ(connection.connectionId, -1);
        EXPECT_EQ(connection.hostId, -1);
        EXPECT_EQ(connection.sentCount, 0u);
        EXPECT_TRUE(connection.packets.empty());
        EXPECT_GE(connection.timestamps[0], before - 1500);
        EXPECT_LE(connection.timestamps[1], after - 1500);
    }
    // A pooled packet comes back for reuse with a fresh count.
    Packet* again = pool.Acquire();
    EXPECT_EQ(again->refCount.load(), 1);
    EXPECT_EQ(pool.FreeCount(), 3u);
    pool.Release(again);
}

TEST(NetworkTransportTest, ShutdownTearsTheManagerDownAndTakesThePauseHookOff)
{
    auto* manager = new NetworkTransportManager(1, 2);
    // Host and manager are handed over below, and the test uses neither pointer after the
    // shutdown.
    auto* host = new Host;
    host->current = manager->GetPool().Acquire();
    host->connections.resize(1);
    manager->AddHost(host);
    InstallNetworkTransportManager(manager);
    EXPECT_TRUE(IsNetworkTransportInitialized());
    GetGlobalCallbacks().playerPauseChanged.Register(nullptr, &OnApplicationPause, nullptr);
    // Read after the registration, so the shutdown must leave exactly one callback less. It has to
    // find the hook by the same function and null data it was registered with.
    const uint32_t registered = GetGlobalCallbacks().playerPauseChanged.GetCount();

    ShutdownNetworkTransport();
    EXPECT_EQ(GetNetworkTransportManager(), nullptr);
    EXPECT_FALSE(IsNetworkTransportInitialized());
    EXPECT_EQ(GetGlobalCallbacks().playerPauseChanged.GetCount(), registered - 1);
}
}

namespace
{
using namespace OrvanEngine::NetworkTransport;

TEST(PacketQueueTest, PacketsCrossFromOneThreadToAnotherInOrderAndTheCounterFollows)
{
    constexpr int kCount = 20000;
    // Sized once and never resized, so the address of a packet tells its place in the order.
    std::vector<Packet> packets(kCount);
    std::atomic<int32_t> queued{0};
    PacketQueue queue(queued);
    std::thread producer([&] {
        for (Packet& packet : packets)
            while (!queue.Push(&packet))
                std::this_thread::yield();
    });
    int received = 0;
    bool inOrder = true;
    while (received < kCount)
    {
        if (Packet* packet = queue.Pop())
        {
            inOrder = inOrder && packet == &packets[static_cast<size_t>(received)];
            ++received;
        }
        else
        {
            std::this_thread::yield();
        }
    }
    // The counter and the empty queue are checked after the join, when the producer can no longer
    // touch either.
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(queue.Pop(), nullptr);
    EXPECT_EQ(queued.load(), 0);
}

TEST(PacketQueueTest, ThePassedNodesAreReusedAndTheCounterIsShared)
{
    std::atomic<int32_t> queued{0};
    PacketQueue first(queued);
    PacketQueue second(queued);
    EXPECT_EQ(first.Pop(), nullptr);
    // Declared after the queues, so these packets are destroyed before them. A queue that still
    // holds them may free its own nodes at the end, but must not touch the packets.
    Packet a, b;
    // One packet in each queue makes 2 on the shared counter in every round. A queue that
    // allocated a node per push would hold about a thousand by the end, far over the limit below.
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_TRUE(first.Push(&a));
        ASSERT_TRUE(second.Push(&b));
        EXPECT_EQ(queued.load(), 2);
        EXPECT_EQ(first.Pop(), &a);
        EXPECT_EQ(second.Pop(), &b);
    }
    EXPECT_EQ(queued.load(), 0);
    // The dummy, the node in flight and the one the producer has not yet seen passed.
    EXPECT_LE(first.AllocatedNodes(), 3u);
    // Left in the queue, the nodes are still freed with it (the sanitizer run checks).
    ASSERT_TRUE(first.Push(&a));
    ASSERT_TRUE(first.Push(&b));
    EXPECT_EQ(queued.load(), 2);
}

// Sees the manager's state at the moment the teardown reaches the extension, after the hosts.
class TeardownWitness : public NetworkTransportExtension
{
public:
    // Kept outside the witness, which is gone by the time the test looks. The starting values of
    // workerRunning, queued and livePackets are ones the test rejects, so a member left unwritten
    // is noticed.
    struct Seen
    {
        bool reached = false;
        bool workerRunning = true;
        bool quitSet = false;
        uint64_t stampMs = 0;
        int32_t queued = -1;
        size_t livePackets = ~size_t(0);
    };
    TeardownWitness(NetworkTransportManager& m, PacketPool& p, Seen& s) : manager(m), pool(p), seen(s) {}
    // The destructor is the probe: it runs when the manager lets go of its extension, and the
    // manager must still answer questions then.
    ~TeardownWitness() override
    {
        seen.reached = true;
        seen.workerRunning = manager.IsWorkerRunning();
        seen.quitSet = manager.GetWorkerStatus().quit.load();
        seen.stampMs = manager.GetWorkerStatus().stampMs.load();
        seen.queued = manager.GetQueuedItemCount();
        seen.livePackets = pool.LiveCount() + manager.GetPool().LiveCount();
    }

private:
    NetworkTransportManager& manager;
    PacketPool& pool;
    Seen& seen;
};

bool WaitFor(const std::function<bool()>& condition)
{
    // At most 2000 sleeps of a millisecond, so a condition that never comes true ends in a failed
    // test instead of a hang. The last check covers a change during the final sleep.
    for (int i = 0; i < 2000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

TEST(NetworkTransportTest, TheWorkerRunsUnlessTheModeSaysOtherwiseAndStopsBeforeTheHostsGo)
{
    struct Case
    {
        int32_t mode;
        bool worker;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{NetworkTransportManager::kRunModeWithoutWorker, false}})
    {
        // Must outlive the shutdown, because packets still queued at that time are given back to
        // this pool.
        PacketPool outside;
        auto* manager = new NetworkTransportManager(1, c.mode, 2);
        EXPECT_EQ(manager->IsWorkerRunning(), c.worker) << c.mode;
        EXPECT_EQ(manager->GetQueuePairCount(), 2u);
        if (c.worker)
        {
            // Three wakes in quick succession must be counted as three and not merged into one.
            for (int i = 0; i < 3; ++i)
                manager->WakeWorker();
            EXPECT_TRUE(WaitFor([&] { return manager->GetWorkerWakeCount() == 3; })) << manager->GetWorkerWakeCount();
        }
        // Packets left in both directions of both pairs, and a host with packets of its own.
        for (size_t pair = 0; pair < 2; ++pair)
        {
            ASSERT_TRUE(manager->GetQueuePair(pair).toWorker.Push(outside.Acquire()));
            ASSERT_TRUE(manager->GetQueuePair(pair).fromWorker.Push(outside.Acquire()));
        }
        auto* host = new Host;
        host->current = manager->GetPool().Acquire();
        host->connections.resize(1);
        host->connections[0].packets.push_back(manager->GetPool().Acquire());
        manager->AddHost(host);
        // Two pairs with two directions each make 4. With a running worker this still holds, as
        // nothing wakes it after the pushes.
        EXPECT_EQ(manager->GetQueuedItemCount(), 4);
        TeardownWitness::Seen seen;
        manager->SetExtension(std::make_unique<TeardownWitness>(*manager, outside, seen));
        InstallNetworkTransportManager(manager);

        // A stamp no older than this shows that the worker status was last written after the
        // shutdown began.
        const uint64_t before = NetworkTransportNowMs();
        ShutdownNetworkTransport();
        EXPECT_EQ(GetNetworkTransportManager(), nullptr);
        ASSERT_TRUE(seen.reached);
        EXPECT_FALSE(seen.workerRunning) << c.mode;
        // The quit flag is set just where there is a worker to stop; in the mode without one it
        // stays false.
        EXPECT_EQ(seen.quitSet, c.worker) << c.mode;
        if (c.worker)
        {
            EXPECT_GE(seen.stampMs, before);
        }
        EXPECT_EQ(seen.queued, 0);
        EXPECT_EQ(seen.livePackets, 0u);
        EXPECT_EQ(outside.FreeCount(), 4u);
    }
}
}
