// A glyph request whose glyphs are all present costs a sort of the request's keys and a binary
// search per key: measured against the binary searches alone over the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Bench/Runtime/Core/RatioBenchmark.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Support/Objects/ObjectSystemStartup.h"
#include "Tests/Support/TextRendering/FakeGlyphTextures.h"

using namespace TextRendering;

namespace
{
void EnsureGlyphsOfPresentCharacters(benchmark::State& state)
{
    static bool started = [] {
        RunObjectSystemStartup();
        InitializeFontClass();
        return true;
    }();
    (void)started;
    orvan::test::FakeGlyphTextures textures;
    FontTextureServices* previous = SetFontTextureServices(&textures);

    std::ifstream in(ORVAN_BENCH_FONT_FILE, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Font* texture = CreateObject<Font>(kMemResource);
    textures.AddTexture(texture->GetInstanceID());
    Font* font = CreateObject<Font>(kMemResource);
    font->Reset();
    font->m_ConvertCase = kDynamicFontConvertCase;
    font->m_FontSize = 16;
    font->m_FontNames.emplace_back("Arial", kMemFont);
    font->m_FontData.assign(file.data(), file.data() + file.size());
    font->m_Texture = texture->GetInstanceID();
    font->AwakeAfterLoad(kDidLoadFromDisk);

    std::u16string text;
    for (int i = 0; i < 1000; ++i)
        text += static_cast<char16_t>(u'!' + i % 94);
    const uint16_t* characters = reinterpret_cast<const uint16_t*>(text.data());
    font->EnsureGlyphs(characters, 1000, 0, 0, nullptr, 0, 1.0f);

    std::vector<CharacterInfo> keys(font->GetGlyphSet().begin(), font->GetGlyphSet().end());
    std::vector<CharacterInfo> lookups;
    for (char16_t c : text)
    {
        CharacterInfo key;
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
    SetFontTextureServices(previous);
}
}

BENCHMARK(EnsureGlyphsOfPresentCharacters);
