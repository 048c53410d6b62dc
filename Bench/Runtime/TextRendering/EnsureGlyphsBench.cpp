// A glyph request whose glyphs are all present costs a sort of the request's keys and a binary
// search per key: measured against the binary searches alone over the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Bench/Runtime/TextRendering/BenchFontFile.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Support/Objects/ObjectSystemStartup.h"
#include "Tests/Support/TextRendering/FakeGlyphTextures.h"

using namespace TextRendering;

namespace
{
// Compares a repeated EnsureGlyphs call with lookups over a copy of the same glyph set. The first
// request is made before timing, so the timed ones find their glyphs already there.
void EnsureGlyphsOfPresentCharacters(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count; the
    // static makes startup run once per process.
    static bool started = [] {
        RunObjectSystemStartup();
        InitializeFontClass();
        return true;
    }();
    (void)started;
    orvan::test::FakeGlyphTextures textures;
    FontTextureServices* previous = SetFontTextureServices(&textures);

    Font* texture = nullptr;
    Font* font = MakeBenchDynamicFont(textures, texture);

    std::u16string text;
    // The characters cycle through '!' to '~' (33 + 93 = 126), so 1,000 characters hold only 94
    // distinct ones.
    for (int i = 0; i < 1000; ++i)
        text += static_cast<char16_t>(u'!' + i % 94);
    const uint16_t* characters = reinterpret_cast<const uint16_t*>(text.data());
    font->EnsureGlyphs(characters, 1000, 0, 0, nullptr, 0, 1.0f);

    // std::lower_bound needs these keys ordered by GlyphKeyLess; they keep the order in which the
    // glyph set iterates.
    std::vector<CharacterInfo> keys(font->GetGlyphSet().begin(), font->GetGlyphSet().end());
    std::vector<CharacterInfo> lookups;
    for (char16_t c : text)
    {
        CharacterInfo key;
        // Keys hold glyph indices, not character codes, and size 16 repeats the font size set by
        // MakeBenchDynamicFont.
        key.index = font->GlyphIndexOf(c);
        key.size = 16;
        lookups.push_back(key);
    }
    orvan::bench::RunAgainstBaseline(
        state, 1, [&] { benchmark::DoNotOptimize(font->EnsureGlyphs(characters, 1000, 0, 0, nullptr, 0, 1.0f)); },
        [&] {
            size_t found = 0;
            for (const CharacterInfo& key : lookups)
                found += std::lower_bound(keys.begin(), keys.end(), key, GlyphKeyLess()) != keys.end();
            benchmark::DoNotOptimize(found);
        });

    DeleteObject(font);
    DeleteObject(texture);
    // Both fonts are deleted while the fake services are still installed; textures is a local, so
    // the previous services must be back before it goes out of scope.
    SetFontTextureServices(previous);
}
}

BENCHMARK(EnsureGlyphsOfPresentCharacters);
