/*
 * Checks positions, lines and error flags of text layout with a font of plain boxes: at size 16 a
 * letter is 10 wide, a space 5, the ascent 12, the descent 4 and the line distance 20. One group
 * of tests drives a TextLayoutPass directly, with y growing downwards from the top of the first
 * line. The other goes through PopulateTextGenerator, where y grows upwards and the origin is the
 * rectangle's pivot. The index arithmetic relies on one pen and four vertices per UTF-16 code
 * unit, plus one more set for the end of the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/TextRendering/PopulateTextGenerator.h"
#include "Runtime/TextRendering/TextLayoutPass.h"
#include "Tests/Runtime/TextRendering/BoxFontFixture.h"
#include "Tests/Support/AllocationCounter.h"
#include "Tests/Support/LogCapture.h"

using namespace TextRendering;

namespace
{
// Copies of what a pass produced, needed because the pass and its temporary arrays end with Run.
struct PassResult
{
    std::vector<GlyphVertex> vertices;
    // The end of the text comes last, so there is one more pen than there are code units. Its y is
    // the top of the line, not the base line.
    std::vector<Vector2f> pens;
    std::vector<UILineInfo> lines;
    bool fits = false;
    uint32_t errors = 0;
};

// Run does not group vertices by material, so character i starts at vertex 4 * i. Corner 1 lies to
// the right of corner 0, and corner 3 below it.
class TextLayoutTest : public orvan::test::BoxFontTest
{
protected:
    // Uses the box font when font is null. Init has to come first, as it hands the pass its text,
    // settings and output array; Prepare and LayOutCharacters then follow in that order and report
    // into the same error flags.
    PassResult Run(const std::string& ascii, const TextLayoutSettings& settings, Font* font = nullptr)
    {
        std::u16string text = U16(ascii);
        dynamic_array<GlyphVertex> vertices(kMemTempAlloc);
        TextLayoutPass pass;
        pass.Init(Units(text), int(text.size()), font != nullptr ? *font : *boxFont, settings, vertices, kMemTempAlloc);
        PassResult result;
        pass.Prepare(result.errors);
        result.fits = pass.LayOutCharacters(result.errors);
        // The vertices come from the array given to Init, the pens and lines from the pass itself.
        // They are copied before those locals go out of scope.
        result.vertices.assign(vertices.begin(), vertices.end());
        result.pens.assign(pass.GetPenPositions().begin(), pass.GetPenPositions().end());
        result.lines.assign(pass.GetLines().begin(), pass.GetLines().end());
        return result;
    }

    void SetUp() override
    {
        BoxFontTest::SetUp();
        // The tests of this class lay text out at these sizes: 16 unless told otherwise, 20 for
        // quads and 32 for kerning.
        boxFont = MakeBoxFont(true, {16, 20, 32});
    }

    Font* boxFont = nullptr;
};

TEST_F(TextLayoutTest, EmptyTextIsOneLineEndOnTheFirstBaseLine)
{
    PassResult r = Run("", TextLayoutSettings{});
    ASSERT_EQ(r.pens.size(), 1u);
    ASSERT_EQ(r.vertices.size(), 4u);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.pens[0], Vector2f(0, 0));
    // The end of the text has no glyph, so its four vertices share one point, one ascent (12)
    // below the top of the line.
    for (const GlyphVertex& v : r.vertices)
        EXPECT_EQ(v.position, Vector3f(0, 12, 0));
    EXPECT_EQ(r.lines[0].top, 0.0f);
    EXPECT_TRUE(r.fits);
}

// The pair (a, b) of -2 at font size 16 is -4 at size 32, also across a space; the cursor is
// recorded before kerning.
TEST_F(TextLayoutTest, KerningScalesWithTheSizeAndSpansWhitespace)
{
    boxFont->m_KerningValues.push_back(KerningEntry{KerningPair{'a', 'b'}, -2});
    TextLayoutSettings settings;
    settings.startSize = 32;
    struct Case
    {
        const char* text;
        // Index of the letter b in the text; it also selects its pen and, times 4, its quad.
        int b;
        float withoutKerning;
    };
    // Unkerned, b starts after a letter of 20, or after a letter and a space (20 + 10 = 30). Its
    // quad is expected 4 further left, at 16 and 26, while the pen stays at 20 and 30.
    for (const Case& c : {Case{"ab", 1, 20}, Case{"a b", 2, 30}})
    {
        PassResult r = Run(c.text, settings);
        EXPECT_EQ(r.vertices[size_t(c.b) * 4].position.x, c.withoutKerning - 4) << c.text;
        EXPECT_EQ(r.pens[size_t(c.b)].x, c.withoutKerning) << c.text;
    }
}

// A tab stop every 8 spaces (8 x 5 = 40 units): from 0 to 40, from exactly 40 to 80; without tab
// width a tab does not move the pen.
TEST_F(TextLayoutTest, TabsAdvanceToTheNextStop)
{
    struct Case
    {
        const char* text;
        int tabSize;
        float next;
    };
    for (const Case& c : {Case{"\tx", 8, 40}, Case{"aaaa\tx", 8, 80}, Case{"\tx", 0, 0}})
    {
        TextLayoutSettings settings;
        settings.tabSizeInSpaces = c.tabSize;
        PassResult r = Run(c.text, settings);
        // The last pen belongs to the end of the text, so the one before it is where x starts.
        EXPECT_EQ(r.pens[r.pens.size() - 2].x, c.next) << c.text << " " << c.tabSize;
    }
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineBreaksAtTheOverflowingCharacterAndDoesNotFit)
{
    TextLayoutSettings settings;
    // Three letters take 30 of the 35 units. The fourth would end at 40, so it opens the second
    // line at index 3.
    settings.maxWidth = 35;
    PassResult r = Run("aaaaa", settings);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[1].firstCharIndex, 3);
    EXPECT_EQ(r.pens[3].x, 0.0f);
    EXPECT_GT(r.pens[3].y, r.pens[2].y);
    // A break inside a word counts as not fitting, although both lines are laid out in full.
    EXPECT_FALSE(r.fits);

    // Between words the line breaks at the space and everything fits.
    PassResult words = Run("aa aa", settings);
    // The first word and the space take 25 and the second word would end at 45, so it moves down
    // whole. The space, index 2, stays on the first line.
    ASSERT_EQ(words.lines.size(), 2u);
    EXPECT_EQ(words.lines[1].firstCharIndex, 3);
    EXPECT_TRUE(words.fits);
}

TEST_F(TextLayoutTest, LinesBelowTheRectangleAreCutUnlessKept)
{
    TextLayoutSettings settings;
    settings.maxHeight = 10; // lower than the first line (ascent 12, descent 4)
    // Since even the first line is too tall, there is no output at all, not even the position for
    // the end of the text.
    PassResult cut = Run("ab\ncd", settings);
    EXPECT_TRUE(cut.vertices.empty());
    EXPECT_TRUE(cut.pens.empty());
    EXPECT_TRUE(cut.lines.empty());
    EXPECT_FALSE(cut.fits);

    // Keeping the lines changes only the output; the result still says that the text does not fit.
    // Five code units, the line feed among them, and the end give 6 x 4 = 24 vertices.
    settings.keepLinesBelow = true;
    PassResult kept = Run("ab\ncd", settings);
    EXPECT_EQ(kept.lines.size(), 2u);
    EXPECT_EQ(kept.vertices.size(), 24u);
    EXPECT_FALSE(kept.fits);
}

TEST_F(TextLayoutTest, LineSpacingMultipliesTheBaseLineDistance)
{
    TextLayoutSettings settings;
    settings.lineSpacing = 2;
    PassResult r = Run("a\na", settings);
    ASSERT_EQ(r.lines.size(), 2u);
    // The distance is 20 x 2. The factor leaves the line's own values alone: the height stays 20
    // and the leading 20 - (12 + 4) = 4.
    EXPECT_EQ(r.lines[1].top - r.lines[0].top, 40.0f);
    EXPECT_EQ(r.lines[0].height, 20);
    EXPECT_EQ(r.lines[0].leading, 4.0f);
}

// A wrapped line aligns on its last word, not its trailing spaces; a line ended by a line feed
// includes the advance of the character before it, even a space.
TEST_F(TextLayoutTest, RightAlignmentIgnoresTrailingSpacesOfWrappedLinesOnly)
{
    TextLayoutSettings settings;
    settings.alignment = kLineAlignmentRight;
    settings.maxWidth = 40;
    // The text wraps because bb would end at 45, beyond 40. Right-aligned lines end at x = 0, so
    // the right edges of the second a and the second b are expected there.
    PassResult wrapped = Run("aa bb", settings);
    EXPECT_EQ(wrapped.vertices[1 * 4 + 1].position.x, 0.0f);
    EXPECT_EQ(wrapped.vertices[4 * 4 + 1].position.x, 0.0f);

    // With a width of 0 nothing wraps, so only the line feed ends the line. The space, character
    // 2, now ends at 0 and pushes the right edge of the second a to -5.
    settings.maxWidth = 0;
    PassResult ended = Run("aa \nb", settings);
    EXPECT_EQ(ended.vertices[2 * 4 + 1].position.x, 0.0f);
    EXPECT_EQ(ended.vertices[1 * 4 + 1].position.x, -5.0f);
}

TEST_F(TextLayoutTest, MaterialIndicesOfEightOrMoreWarnAndUseMaterialZero)
{
    orvan::test::LogCapture log;
    TextLayoutSettings settings;
    settings.richText = true;
    std::u16string text = U16("<material=9>x</material>");
    dynamic_array<GlyphVertex> vertices(kMemTempAlloc);
    // The pass is driven by hand here because Run does not include the grouping step, which has to
    // follow the layout.
    TextLayoutPass pass;
    pass.Init(Units(text), int(text.size()), *boxFont, settings, vertices, kMemTempAlloc);
    uint32_t errors = 0;
    pass.Prepare(errors);
    pass.LayOutCharacters(errors);
    pass.GroupVerticesByMaterial();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Only 8 materials are allowed per TextMesh."});
    ASSERT_EQ(pass.GetMaterialCount(), 1);
    EXPECT_EQ(pass.GetMaterialCharacterCounts()[0], 1);
    // Only the quad of x is left after grouping; the tags and the end of the text contribute no
    // vertices.
    EXPECT_EQ(vertices.size(), 4u);
}

// A quad is as high as the size and as wide as size x width / height, sitting on the base line.
// Without a height (or with unreadable attributes) it takes no room.
TEST_F(TextLayoutTest, QuadsTakeTheirSizeAndAspect)
{
    TextLayoutSettings settings;
    settings.richText = true;
    struct Case
    {
        const char* text;
        float width;
    };
    // The first quad is 20 x 0.5 / 0.25 = 40 wide. A height of 0 gives the width 0 instead of a
    // division by zero, and nan and inf give 20, the same as a ratio of 1.
    for (const Case& c : {Case{"<quad size=20 width=0.5 height=0.25>", 40}, Case{"<quad size=20 width=1 height=0>", 0},
             Case{"<quad size=20 width=nan height=inf>", 20}})
    {
        PassResult r = Run(c.text, settings);
        const GlyphVertex* q = r.vertices.data();
        EXPECT_EQ(q[1].position.x - q[0].position.x, c.width) << c.text;
        EXPECT_EQ(q[3].position.y - q[0].position.y, 20.0f) << c.text;
        // The line's base line: its top plus the ascent at the quad's size (12 x 20 / 16).
        EXPECT_EQ(q[3].position.y, r.lines[0].top + 15) << c.text;
        // The quad belongs to the first code unit of its tag, so the pen of code unit 1 is already
        // past it.
        EXPECT_EQ(r.pens[1].x, c.width) << c.text;
    }
}

// Every per-pass array is sized once, whatever the text's length.
TEST_F(TextLayoutTest, AllocationsPerPassDoNotGrowWithTheText)
{
    TextLayoutSettings settings;
    // The 10 characters stay on one line while the 1000 wrap many times, so an array that grew
    // with the number of lines would show up too.
    settings.maxWidth = 200;
    auto allocationsFor = [&](int length) {
        std::string text;
        for (int i = 0; i < length; ++i)
            text += (i % 6 == 5) ? ' ' : char('a' + i % 26);
        // Counting starts after the string is built, so its growth is not part of the result.
        orvan::test::AllocationCounter counter;
        Run(text, settings);
        return counter.Allocations(kMemTempAlloc) + counter.Allocations(kMemDynamicArray);
    };
    const int shortText = allocationsFor(10);
    EXPECT_GT(shortText, 0);   // the arrays are counted at all
    EXPECT_EQ(shortText, allocationsFor(1000));
}

class PopulateTest : public orvan::test::BoxFontTest
{
protected:
    bool Populate(const std::string& ascii, const TextGenerationSettings& settings)
    {
        std::u16string text = U16(ascii);
        return PopulateTextGenerator(results, Units(text), int(text.size()), settings, errors);
    }

    // Shared by the calls within one test, so a later call either replaces or keeps what an
    // earlier one left here.
    TextGeneratorResults results;
    // Set anew by a call, not added to: the static font test expects 2 right after a call that
    // gave 3.
    uint32_t errors = 0;
};

TEST_F(PopulateTest, EveryCodeUnitAndTheEndHaveOnePositionAndFourVertices)
{
    TextGenerationSettings settings;
    settings.font = MakeBoxFont(true);
    settings.extents = Vector2f(100, 50);
    // This pivot puts the origin at the rectangle's top left corner. With y upwards, the first
    // base line is therefore at -12.
    settings.pivot = Vector2f(0, 1);
    ASSERT_TRUE(Populate("", settings));
    EXPECT_EQ(results.characters.size(), 1u);
    EXPECT_EQ(results.vertices.size(), 4u);
    EXPECT_EQ(results.lines.size(), 1u);
    EXPECT_EQ(results.characters[0].cursorPosition, Vector2f(0, 0));
    EXPECT_EQ(results.vertices[0].position, Vector3f(0, -12, 0));
    EXPECT_EQ(results.lines[0].top, 0.0f);
    EXPECT_EQ(results.extentWidth, 100.0001f);
    EXPECT_EQ(results.extentHeight, 50.0001f);

    ASSERT_TRUE(Populate("abc", settings));
    ASSERT_EQ(results.characters.size(), 4u);
    ASSERT_EQ(results.vertices.size(), 16u);
    // Vertices 12 to 15 belong to the end of the text and have no extent.
    for (int k = 13; k < 16; ++k)
        EXPECT_EQ(results.vertices[size_t(k)].position, results.vertices[12].position);
    EXPECT_EQ(results.vertices[0].normal, Vector3f(0, 0, -1));
    EXPECT_EQ(results.vertices[0].tangent, Vector4f(1, 0, 0, -1));
}

TEST_F(PopulateTest, WithoutAFontNothingChangesButTheValidFlag)
{
    TextGenerationSettings settings;
    settings.font = MakeBoxFont(true);
    settings.extents = Vector2f(100, 50);
    ASSERT_TRUE(Populate("ab", settings));
    settings.font = nullptr;
    EXPECT_FALSE(Populate("xyz", settings));
    EXPECT_EQ(errors, uint32_t(kTextLayoutFontMissing));
    EXPECT_FALSE(results.valid);
    // These are still a, b and the end from the first call; xyz would have given 4.
    EXPECT_EQ(results.characters.size(), 3u);
}

TEST_F(PopulateTest, StaticFontsReportSizeAndStyleOverrides)
{
    TextGenerationSettings settings;
    settings.font = MakeBoxFont(false);
    settings.extents = Vector2f(100, 50);
    struct Case
    {
        int size;
        uint32_t expected;
        float width;
    };
    // The style is overridden in both cases and the size only in the first, so 2 reports the style
    // and 1 the size. At size 20 the static font yields an empty quad; size 0 means the font's own
    // size, with the usual width of 10. Populate returns true despite the flags.
    for (const Case& c : {Case{20, 3, 0}, Case{0, 2, 10}})
    {
        settings.fontSize = c.size;
        settings.fontStyle = 1;
        ASSERT_TRUE(Populate("A", settings));
        EXPECT_EQ(errors, c.expected) << c.size;
        EXPECT_EQ(results.vertices[1].position.x - results.vertices[0].position.x, c.width) << c.size;
    }
}

TEST_F(PopulateTest, ReportedWidthIsTheScaledExtentPlusSlack)
{
    TextGenerationSettings settings;
    settings.font = MakeBoxFont(true, {16, 32});
    settings.extents = Vector2f(100, 10);
    settings.unitScale = 2;
    ASSERT_TRUE(Populate("a", settings));
    EXPECT_EQ(results.extentWidth, 200.0001f);

    // When measuring without a width limit, the text's own width is reported, and no slack is
    // added.
    settings.measureUnbounded = true;
    settings.widthMode = kWidthModeUnbounded;
    ASSERT_TRUE(Populate("aa", settings));
    EXPECT_EQ(results.extentWidth, 40.0f); // two letters at size 32 (the font's 16 x 2)
}

// Font sizes of the layout passes in the order they ran. It is a global because the observer
// lambda captures nothing.
std::vector<int32_t> gPassSizes;

// The box font's line is as tall as its size (ascent 3/4, descent 1/4), so a rectangle 23.5 high
// fits sizes up to 23.
TEST_F(PopulateTest, BestFitSearchesWholeSizes)
{
    TextGenerationSettings settings;
    settings.font = MakeBoxFont(true);
    settings.extents = Vector2f(1000, 23.5f);
    settings.widthMode = kWidthModeUnbounded;
    settings.bestFit = true;
    SetTextPassObserver([](int32_t size) { gPassSizes.push_back(size); });
    struct Case
    {
        int size, low, high;
        int heightMode;
        std::vector<int32_t> passes;
    };
    const Case cases[] = {
        {40, 10, 40, kHeightModeCut, {40, 25, 17, 21, 23, 24, 23}},
        {40, 10, 20, kHeightModeUnbounded, {40}},  // nothing bounds the text: no search
        {12, 30, 20, kHeightModeCut, {30}},        // maximum below minimum: both are the minimum
    };
    // In the first case 40 and 25 are too tall, 17, 21 and 23 fit and 24 does not. The search ends
    // on a size that failed, so 23 is laid out once more to make the last pass the result. In the
    // third case 30 is used although it is taller than 23.5, as there is no smaller size to try.
    for (const Case& c : cases)
    {
        gPassSizes.clear();
        settings.fontSize = c.size;
        settings.bestFitMinSize = c.low;
        settings.bestFitMaxSize = c.high;
        settings.heightMode = c.heightMode;
        ASSERT_TRUE(Populate("a", settings));
        EXPECT_EQ(gPassSizes, c.passes) << c.size;
        EXPECT_EQ(results.usedFontSize, c.passes.back()) << c.size;
    }
    // Ends the recording, so passes of later tests do not reach the list.
    SetTextPassObserver(nullptr);
}

TEST_F(PopulateTest, MiddleCenterCentresTheBlockOnThePivot)
{
    TextGenerationSettings settings;
    settings.font = MakeBoxFont(true);
    settings.extents = Vector2f(100, 50);
    settings.pivot = Vector2f(0.5f, 0.5f);
    settings.anchor = kTextAnchorMiddleCenter;
    ASSERT_TRUE(Populate("ab", settings));
    // The two letters are 20 wide, so they run from -10 to 10 around the pivot at the rectangle's
    // centre.
    EXPECT_EQ(results.vertices[0].position.x, -10.0f);
    EXPECT_EQ(results.vertices[4 + 1].position.x, 10.0f);
    // The block runs from the line's top (+8) to its bottom (-8).
    EXPECT_EQ(results.lines[0].top, 8.0f);
}
}
