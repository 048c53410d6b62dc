#pragma once
// The benchmarks' dynamic font: Liberation Sans at size 16 over a glyph texture of the given fake
// textures (its texture object is returned through texture, for the caller to destroy).
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Support/TextRendering/FakeGlyphTextures.h"

inline TextRendering::Font* MakeBenchDynamicFont(orvan::test::FakeGlyphTextures& textures, TextRendering::Font*& texture)
{
    std::ifstream in(ORVAN_BENCH_FONT_FILE, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    texture = CreateObject<TextRendering::Font>(kMemResource);
    textures.AddTexture(texture->GetInstanceID());
    TextRendering::Font* font = CreateObject<TextRendering::Font>(kMemResource);
    font->Reset();
    font->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    font->m_FontSize = 16;
    font->m_FontNames.emplace_back("Arial", kMemFont);
    font->m_FontData.assign(file.data(), file.data() + file.size());
    font->m_Texture = texture->GetInstanceID();
    font->AwakeAfterLoad(kDidLoadFromDisk);
    return font;
}
