#pragma once
// A font whose glyphs are exact boxes, so layout numbers can be worked out by hand: at size s
// every letter is 10s/16 wide and advances as much, a space advances 5s/16; the font's own size is
// 16, ascent 12, descent -4 and line spacing 20. The glyphs live in the font's glyph table, so no
// rasteriser or texture is involved.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/TextRendering/Font.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"

namespace orvan::test
{
class BoxFontTest : public testing::Test
{
protected:
    void SetUp() override { EnsureObjectSystemStarted(); }

    // Dynamic fonts find glyphs at any size they hold; static fonts only at their own size.
    TextRendering::Font* MakeBoxFont(bool dynamic, std::initializer_list<int> sizes = {16})
    {
        TextRendering::Font* font = m_Fonts.Create();
        font->Reset();
        font->m_ConvertCase = dynamic ? TextRendering::kDynamicFontConvertCase : 0;
        font->m_FontSize = 16;
        font->m_Ascent = 12;
        font->m_Descent = -4;
        font->m_LineSpacing = 20;
        font->m_CharacterPadding = 1;
        for (int size : sizes)
        {
            float scale = float(size) / 16.0f;
            for (uint32_t c = 33; c < 127; ++c)
                AddBox(*font, c, size, 10 * scale, 10 * scale, 12 * scale);
            AddBox(*font, ' ', size, 0, 5 * scale, 0);
        }
        font->RebuildGlyphSet();
        return font;
    }

    static std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }
    static const uint16_t* Units(const std::u16string& text) { return reinterpret_cast<const uint16_t*>(text.data()); }

private:
    static void AddBox(TextRendering::Font& font, uint32_t c, int size, float width, float advance, float height)
    {
        TextRendering::CharacterInfo glyph;
        glyph.index = int32_t(c);
        glyph.size = size;
        glyph.vert = Rectf(0, height, width, -height);
        glyph.uv = Rectf(0.25f, 0.5f, 0.125f, 0.25f);
        glyph.advance = advance;
        font.m_CharacterRects.push_back(glyph);
    }

    CreatedObjects<TextRendering::Font> m_Fonts;
};
}
