/*
 * Checks how buffers get their memory, how heaps account for space, and when blits and completion
 * handlers run. Each test makes its own device and reads results back from buffer contents, the
 * command log or the list of validation errors. Manual completion splits committing from
 * executing, so a test can look at the state in between. The last test instead switches on the
 * process-wide Metal framework and must switch it off again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "Host/Darwin/Frameworks.h"
#include "Host/Metal/Buffer.h"
#include "Host/Metal/CommandQueue.h"
#include "Host/Metal/Device.h"
#include "Host/Metal/MetalFramework.h"

namespace host::metal
{
namespace
{
// A refused length gives a null buffer and a validation error but no log line, which is why the
// log holds just B1.
TEST(MetalBufferTest, BuffersOwnAlignedMemoryAndBadLengthsAreRefused)
{
    auto device = Device::Create();
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    auto buffer = device->NewBuffer(5, kResourceCPUCacheModeWriteCombined, bytes);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->Length(), 5u);
    // The length of 5 is no multiple of 64, so the alignment can't follow from the requested size.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer->Contents()) % 64, 0u);
    EXPECT_EQ(static_cast<uint8_t*>(buffer->Contents())[4], 5);
    EXPECT_FALSE(device->NewBuffer(0, 0));
    EXPECT_EQ(device->ValidationErrors(), (std::vector<std::string>{"buffer of length 0"}));
    EXPECT_EQ(device->CommandLog(), (std::vector<std::string>{"buffer B1 length 5 options 1"}));
}

TEST(MetalBufferTest, AHeapHandsOutItsSizeAndTakesAliasableSpaceBack)
{
    auto device = Device::Create();
    HeapDescriptor descriptor;
    // Requests are rounded up before they take heap space, so the heap is sized as twice the
    // rounded size of 1000, not as 2000 bytes.
    descriptor.size = HeapSizeAndAlign(1000).size * 2;
    auto heap = device->NewHeap(descriptor);
    ASSERT_TRUE(heap);
    // The call returns the state before the change. KeepCurrent on the next line changes nothing
    // and so reads back the Volatile set here.
    EXPECT_EQ(heap->SetPurgeableState(kPurgeableStateVolatile), kPurgeableStateNonVolatile);
    EXPECT_EQ(heap->SetPurgeableState(kPurgeableStateKeepCurrent), kPurgeableStateVolatile);
    auto first = heap->NewBuffer(1000, kResourceStorageModePrivate);
    auto second = heap->NewBuffer(1000, kResourceStorageModePrivate);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetHeap(), heap);
    EXPECT_FALSE(heap->NewBuffer(1, 0)) << "the heap is full";
    // Called twice on purpose: the space may be given back just once. Used space goes from two
    // shares to one here, to two with the third buffer, and to one when the second is released,
    // though the first is still alive.
    first->MakeAliasable();
    first->MakeAliasable();
    auto third = heap->NewBuffer(1000, 0);
    EXPECT_TRUE(third);
    second.reset();
    EXPECT_EQ(heap->UsedSize(), HeapSizeAndAlign(1000).size) << "a released buffer gives its space back";
}

TEST(MetalBufferTest, BlitCopiesRunAtExecutionInOrderAndRefuseRangesOutsideTheirBuffers)
{
    auto device = Device::Create();
    // Without this the copies could run on commit, and the check of untouched memory would prove
    // nothing about encoding.
    device->SetManualCompletion(true);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    auto source = device->NewBuffer(8, 0, bytes);
    auto destination = device->NewBuffer(8, 0);
    auto* out = static_cast<uint8_t*>(destination->Contents());
    auto commandBuffer = device->NewCommandQueue()->NewCommandBuffer();
    auto blit = commandBuffer->NewBlitEncoder();
    // Puts 1, 2, 3, 4 into destination bytes 4 to 7. The next copy moves bytes 4 and 5 to the
    // front, so it yields 1, 2 only if this one has already run.
    blit->CopyFromBuffer(source, 0, destination, 4, 4);
    blit->CopyFromBuffer(destination, 4, destination, 0, 2);
    // In an 8-byte buffer, 5 + 4 = 9 overruns the source and 6 + 4 = 10 the destination. With
    // SIZE_MAX + 2 the plain sum wraps to 1, so a check that only adds would let it through. The
    // last case has a size no buffer can hold.
    for (auto [from, to, size] : {std::tuple<size_t, size_t, size_t>{5, 0, 4}, {0, 6, 4}, {SIZE_MAX, 0, 2}, {0, 0, SIZE_MAX}})
        blit->CopyFromBuffer(source, from, destination, to, size);
    blit->EndEncoding();
    EXPECT_EQ(device->ValidationErrors().size(), 4u);
    EXPECT_EQ(out[4], 0) << "nothing runs before the buffer executes";
    commandBuffer->Commit();
    // The refused copies don't spoil the command buffer: the two valid ones still execute.
    device->CompleteCommandBuffers(1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{1, 2, 0, 0, 1, 2, 3, 4}));
}

TEST(MetalBufferTest, ManualCompletionRunsCommittedBuffersInOrderWhenAsked)
{
    auto device = Device::Create();
    device->SetManualCompletion(true);
    auto queue = device->NewCommandQueue();
    std::vector<int> completed;
    auto retained = std::make_shared<int>(3);
    std::weak_ptr<int> watch = retained;
    for (int i = 0; i < 3; ++i)
    {
        auto buffer = queue->NewCommandBuffer();
        // The index is captured by value because the loop variable is gone by the time the handler
        // runs.
        buffer->AddCompletedHandler([&completed, i](CommandBuffer&) { completed.push_back(i); });
        // The exchange empties the local pointer, leaving the command buffer as sole owner. The
        // weak pointer then shows exactly when that ownership ends.
        if (i == 0)
            buffer->RetainUntilCompleted(std::exchange(retained, nullptr));
        buffer->Commit();
    }
    EXPECT_EQ(device->WaitingCommandBufferCount(), 3);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(watch.expired()) << "recorded work keeps what it names alive";
    EXPECT_EQ(device->CompleteCommandBuffers(1), 1);
    EXPECT_EQ(completed, (std::vector<int>{0}));
    EXPECT_TRUE(watch.expired());
    // Asking for more than are waiting completes what there is: 5 requested, 2 left, 2 returned.
    EXPECT_EQ(device->CompleteCommandBuffers(5), 2);
    EXPECT_EQ(completed, (std::vector<int>{0, 1, 2}));
}

TEST(MetalBufferTest, TheFrameworkOffersDescriptorClassesByNameUnlessTheProfileLacksThem)
{
    DeviceProfile profile;
    // Classes listed here are withheld from lookup by name, as on a system that lacks them.
    profile.missingClasses = {"MTLVertexDescriptor"};
    EnableMetal(true, profile);
    auto bundle = darwin::HostFrameworks().BundleAtPath(kMetalFrameworkPath);
    ASSERT_TRUE(bundle);
    bundle->Load();
    EXPECT_NE(bundle->ClassNamed("MTLRenderPassDescriptor"), nullptr);
    EXPECT_NE(bundle->ClassNamed(kHeapDescriptorClassName), nullptr);
    EXPECT_EQ(bundle->ClassNamed("MTLVertexDescriptor"), nullptr);
    // The framework registration is shared by the process, and another test expects the bundle to
    // be absent when it starts.
    EnableMetal(false);
}
}
}
