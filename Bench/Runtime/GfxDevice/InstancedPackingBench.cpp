// Packing 1000 instances' values from render nodes: every node sharing one property sheet (one
// lookup for the whole run) against every node with a sheet of its own (one lookup each), in the
// same run. A warm packing call must allocate nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Runtime/GfxDevice/InstancedRenderNodes.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Shaders/PropertySheetDeviceServices.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// PackingBatch builds sheets, render nodes, items and a property layout, and Pack writes the
// values of 1,000 instances into one buffer. The benchmark makes a shared-sheet and a
// one-sheet-per-node batch, packs each once to warm up, packs each again under an allocation
// counter, and only then times one against the other. Any allocation in the counted pass marks the
// run as failed.
constexpr uint32_t kInstances = 1000;
constexpr uint32_t kStride = 96;

// Nodes whose sheets hold a tint and a scale, one sheet for all or one each.
struct PackingBatch
{
    explicit PackingBatch(bool shared)
    {
        const FastPropertyName tint{PropertyNameToIndex("_Tint")};
        const FastPropertyName scale{PropertyNameToIndex("_Scale")};
        for (uint32_t i = 0; i < (shared ? 1 : kInstances); ++i)
        {
            // Nodes keep plain pointers to the sheets. Holding each sheet by unique_ptr keeps its
            // address fixed while the vector grows.
            auto sheet = std::make_unique<ShaderPropertySheet>(kMemShader);
            sheet->SetVector(tint, Vector4f(float(i), 0.5f, 0.25f, 1.0f));
            sheet->SetFloat(scale, float(i));
            // Has to come after the values are set and before the nodes below read the hash.
            sheet->ComputeHash();
            sheets.push_back(std::move(sheet));
        }
        nodes.resize(kInstances);
        for (uint32_t i = 0; i < kInstances; ++i)
        {
            ShaderPropertySheet& sheet = *sheets[shared ? 0 : i];
            nodes[i].worldMatrix.SetIdentity();
            nodes[i].worldMatrix.Get(0, 3) = float(i);
            nodes[i].sheets = {&sheet, sheet.GetHash() << 1, 0};
            items.push_back(BatchItem{i, 0, {}});
        }
        // Offsets within the 96-byte stride: the tint takes bytes 0 to 15, the scale 16 to 19, and
        // the matrix starts at 32 and ends at 95. Bytes 20 to 31 stay unused.
        AddInstancedProperty(layout, tint.index, 0, 0, 1, 4, kStride, 0);
        AddInstancedProperty(layout, scale.index, 0, 0, 1, 1, kStride, 16);
        AddInstancedProperty(layout, PropertyNameToIndex("orvan_ObjectToWorldArray"), 0, 0, 4, 4, kStride, 32);
        mapped.resize(size_t(kInstances) * kStride);
        // The batch is given raw pointers to the items and nodes, so it is made last, when neither
        // vector will grow again.
        batch = MakeInstancedBatchData(1u << 14, items.data(), nodes.data());
    }
    void Pack()
    {
        void* buffers[1] = {mapped.data()};
        PackInstancedPropertiesFromNodes(layout, buffers, 0, kInstances, nullptr, batch);
        benchmark::DoNotOptimize(mapped.data());
    }

    std::vector<std::unique_ptr<ShaderPropertySheet>> sheets;
    std::vector<RenderNode> nodes;
    std::vector<BatchItem> items;
    InstancedPropertyList layout;
    std::vector<uint8_t> mapped;
    InstancedBatchData batch;
};

void BM_PackInstancedPropertiesFromNodes(benchmark::State& state)
{
    // Property names must be ready before the batches are built, because the constructor looks
    // their indices up.
    InitializeFastPropertyNames();
    InstallPropertySheetDeviceServices();
    PackingBatch shared(true);
    PackingBatch distinct(false);
    // The first pass may allocate; running it before the observer is set keeps that out of the
    // count.
    shared.Pack();
    distinct.Pack();

    orvan::bench::ThreadAllocationCounter counter;
    SetAllocationObserver(&counter);
    shared.Pack();
    distinct.Pack();
    // Removed before timing, so the counter covers just the two packing calls above and not what
    // the measuring itself allocates.
    SetAllocationObserver(nullptr);

    orvan::bench::RunAgainstBaseline(state, 1, [&] { shared.Pack(); }, [&] { distinct.Pack(); });
    state.counters["allocations"] = counter.count.load();
    if (counter.count.load() != 0)
        state.SkipWithError("packing allocated");
    RemovePropertySheetDeviceServices();
    CleanupFastPropertyNames();
}
BENCHMARK(BM_PackInstancedPropertiesFromNodes);
}
