// Handles for names already registered, as every material and pass asks for them: one tree
// lookup under the registry's shared lock, against the same lookup in a plain map with no lock.
// The threaded rows show that readers do not hold each other up. A warm lookup must not allocate.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct NameSet
{
    std::vector<std::string> names;
    std::map<const char*, int32_t, CStringLess> plain;

    NameSet()
    {
        for (int i = 0; i < 200; ++i)
            names.push_back("_Property" + std::to_string(i));
        Register();
        for (const std::string& name : names)
        {
            FastPropertyName handle;
            InitFastPropertyName(handle, name.c_str());
            plain.emplace(name.c_str(), handle.index);
        }
    }

    // Other benchmarks of the program start the registry afresh; every name is registered again
    // before a run takes it for warm.
    void Register() const
    {
        InitializeFastPropertyNames();
        for (const std::string& name : names)
        {
            FastPropertyName handle;
            InitFastPropertyName(handle, name.c_str());
        }
    }
};

const NameSet& Names()
{
    static const NameSet set;
    return set;
}

void BM_InitFastPropertyNameWarm(benchmark::State& state)
{
    const NameSet& set = Names();
    if (state.thread_index() == 0)
    {
        set.Register();
        orvan::bench::ThreadAllocationCounter counter;
        SetAllocationObserver(&counter);
        for (const std::string& name : set.names)
        {
            FastPropertyName handle;
            InitFastPropertyName(handle, name.c_str());
        }
        SetAllocationObserver(nullptr);
        if (counter.count.load() != 0)
            state.SkipWithError("a lookup of a registered name allocated");
    }
    size_t next = static_cast<size_t>(state.thread_index()) * 7;
    size_t nextBaseline = next;
    int32_t sink = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1000,
        [&] {
            FastPropertyName handle;
            InitFastPropertyName(handle, set.names[next++ % set.names.size()].c_str());
            sink += handle.index;
        },
        [&] { sink += set.plain.find(set.names[nextBaseline++ % set.names.size()].c_str())->second; });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_InitFastPropertyNameWarm)->Threads(1)->Threads(4)->UseRealTime();
}
