// A layout pass over 1,000 characters whose glyphs are all in the glyph texture, measured against
// writing the pass's output (4 (n + 1) vertices and n + 1 position records) with memcpy; and a
// cache hit among 100 cached texts, measured against a find_if with the same key test (a miss,
// which lays the text out, is reported beside them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/TextRendering/BenchFontFile.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextLayoutPass.h"
#include "Tests/Support/Objects/ObjectSystemStartup.h"
#include "Tests/Support/TextRendering/FakeGlyphTextures.h"

using namespace TextRendering;

namespace
{
// The Liberation Sans font as a dynamic font over a fake glyph texture, for the whole run.
struct LayoutBenchFont
{
    LayoutBenchFont()
    {
        RunObjectSystemStartup();
        InitializeFontClass();
        SetFontTextureServices(&textures);
        Font* texture = nullptr;
        font = MakeBenchDynamicFont(textures, texture);
    }
    orvan::test::FakeGlyphTextures textures;
    Font* font = nullptr;
};

Font& BenchFont()
{
    static LayoutBenchFont instance;
    return *instance.font;
}

std::u16string BenchText(int count, int seed)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += (i % 7 == 6) ? u' ' : static_cast<char16_t>(u'a' + (i + seed) % 26);
    return text;
}

void LayoutPassOverWarmGlyphs(benchmark::State& state)
{
    Font& font = BenchFont();
    const std::u16string text = BenchText(1000, 0);
    const uint16_t* units = reinterpret_cast<const uint16_t*>(text.data());
    const int n = int(text.size());
    TextLayoutSettings settings;
    settings.snap = true;
    dynamic_array<GlyphVertex> vertices(kMemTempAlloc);
    TextLayoutPass pass;
    auto layOut = [&] {
        uint32_t errors = 0;
        pass.Init(units, n, font, settings, vertices, kMemTempAlloc);
        pass.Prepare(errors);
        benchmark::DoNotOptimize(pass.LayOutCharacters(errors));
    };
    layOut();   // the glyphs go into the texture once

    std::vector<GlyphVertex> sourceVertices(size_t(n + 1) * 4), copiedVertices(sourceVertices.size());
    std::vector<Vector2f> sourcePens(size_t(n + 1)), copiedPens(sourcePens.size());
    std::vector<float> sourceAdvances(size_t(n + 1)), copiedAdvances(sourceAdvances.size());
    orvan::bench::RunAgainstBaseline(state, 1, layOut, [&] {
        std::memcpy(copiedVertices.data(), sourceVertices.data(), sourceVertices.size() * sizeof(GlyphVertex));
        std::memcpy(copiedPens.data(), sourcePens.data(), sourcePens.size() * sizeof(Vector2f));
        std::memcpy(copiedAdvances.data(), sourceAdvances.data(), sourceAdvances.size() * sizeof(float));
        benchmark::DoNotOptimize(copiedVertices.data());
        benchmark::ClobberMemory();
    });
}

// The key test of a cached text, written out over plain records.
struct CachedKey
{
    int32_t font;
    std::u16string text;
    ColorRGBA32 color;
};

void CacheHitAmongHundredTexts(benchmark::State& state)
{
    Font& font = BenchFont();
    ClearTextGeneratorCache();
    std::vector<std::u16string> texts;
    for (int i = 0; i < 100; ++i)
        texts.push_back(BenchText(20, i));
    auto request = [&](const std::u16string& text) {
        TextGeneratorRequest r;
        r.text = reinterpret_cast<const uint16_t*>(text.data());
        r.length = int(text.size());
        return GetCachedTextGenerator(r, &font);
    };
    std::vector<CachedKey> keys;
    for (const std::u16string& text : texts)
    {
        request(text);
        keys.push_back(CachedKey{font.GetInstanceID(), text, ColorRGBA32(255, 255, 255, 255)});
    }
    const std::u16string& last = texts.back();
    orvan::bench::RunAgainstBaseline(state, 1, [&] { benchmark::DoNotOptimize(request(last)); }, [&] {
        auto found = std::find_if(keys.begin(), keys.end(), [&](const CachedKey& key) {
            return key.font == font.GetInstanceID() && key.text.size() == last.size() &&
                   std::memcmp(key.text.data(), last.data(), last.size() * 2) == 0 && key.color == ColorRGBA32(255, 255, 255, 255);
        });
        benchmark::DoNotOptimize(found);
    });
    ClearTextGeneratorCache();
}

void CacheMissLaysTheTextOut(benchmark::State& state)
{
    Font& font = BenchFont();
    const std::u16string text = BenchText(20, 3);
    TextGeneratorRequest r;
    r.text = reinterpret_cast<const uint16_t*>(text.data());
    r.length = int(text.size());
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(GetCachedTextGenerator(r, &font));
        ClearTextGeneratorCache();
    }
}
}

BENCHMARK(LayoutPassOverWarmGlyphs);
BENCHMARK(CacheHitAmongHundredTexts);
BENCHMARK(CacheMissLaysTheTextOut);
