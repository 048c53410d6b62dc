#include <gtest/gtest.h>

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
    ASSERT_EQ(GetNetworkTransportManager(), nullptr);
    EXPECT_FALSE(IsNetworkTransportInitialized());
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
    shared->refCount.fetch_add(1);
    host.queued.push_back(shared);
    host.connections.resize(2);
    host.connections[0].packets.push_back(shared);
    host.connections[0].connectionId = 7;
    host.connections[0].hostId = 2;
    host.connections[0].sentCount = 5;
    host.connections[1].packets.push_back(pool.Acquire());
    ASSERT_EQ(pool.LiveCount(), 4u);

    const uint64_t before = NetworkTransportNowMs();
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
    auto* host = new Host;
    host->current = manager->GetPool().Acquire();
    host->connections.resize(1);
    manager->AddHost(host);
    InstallNetworkTransportManager(manager);
    EXPECT_TRUE(IsNetworkTransportInitialized());
    GetGlobalCallbacks().playerPauseChanged.Register(nullptr, &OnApplicationPause, nullptr);
    const uint32_t registered = GetGlobalCallbacks().playerPauseChanged.GetCount();

    ShutdownNetworkTransport();
    EXPECT_EQ(GetNetworkTransportManager(), nullptr);
    EXPECT_FALSE(IsNetworkTransportInitialized());
    EXPECT_EQ(GetGlobalCallbacks().playerPauseChanged.GetCount(), registered - 1);
}
}
