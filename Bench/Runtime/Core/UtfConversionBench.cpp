// Converting 1 MiB of mixed text (ASCII with two- and three-byte characters) from UTF-8 to UTF-16
// against widening each byte into a unit; goal: at most 3x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Core/UtfConversion.h"

namespace
{
std::string MixedText(size_t bytes)
{
    const std::string pieces[] = {"plain words ", "caf\xC3\xA9 ", "\xE2\x82\xAC" "5 ", "na\xC3\xAFve "};
    std::string text;
    for (size_t i = 0; text.size() < bytes; ++i)
        text += pieces[i % 4];
    text.resize(bytes);
    return text;
}

void BM_Utf8ToUtf16MixedText(benchmark::State& state)
{
    const std::string text = MixedText(1 << 20);
    std::vector<uint16_t> units(text.size());
    orvan::bench::RunAgainstBaseline(
        state, 1,
        [&] {
            int32_t count = 0;
            Utf8ToUtf16(text.data(), static_cast<int32_t>(text.size()), units.data(), &count);
            benchmark::DoNotOptimize(count);
            benchmark::DoNotOptimize(units.data());
        },
        [&] {
            const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
            for (size_t i = 0; i < text.size(); ++i)
                units[i] = in[i];
            benchmark::DoNotOptimize(units.data());
        });
}
BENCHMARK(BM_Utf8ToUtf16MixedText);
}
