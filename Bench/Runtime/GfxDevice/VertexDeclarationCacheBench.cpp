// A vertex-declaration hit in the lock-free double cache and in the single-threaded ordered map,
// against a plain hash-map lookup of the same 56-byte key (under a mutex, as a shared map would
// need) and a bare xxHash32 of the key. Compare per thread count: a hit should cost about the
// hash plus a short probe and must not slow down with more threads.
#include <benchmark/benchmark.h>

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <xxhash.h>

#include "Runtime/GfxDevice/VertexDeclarationCache.h"

namespace
{
class BenchDeclarationCache : public VertexDeclarationCache
{
public:
    using VertexDeclarationCache::VertexDeclarationCache;

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) override { return new VertexDeclaration(layout); }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override { delete declaration; }
};

constexpr int kLayoutCount = 64;

VertexChannelsInfo Layout(int seed)
{
    VertexChannelsInfo layout{};
    layout.channels[0] = {0, 0, 0, 3};
    layout.channels[1] = {static_cast<uint8_t>(seed % 4), static_cast<uint8_t>(seed), 1, 2};
    return layout;
}

struct KeyHash
{
    size_t operator()(const VertexChannelsInfo& key) const { return XXH32(&key, sizeof(key), 0x8F37154Bu); }
};
struct KeyEqual
{
    bool operator()(const VertexChannelsInfo& a, const VertexChannelsInfo& b) const { return std::memcmp(&a, &b, sizeof(a)) == 0; }
};

struct Fixture
{
    Fixture() : doubleCache(ThreadingDirectJobs), mapCache(ThreadingDirect)
    {
        for (int i = 0; i < kLayoutCount; ++i)
        {
            doubleCache.GetVertexDeclaration(Layout(i));
            mapCache.GetVertexDeclaration(Layout(i));
            plain.emplace(Layout(i), reinterpret_cast<VertexDeclaration*>(static_cast<uintptr_t>(i + 1)));
        }
    }
    ~Fixture()
    {
        doubleCache.DestroyAllDeclarations();
        mapCache.DestroyAllDeclarations();
    }
    BenchDeclarationCache doubleCache;
    BenchDeclarationCache mapCache;
    std::unordered_map<VertexChannelsInfo, VertexDeclaration*, KeyHash, KeyEqual> plain;
    std::mutex plainMutex;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_DoubleCacheHit(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const VertexChannelsInfo key = Layout(state.thread_index() % kLayoutCount);
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.doubleCache.GetVertexDeclaration(key));
}
BENCHMARK(BM_DoubleCacheHit)->Threads(1)->Threads(4);

void BM_LockedHashMapLookup(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const VertexChannelsInfo key = Layout(state.thread_index() % kLayoutCount);
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> lock(fixture.plainMutex);
        benchmark::DoNotOptimize(fixture.plain.find(key)->second);
    }
}
BENCHMARK(BM_LockedHashMapLookup)->Threads(1)->Threads(4);

void BM_MapModeHit(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    const VertexChannelsInfo key = Layout(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.mapCache.GetVertexDeclaration(key));
}
BENCHMARK(BM_MapModeHit);

void BM_BareXXH32Of56Bytes(benchmark::State& state)
{
    const VertexChannelsInfo key = Layout(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(XXH32(&key, sizeof(key), 0x8F37154Bu));
}
BENCHMARK(BM_BareXXH32Of56Bytes)->Threads(1)->Threads(4);
}
