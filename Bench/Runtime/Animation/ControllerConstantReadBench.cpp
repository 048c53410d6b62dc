// The binary read of a controller constant whose blend tree holds large float and Vector2f arrays, into a block
// reserved with its measured size, against copying the same bytes with memcpy into a block of that size (goal at
// most 1.5x: plain arrays are read as single blocks).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Animation/Stridel/ControllerConstantTransfer.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Serialize/Transfer/MemoryCacheReader.h"
#include "Runtime/Serialize/Transfer/StreamReadTransfer.h"
#include "Tests/Support/Animation/RichControllerConstant.h"
#include "Tests/Support/MemoryStreamTransfers.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"

namespace controller_constant_read_bench
{
constexpr uint32_t kChildren = 6000;

// Builds a controller with one state machine, one state, one blend tree and one node, then writes
// it out once. The benchmark reads those bytes back again and again, so bytes and size must come
// from the same finished tree.
struct LargeConstantFixture
{
    LargeConstantFixture()
    {
        EnsureObjectSystemStarted();
        using namespace stridel;
        root = NewStridelRecord<ControllerConstant>(source);
        orvan::test::AllocateControllerRecords(root->m_StateMachineArray, 1, source);
        StateMachineConstant& machine = *root->m_StateMachineArray[0];
        orvan::test::AllocateControllerRecords(machine.m_StateConstantArray, 1, source);
        StateConstant& state = *machine.m_StateConstantArray[0];
        orvan::test::AllocateControllerRecords(state.m_BlendTreeConstantArray, 1, source);
        BlendTreeConstant& tree = *state.m_BlendTreeConstantArray[0];
        orvan::test::AllocateControllerRecords(tree.m_NodeCount, tree.m_NodeArray, 1, source);
        BlendTreeNodeConstant& node = *tree.m_NodeArray[0];
        // The node needs both data records before the fill calls below, which store their counts
        // and arrays through them.
        node.m_Blend1dData.Set(NewStridelRecord<Blend1dDataConstant>(source));
        node.m_Blend2dData.Set(NewStridelRecord<Blend2dDataConstant>(source));
        FillFloats(node.m_Blend1dData->m_ChildCount, node.m_Blend1dData->m_ChildThresholdArray);
        Blend2dDataConstant& data = *node.m_Blend2dData;
        FillPairs(data.m_ChildCount, data.m_ChildPositionArray);
        FillFloats(data.m_ChildMagnitudeCount, data.m_ChildMagnitudeArray);
        FillPairs(data.m_ChildPairVectorCount, data.m_ChildPairVectorArray);
        FillFloats(data.m_ChildPairAvgMagInvCount, data.m_ChildPairAvgMagInvArray);
        orvan::test::MemoryWriteTransfer writer;
        // The write comes after the last fill, so the five arrays are all in the stream: three of
        // 6,000 floats and two of 6,000 pairs.
        TransferControllerConstantBinaryWrite(root, writer, source);
        bytes = writer.Bytes();
        size = static_cast<uint32_t>(MeasureControllerConstant(*root));
    }

    void FillFloats(uint32_t& count, stridel::OffsetPtr<float>& items)
    {
        // The array comes from source, the allocator that also holds the records, so it lives as
        // long as the fixture does. 6,000 floats take 24,000 bytes.
        auto* values = static_cast<float*>(source.Allocate(sizeof(float) * kChildren, 4));
        for (uint32_t i = 0; i < kChildren; ++i)
            values[i] = static_cast<float>(i) * 0.5f;
        items.Set(values);
        // The count is set together with the pointer, since it is what tells a reader of the
        // record how long the array is.
        count = kChildren;
    }
    void FillPairs(uint32_t& count, stridel::OffsetPtr<stridel::Vector2>& items)
    {
        auto* values = static_cast<stridel::Vector2*>(source.Allocate(sizeof(stridel::Vector2) * kChildren, 4));
        for (uint32_t i = 0; i < kChildren; ++i)
            values[i] = stridel::Vector2{static_cast<float>(i), -static_cast<float>(i)};
        items.Set(values);
        count = kChildren;
    }

    // Declared first, so it is destroyed last, after the members that refer to or were made from
    // its memory.
    stridel::memory::ChainedAllocator source{1 << 20, kMemAnimation};
    stridel::ControllerConstant* root = nullptr;
    std::vector<uint8_t> bytes;
    uint32_t size = 0;
};

void BM_ControllerConstantReadVsMemcpy(benchmark::State& state)
{
    LargeConstantFixture fixture;
    // Both sides allocate from this one allocator and release it at the end of each call, so
    // neither gains from memory the other would not have.
    stridel::memory::ChainedAllocator target(4096, kMemAnimation);
    orvan::bench::RunAgainstBaseline(
        state, 16,
        [&] {
            // The transfer and its cached reader are made anew in each call, because a read has to
            // start at offset 0 of the bytes. Their setup is part of the measured time.
            StreamReadTransfer transfer;
            MemoryCacheReader cacher(fixture.bytes.data(), fixture.bytes.size());
            transfer.GetCachedReader().Init(cacher, 0, fixture.bytes.size());
            // Passing the measured size lets the reader reserve the whole block up front, which
            // the baseline matches with its own Reserve.
            benchmark::DoNotOptimize(stridel::TransferControllerConstantBinaryRead(nullptr, transfer, fixture.size, target));
            transfer.GetCachedReader().End();
            target.Release();
        },
        [&] {
            // The reservation uses the measured record size, while the copy below uses the length
            // of the stream; the two are separate numbers.
            target.Reserve(fixture.size);
            void* block = target.Allocate(fixture.bytes.size(), 16);
            std::memcpy(block, fixture.bytes.data(), fixture.bytes.size());
            benchmark::DoNotOptimize(block);
            target.Release();
        });
}
BENCHMARK(BM_ControllerConstantReadVsMemcpy);
}
