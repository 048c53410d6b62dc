/*
 * Checks the rich text parser, which turns tags into records, and the stack that applies those
 * records as text formats. Parse widens ASCII to UTF-16 and returns the records as a plain vector;
 * most tests run a table of texts through it. An opening record and its closing partner come as a
 * pair, and text whose tags do not balance yields no records at all. Wrong values inside a valid
 * tag only fall back to defaults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/TextRendering/RichTextMarkup.h"

using namespace TextRendering;

namespace
{
// Only for ASCII: each char is widened by itself, so a multi-byte character would become several
// wrong units. The records are copied out of temporary memory before it is released.
std::vector<MarkupTag> Parse(const std::string& ascii)
{
    std::u16string text(ascii.begin(), ascii.end());
    dynamic_array<MarkupTag> tags(kMemTempAlloc);
    ParseMarkup(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), tags);
    return std::vector<MarkupTag>(tags.begin(), tags.end());
}

struct Span
{
    int32_t start, length;
    uint32_t flags;
};

TEST(RichTextMarkup, TagsBecomeRecordsOnlyWhenBalanced)
{
    struct Case
    {
        const char* text;
        std::vector<Span> records;
    };
    // Positions count characters from the start of the text. In the first case the tag fills 0 to
    // 2, x is at 3, and the closing tag starts at 4 with length 4. A closing record carries its
    // opening flags plus 0x8000, so 4 becomes 0x8004. Crossed tags cancel everything. A quad has
    // no closing tag, so it is followed by an empty closing record at 0 with length 0.
    const Case cases[] = {
        {"<b>x</b>", {{0, 3, 1}, {4, 4, 0x8001}}},
        {"<B>x</B>", {{0, 3, 1}, {4, 4, 0x8001}}},
        {"<COLOR=RED>x</COLOR>", {{0, 11, 4}, {12, 8, 0x8004}}},
        {"<b><i>x</b></i>", {}},
        {"a < b", {}},
        {"abc<", {}},
        {"<b=1>x</b>", {{0, 3, 1}, {6, 4, 0x8001}}},   // the tag ends at the '='
        {"</quad>", {}},                                // closes itself twice: never balanced
        {"<x>a", {}},                                   // attribute names as tags never validate
        {"<quad material=1 size=40 x=0.5 y=0 width=0.5 height=1>", {{0, 54, 56}, {0, 0, 0x8038}}},
    };
    for (const Case& c : cases)
    {
        std::vector<MarkupTag> tags = Parse(c.text);
        // Must stop the test on a mismatch, as the loop below indexes both lists.
        ASSERT_EQ(tags.size(), c.records.size()) << c.text;
        for (size_t k = 0; k < tags.size(); ++k)
        {
            EXPECT_EQ(tags[k].start, c.records[k].start) << c.text << " " << k;
            EXPECT_EQ(tags[k].length, c.records[k].length) << c.text << " " << k;
            EXPECT_EQ(tags[k].flags, c.records[k].flags) << c.text << " " << k;
        }
    }
}

TEST(RichTextMarkup, QuadAttributes)
{
    std::vector<MarkupTag> tags = Parse("<quad material=1 size=40 x=0.5 y=0 width=0.5 height=1>");
    // The second record is the closing one that a quad brings with it; the attributes are on the
    // first.
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].material, 1);
    EXPECT_EQ(tags[0].size, 40);
    // Exact comparison works because 0.5, 0 and 1 have exact float values.
    EXPECT_EQ(tags[0].quad.x, 0.5f);
    EXPECT_EQ(tags[0].quad.y, 0.0f);
    EXPECT_EQ(tags[0].quad.width, 0.5f);
    EXPECT_EQ(tags[0].quad.height, 1.0f);
}

TEST(RichTextMarkup, ValuesOfColourAndSize)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 color;
        int32_t size;
    };
    const ColorRGBA32 white(255, 255, 255, 255);
    // Short colours double each digit, so the 8 in #f008 becomes 0x88, which is 136. Five digits,
    // unknown names and empty quotes give white. Sizes that are no number or are negative give 0,
    // a leading blank is skipped, and large ones end at 500. White and 0 are also what a tag
    // carries for the value it does not set.
    const Case cases[] = {
        {"<color=#f00>a</color>", ColorRGBA32(255, 0, 0, 255), 0},
        {"<color=#f008>a</color>", ColorRGBA32(255, 0, 0, 136), 0},
        {"<color=#12345>a</color>", white, 0},
        {"<color=bogus>a</color>", white, 0},
        {"<color='#00ff00'>a</color>", ColorRGBA32(0, 255, 0, 255), 0},
        {"<color=''>a</color>", white, 0},
        {"<color=#11223344>a</color>", ColorRGBA32(0x11, 0x22, 0x33, 0x44), 0},
        {"<size=abc>a</size>", white, 0},
        {"<size= 20>a</size>", white, 20},
        {"<size=99999999999>a</size>", white, 500},   // saturates, then clamps
        {"<size=-7>a</size>", white, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<MarkupTag> tags = Parse(c.text);
        // A bad value does not make the tag invalid: both records are still there.
        ASSERT_EQ(tags.size(), 2u) << c.text;
        EXPECT_EQ(tags[0].color, c.color) << c.text;
        EXPECT_EQ(tags[0].size, c.size) << c.text;
    }
}

TEST(RichTextMarkup, ColourNames)
{
    struct Case
    {
        const char* name;
        uint32_t rgba;
    };
    // Packed with red in the top byte and alpha in the lowest: 0xADD8E6FF is red AD, green D8,
    // blue E6, opaque. Some names share a value, such as cyan and aqua. The upper-case entry shows
    // that case is ignored.
    const Case cases[] = {
        {"red", 0xFF0000FF}, {"cyan", 0x00FFFFFF}, {"blue", 0x0000FFFF}, {"darkblue", 0x0000A0FF}, {"lightblue", 0xADD8E6FF},
        {"purple", 0x800080FF}, {"yellow", 0xFFFF00FF}, {"lime", 0x00FF00FF}, {"fuchsia", 0xFF00FFFF}, {"white", 0xFFFFFFFF},
        {"silver", 0xC0C0C0FF}, {"grey", 0x808080FF}, {"black", 0x000000FF}, {"orange", 0xFFA500FF}, {"brown", 0xA52A2AFF},
        {"maroon", 0x800000FF}, {"green", 0x008000FF}, {"olive", 0x808000FF}, {"navy", 0x000080FF}, {"teal", 0x008080FF},
        {"aqua", 0x00FFFFFF}, {"magenta", 0xFF00FFFF}, {"TRANSPARENT", 0x00000000},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 color;
        ASSERT_TRUE(ParseColorString(c.name, color)) << c.name;
        EXPECT_EQ(color, ColorRGBA32(uint8_t(c.rgba >> 24), uint8_t(c.rgba >> 16), uint8_t(c.rgba >> 8), uint8_t(c.rgba))) << c.name;
    }
    ColorRGBA32 color;
    // Only the spelling "grey" is known. After the refusal the colour reads as opaque white.
    EXPECT_FALSE(ParseColorString("gray", color));
    EXPECT_EQ(color, ColorRGBA32(255, 255, 255, 255));
}

// Styles only add up; every record pushes and every closing one pops.
TEST(RichTextMarkup, FormatStackAppliesRecords)
{
    dynamic_array<TextFormatState> stack(kMemTempAlloc);
    // The base format, which must be there first because each push builds on the one on top.
    stack.push_back(TextFormatState{0, ColorRGBA32(1, 2, 3, 4), 16, 0});
    MarkupTag bold;
    bold.flags = kMarkupFlagBold;
    MarkupTag colour;
    colour.flags = kMarkupFlagColor;
    colour.color = ColorRGBA32(9, 9, 9, 9);
    MarkupTag close;
    close.flags = kMarkupFlagClosing | kMarkupFlagBold;
    PushOrPopFormat(stack, bold);
    PushOrPopFormat(stack, bold);
    PushOrPopFormat(stack, colour);
    EXPECT_EQ(stack.size(), 4u);
    // Bold twice is still style 1, since styles are combined as bits and not summed. The size
    // stays 16 because none of these tags sets one.
    EXPECT_EQ(stack.back().style, 1u);
    EXPECT_EQ(stack.back().color, ColorRGBA32(9, 9, 9, 9));
    EXPECT_EQ(stack.back().size, 16);
    // The closing record says bold, yet it takes off the colour pushed last: popping goes by
    // position, not by kind. That is sound only because the parser lets balanced tags through.
    PushOrPopFormat(stack, close);
    EXPECT_EQ(stack.back().color, ColorRGBA32(1, 2, 3, 4));
}
}
