// FromJson of a level-sized record against RapidJSON's own parse of the same text, and what a whole
// parse -> transfer -> output cycle asks of the engine's allocators.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/CoreModule/SerializationTypes.h"
#include "Managed/Engine/EngineImages.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/JsonUtility.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Memory/AllocatorRegistry.h"
#include "Bench/Runtime/Mono/BenchMonoManager.h"
#include "Runtime/Scripting/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Zorbel/Runtime.h"

#include <rapidjson/document.h>

namespace BenchJson {

using Managed::System::Array;
using Managed::System::String;
using zorbel::Ref;
namespace E = Managed::OrvanEngine;

// Builds one managed Level with 243 tiles, writes it to JSON once and uses that text as the input
// of both benchmarks. The two record types are described to the scripting runtime through an image
// that the fixture registers before starting the runtime. One benchmark times the text's
// conversion back into a Level beside a bare RapidJSON parse. The other watches the allocators
// through an observer while it converts the text to an object and back to text. Engine start-up
// happens once, in whichever benchmark asks for the fixture first.
ZORBEL_IMAGE(BenchJsonImage, "BenchJson.dll", "BenchJson")

class Tile final : public Managed::System::Object {
    ZORBEL_CLASS(Tile, Managed::System::Object)
    int32_t kind;
    E::Vector2Int cell;
    Ref<String> tag;
    bool locked;
};

// Mixes numbers, a string, an array of plain integers and an array of objects, so a conversion has
// to deal with nested records as well as flat fields.
class Level final : public Managed::System::Object {
    ZORBEL_CLASS(Level, Managed::System::Object)
    int32_t number;
    Ref<String> title;
    float timeLimit;
    Ref<Array<int32_t>> goals;
    Ref<Array<Ref<Tile>>> tiles;
};

ZORBEL_CLASS_BEGIN(Tile, "Bench", "Tile", BenchJsonImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(cell, zorbel::kPublic)
    ZORBEL_FIELD(tag, zorbel::kPublic)
    ZORBEL_FIELD(locked, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(Level, "Bench", "Level", BenchJsonImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_FIELD(number, zorbel::kPublic)
    ZORBEL_FIELD(title, zorbel::kPublic)
    ZORBEL_FIELD(timeLimit, zorbel::kPublic)
    ZORBEL_FIELD(goals, zorbel::kPublic)
    ZORBEL_FIELD(tiles, zorbel::kPublic)
ZORBEL_CLASS_END()

void Register(zorbel::ImageBuilder& b) {
    b.Add<Tile>();
    b.Add<Level>();
}

}  // namespace BenchJson

namespace {

using namespace BenchJson;
// 243 tiles: three layers of a 9 by 9 grid, so cell positions repeat after 81 tiles.
constexpr int kTiles = 9 * 9 * 3;

// Counts the blocks the engine's allocators hand out, by whether they are temporary.
class CountingObserver final : public AllocationObserver
{
public:
    // Atomic so that the totals stay right if allocations are reported from more than one thread.
    std::atomic<int64_t> temporary{0};
    std::atomic<int64_t> general{0};

    void OnAllocate(MemLabelId label, const void*, size_t) override { Count(label); }
    // A reallocation counts as one more block and frees are ignored, so the counters show how
    // often memory was asked for, not how much is still held.
    void OnReallocate(MemLabelId label, const void*, const void*, size_t) override { Count(label); }
    void OnFree(MemLabelId, const void*) override {}

private:
    void Count(MemLabelId label)
    {
        // Relaxed order is enough because the counters are plain totals that no other data depends
        // on.
        if (IsTempLabel(label))
            temporary.fetch_add(1, std::memory_order_relaxed);
        else
            general.fetch_add(1, std::memory_order_relaxed);
    }
};

// Brings the engine up in its constructor and keeps the JSON text. Managed objects can be created
// only after the last start-up step, so the Level is built at the end.
struct Fixture
{
    std::string text;
    // Strong handle that keeps the Level reachable for the garbage collector. It is never
    // released, because the fixture lives until the process ends.
    uint32_t rootHandle = 0;

    Fixture()
    {
        // As in the player: this thread's TempAlloc is its own stack, which JSON documents allocate from.
        InitializeMainThreadAllocators();
        EnsureObjectSystemStarted();
        Managed::OrvanEngine::RegisterManagedEngineImages();
        zorbel::RegisterImage(&BenchJson::BenchJsonImage, &BenchJson::Register);
        RegisterJsonUtilityBindings();
        const char* argv[] = {"BenchJSONSerialize"};
        StartScriptingRuntime(core::string("Data/Managed"), core::string("Data/Managed"), 1, argv);
        JsonSerializeModuleInitialize();
        orvan::bench::CreateBenchMonoManager("BenchJson.dll");

        Level* level = static_cast<Level*>(NewScriptingObjectAndConstruct(&Level::StaticClass()));
        // Taken before anything else is allocated: the strings, arrays and tiles created below
        // could start a collection while the Level has no other managed reference to it.
        rootHandle = zorbel::NewStrongHandle(level);
        level->number = 12;
        level->title = String::FromUtf8("Twelve");
        level->timeLimit = 90.5f;
        level->goals = Array<int32_t>::New(4);
        level->tiles = Array<Ref<Tile>>::New(kTiles);
        for (int i = 0; i < kTiles; ++i)
        {
            Tile* tile = static_cast<Tile*>(NewScriptingObjectAndConstruct(&Tile::StaticClass()));
            // The pattern is fixed, so every run parses the same text. Tile 100 gets kind 2, cell
            // (1, 2) and the tag "crate", and is not locked.
            tile->kind = i % 7;
            tile->cell = {i % 9, (i / 9) % 9};
            tile->tag = String::FromUtf8(i % 5 == 0 ? "crate" : "");
            tile->locked = i % 3 == 0;
            level->tiles->Data()[i] = Ref<Tile>(tile);
        }
        const core::string json = JsonUtilityToJson(level, false);
        // Copied into a std::string with its explicit length, so the text outlives the engine
        // string it came from.
        text.assign(json.c_str(), json.size());
    }
};

Fixture& GetFixture()
{
    // Built on the first call and not during static initialisation, so the engine starts only when
    // a benchmark here is actually run.
    static Fixture fixture;
    return fixture;
}

ScriptingObjectRef FromJson(const std::string& text)
{
    ScriptingExceptionPtr exception = nullptr;
    // The text is first put into a string labelled kMemTempAlloc, so making that string is part of
    // what both benchmarks measure.
    ScriptingObjectRef level = JsonUtilityFromJson(core::string(text.c_str(), text.size(), kMemTempAlloc), nullptr,
        &Level::StaticClass(), exception);
    benchmark::DoNotOptimize(level);
    return level;
}

void BM_FromJsonOfALevelVsRapidJsonParse(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    orvan::bench::RunAgainstBaseline(state, 1,
        [&fixture] { FromJson(fixture.text); },
        [&fixture] {
            // A new document for each call makes RapidJSON allocate its value pool afresh. Parse
            // leaves the source text unchanged, so the fixture's string can be used again.
            rapidjson::Document document;
            document.Parse(fixture.text.c_str());
            benchmark::DoNotOptimize(document.IsObject());
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.text.size()));
}
BENCHMARK(BM_FromJsonOfALevelVsRapidJsonParse);

// Blocks per cycle from the engine allocators: temporary ones and any other label.
void BM_ParseTransferOutputCycleAllocations(benchmark::State& state)
{
    // Fetched before the observer is installed, which keeps engine start-up and the building of
    // the Level out of the counts.
    Fixture& fixture = GetFixture();
    CountingObserver observer;
    SetAllocationObserver(&observer);
    for (auto _ : state)
    {
        ScriptingObjectRef level = FromJson(fixture.text);
        const core::string written = JsonUtilityToJson(level, true);
        benchmark::DoNotOptimize(written.size());
    }
    // The observer is a local variable, so it has to be uninstalled before this function returns,
    // or later allocations would call into a dead object.
    SetAllocationObserver(nullptr);
    const double cycles = static_cast<double>(state.iterations());
    state.counters["temporary_blocks"] = static_cast<double>(observer.temporary.load()) / cycles;
    state.counters["general_blocks"] = static_cast<double>(observer.general.load()) / cycles;
}
BENCHMARK(BM_ParseTransferOutputCycleAllocations);

}  // namespace
