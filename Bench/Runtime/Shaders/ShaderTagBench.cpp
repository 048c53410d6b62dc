// Tags and keywords already registered, as shader and material loading ask for them: one
// case-insensitive tree search under the registry's shared lock, against the same search in a
// strcasecmp-ordered std::map with no lock. A known tag must not allocate. The keyword lookup is
// measured the same way against a byte-ordered std::map.
#include <benchmark/benchmark.h>

#include <strings.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/Core/ThreadAllocationCounter.h"
#include "Runtime/Memory/AllocationObserver.h"
#include "Runtime/Shaders/KestrandModule.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
struct CaseInsensitiveLess
{
    bool operator()(const char* a, const char* b) const { return strcasecmp(a, b) < 0; }
};
struct ByteLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct Registered
{
    std::vector<std::string> tags;
    std::vector<std::string> keywords;
    std::map<const char*, int32_t, CaseInsensitiveLess> plainTags;
    std::map<const char*, uint32_t, ByteLess> plainKeywords;

    Registered()
    {
        InitializeKestrandModule();
        // The fixed tags in other spellings, and as many again of a project's own.
        for (const char* tag : {"LightMode", "Queue", "RenderType", "ForwardBase", "ShadowCaster", "IgnoreProjector"})
            tags.push_back(tag);
        for (int i = 0; i < 30; ++i)
            tags.push_back("ProjectTag" + std::to_string(i));
        for (const std::string& tag : tags)
            plainTags.emplace(tag.c_str(), GetShaderTagID(tag.c_str()));
        for (int i = 0; i < 60; ++i)
            keywords.push_back("_PROJECT_KEYWORD_" + std::to_string(i));
        keywords.push_back("SHADOWS_SCREEN");
        for (const std::string& keyword : keywords)
            plainKeywords.emplace(keyword.c_str(), GetShaderKeywordIndex(keyword.c_str()));
    }
};

const Registered& TagsAndKeywords()
{
    static const Registered registered;
    return registered;
}

void BM_GetShaderTagIDKnown(benchmark::State& state)
{
    const Registered& names = TagsAndKeywords();
    orvan::bench::ThreadAllocationCounter counter;
    SetAllocationObserver(&counter);
    for (const std::string& tag : names.tags)
        GetShaderTagID(tag.c_str());
    SetAllocationObserver(nullptr);
    if (counter.count.load() != 0)
        state.SkipWithError("a known tag allocated");
    size_t next = 0;
    size_t nextBaseline = 0;
    int64_t sink = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1000, [&] { sink += GetShaderTagID(names.tags[next++ % names.tags.size()].c_str()); },
        [&] { sink += names.plainTags.find(names.tags[nextBaseline++ % names.tags.size()].c_str())->second; });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_GetShaderTagIDKnown);

void BM_GetShaderKeywordIndexKnown(benchmark::State& state)
{
    const Registered& names = TagsAndKeywords();
    size_t next = 0;
    size_t nextBaseline = 0;
    int64_t sink = 0;
    orvan::bench::RunAgainstBaseline(
        state, 1000, [&] { sink += GetShaderKeywordIndex(names.keywords[next++ % names.keywords.size()].c_str()); },
        [&] { sink += names.plainKeywords.find(names.keywords[nextBaseline++ % names.keywords.size()].c_str())->second; });
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_GetShaderKeywordIndexKnown);
}
