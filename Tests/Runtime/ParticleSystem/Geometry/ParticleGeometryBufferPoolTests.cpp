// The pool against a fake threaded device: serving, growth, the two frame slots.
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceResources.h"
#include "Runtime/ParticleSystem/Geometry/ParticleGeometryBufferPool.h"

namespace orvan::test
{
namespace
{
// Gives each acquired handle its own heap block, so mapped writes land in real memory. Work runs
// on the calling thread and the test fires the frame phases by hand, which makes each step of the
// pool deterministic.
class FakeThreadedPoolDevice final : public ParticleGeometryPoolDevice
{
public:
    ~FakeThreadedPoolDevice() override
    {
        // Frees only blocks still held here: ReleasePoolBuffer erases its entry after the delete,
        // so no block is deleted twice.
        for (auto& [buffer, bytes] : m_Buffers)
            delete[] bytes;
    }
    bool IsThreadedClient() override { return threaded; }
    bool UsesScratchGeometryBuffers() override { return scratch; }
    int GetFrameSyncMode() override { return syncMode; }
    GfxBuffer* AcquirePoolBuffer(uint32_t bytes, uint32_t) override
    {
        // Any distinct address serves as a handle; the fake never dereferences it.
        auto* handle = reinterpret_cast<GfxBuffer*>(uintptr_t(++m_Next) * 64);
        m_Sizes[handle] = bytes;
        m_Buffers[handle] = new uint8_t[bytes];
        return handle;
    }
    void ReleasePoolBuffer(GfxBuffer* buffer) override
    {
        delete[] m_Buffers[buffer];
        m_Buffers.erase(buffer);
        ++released;
    }
    uint64_t GetBufferSize(GfxBuffer* buffer) override { return m_Sizes[buffer]; }
    void* BeginBufferWrite(GfxBuffer* buffer) override
    {
        ++maps;
        return m_Buffers[buffer];
    }
    void EndBufferWrite(GfxBuffer*) override { ++unmaps; }
    void RegisterFrameCallback(FrameCallback callback) override { frameCallback = callback; }
    // Runs the function before returning, so nothing is outstanding when a caller asks for the
    // fence below, which can therefore be empty.
    void RunOnDevice(DeviceFunction function) override { function(); }
    void InsertAndWaitCPUFence() override {}

    // Phase 1 remaps and phase 0 grows. With the remap first, a buffer made by the grow stays
    // unmapped until the next call. The pool must have registered its callback beforehand, through
    // Create or a first Acquire, because the pointer starts null.
    void EndFrame()
    {
        frameCallback(1);
        frameCallback(0);
    }

    // These defaults describe a device that can use the pool; changing one of the three is enough
    // to rule it out.
    bool threaded = true;
    bool scratch = false;
    int syncMode = 0;
    FrameCallback frameCallback = nullptr;
    int maps = 0, unmaps = 0, released = 0;

private:
    uint64_t m_Next = 0;
    std::map<GfxBuffer*, uint32_t> m_Sizes;
    std::map<GfxBuffer*, uint8_t*> m_Buffers;
};

class ParticleGeometryBufferPoolTest : public testing::Test
{
protected:
    // The pool is static and would carry over into the next test. Shutdown runs here while the
    // device member is still alive to take the buffers back, and it must also accept that no pool
    // exists.
    void TearDown() override { ParticleGeometryBufferPool::Shutdown(); }
    FakeThreadedPoolDevice device;
};

TEST_F(ParticleGeometryBufferPoolTest, DevicesThatCannotUseThePoolGetEmptyRecordsAndNoPool)
{
    // Each row breaks one condition: not threaded, scratch buffers in use, or a non-zero sync
    // mode.
    const struct
    {
        bool threaded, scratch;
        int syncMode;
    } cases[] = {{false, false, 0}, {true, true, 0}, {true, false, 1}};
    for (const auto& c : cases)
    {
        device.threaded = c.threaded;
        device.scratch = c.scratch;
        device.syncMode = c.syncMode;
        EXPECT_EQ(ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 100).buffer, nullptr);
        EXPECT_FALSE(ParticleGeometryBufferPool::Exists());
    }
}

TEST_F(ParticleGeometryBufferPoolTest, NewBuffersServeAfterTheNextRemapOncePerSlot)
{
    ParticleGeometryBufferPool::Create(device);
    ASSERT_TRUE(ParticleGeometryBufferPool::Exists());
    EXPECT_EQ(ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 1000).buffer, nullptr) << "created unmapped";
    // Slot 0 starts with one entry, which can't serve while unmapped, so the failed request raises
    // the target from 1 to 2.
    EXPECT_EQ(ParticleGeometryBufferPool::GetTargetCount(0), 2u) << "no entry was free";
    device.EndFrame();
    device.EndFrame();
    ASSERT_NE(device.frameCallback, nullptr);
    device.EndFrame();
    const GeometryBufferRef first = ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 1000);
    ASSERT_NE(first.buffer, nullptr);
    EXPECT_NE(first.mapped, nullptr);
    EXPECT_EQ(first.target, kGeometryTargetVertex);
    // Two entries now: a second request is served, a third finds both in use and asks for one more.
    EXPECT_NE(ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 1000).buffer, nullptr);
    EXPECT_EQ(ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 1000).buffer, nullptr);
    // The target rises at the request itself, but the entry is only created by the grow phase in
    // the next EndFrame. Slot 1 stays at one entry, since growth is counted per slot.
    EXPECT_EQ(ParticleGeometryBufferPool::GetTargetCount(0), 3u);
    device.EndFrame();
    EXPECT_EQ(ParticleGeometryBufferPool::GetEntryCount(0), 3u);
    EXPECT_EQ(ParticleGeometryBufferPool::GetEntryCount(1), 1u);
}

TEST_F(ParticleGeometryBufferPoolTest, ALargeRequestGrowsToThePowerOfOnePointFiveAndIsServedTwoPhasesLater)
{
    // 1.5^28 is about 85222, too small for 100000, so the size goes up to 1.5^29, about 127834.
    EXPECT_EQ(ParticlePoolGrowthSize(100000), 127834u);
    // There is no Create here: this first request sets up the pool and registers the callback that
    // EndFrame needs.
    ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 10);
    device.EndFrame();
    EXPECT_EQ(ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 100000).buffer, nullptr);
    EXPECT_EQ(ParticleGeometryBufferPool::GetTargetSize(0), 127834u);
    // Grow replaces the buffers (unmapped); the following remap maps them.
    device.frameCallback(0);
    EXPECT_EQ(ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 100000).buffer, nullptr);
    device.frameCallback(1);
    const GeometryBufferRef served = ParticleGeometryBufferPool::Acquire(device, kGeometryTargetVertex, 100000);
    ASSERT_NE(served.buffer, nullptr);
    EXPECT_EQ(device.GetBufferSize(served.buffer), 127834u);
}

TEST_F(ParticleGeometryBufferPoolTest, ShutdownReleasesEveryBuffer)
{
    ParticleGeometryBufferPool::Create(device);
    device.EndFrame();
    ParticleGeometryBufferPool::Shutdown();
    EXPECT_FALSE(ParticleGeometryBufferPool::Exists());
    // One initial entry in each of the two slots; no request was made, so neither slot grew.
    EXPECT_EQ(device.released, 2);
}
}
}
