/*
 * Checks the cache of text generators and the caret and drawing calls of the generators it hands
 * out. Requests go through the fixture's Request helper, which pairs them with a box font, so
 * positions are multiples of 10. The fixture replaces the global game clock with one whose frame
 * count the tests set, since the age of an unused generator is counted in frames. TearDown empties
 * the cache and puts the earlier clock back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceGlobals.h"
#include "Runtime/Objects/GameClock.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Tests/Runtime/TextRendering/BoxFontFixture.h"
#include "Tests/Support/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Support/LogCapture.h"

using namespace TextRendering;

namespace
{
// Time stands still at zero; only the frame count moves, and only when a test assigns it.
class FrameClock final : public GameClock
{
public:
    double GetFixedTime() const override { return 0; }
    double GetFrameTime() const override { return 0; }
    double GetCurrentTime() const override { return 0; }
    int32_t GetFrameCount() const override { return frame; }
    double GetTimeSinceSceneLoad() const override { return 0; }
    float GetDeltaTime() const override { return 0; }
    float GetSmoothDeltaTime() const override { return 0; }
    int32_t frame = 0;
};

class CachedTextGeneratorTest : public orvan::test::BoxFontTest
{
protected:
    void SetUp() override
    {
        BoxFontTest::SetUp();
        previousClock = GetGameClock();
        SetGameClock(&clock);
        font = MakeBoxFont(true);
    }
    void TearDown() override
    {
        // The cache goes first, while the font and the test clock still exist. The earlier clock
        // must return before the fixture dies, or the global pointer would lead to a destroyed
        // member.
        ClearTextGeneratorCache();
        SetGameClock(previousClock);
    }

    // The request is taken by value, so the text fields are filled in on a copy. They point into
    // the caller's string, which for a literal argument is a temporary that lives only until the
    // calling expression ends. A null font means the fixture's own.
    CachedTextGenerator* Request(const std::u16string& text, TextGeneratorRequest request = {}, Font* with = nullptr)
    {
        request.text = Units(text);
        request.length = int(text.size());
        return GetCachedTextGenerator(request, with != nullptr ? with : font);
    }

    FrameClock clock;
    GameClock* previousClock = nullptr;
    Font* font = nullptr;
};

TEST_F(CachedTextGeneratorTest, EqualRequestsShareAGeneratorUntilItGoesUnusedForItsFramesToKeep)
{
    clock.frame = 10;
    CachedTextGenerator* first = Request(u"Score 0");
    EXPECT_EQ(Request(u"Score 0"), first);
    TextGeneratorRequest red;
    red.color = ColorRGBA32(255, 0, 0, 255);
    CachedTextGenerator* other = Request(u"Score 0", red);
    EXPECT_NE(other, first);
    EXPECT_EQ(GetCachedTextGeneratorCount(), 2u);

    // Both generators were last used in frame 10, so they are 5 frames old here and both stay.
    clock.frame = 15;
    PurgeUnusedTextGenerators();
    EXPECT_EQ(GetCachedTextGeneratorCount(), 2u);
    // Asking again renews the red generator. In frame 16 it is 1 frame old and survives, while the
    // other is 6 frames old and goes.
    Request(u"Score 0", red);
    clock.frame = 16;
    PurgeUnusedTextGenerators();
    ASSERT_EQ(GetCachedTextGeneratorCount(), 1u);
    EXPECT_EQ(Request(u"Score 0", red), other);
}

TEST_F(CachedTextGeneratorTest, AnyAnchorFindsAGeneratorOfEveryAnchor)
{
    TextGeneratorRequest centred;
    centred.anchor = kTextAnchorMiddleCenter;
    centred.alignment = kLineAlignmentFromAnchor;
    CachedTextGenerator* made = Request(u"ab", centred);
    TextGeneratorRequest any;
    any.anchor = kTextAnchorAny;
    // Right alignment differs from the stored centre on purpose: with kTextAnchorAny the lookup
    // still has to return the existing generator.
    any.alignment = kLineAlignmentRight;
    EXPECT_EQ(Request(u"ab", any), made);
    // Alignment 3 took the anchor's column (centre): asking for it explicitly finds it too.
    centred.alignment = kLineAlignmentCenter;
    EXPECT_EQ(Request(u"ab", centred), made);
}

TEST_F(CachedTextGeneratorTest, StaticFontOverridesAreDroppedWithAWarning)
{
    Font* fixed = MakeBoxFont(false);
    orvan::test::LogCapture log;
    TextGeneratorRequest sized;
    sized.fontSize = 30;
    sized.style = 1;
    CachedTextGenerator* generator = Request(u"a", sized, fixed);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Font size and style overrides are only supported for dynamic fonts."});
    // Laid out at the font's own size: the letter is 10 units wide.
    EXPECT_EQ(generator->GetVertices()[1].position.x - generator->GetVertices()[0].position.x, 10.0f);
    // A request without overrides finds the same generator, so the dropped size and style must not
    // remain in the key it was stored under.
    EXPECT_EQ(Request(u"a", TextGeneratorRequest{}, fixed), generator);
}

TEST_F(CachedTextGeneratorTest, CursorPositionsClampTheIndex)
{
    CachedTextGenerator* generator = Request(u"abc");
    const Rectf rect(0, 0, 100, 100);
    struct Case
    {
        int index;
        float x;
    };
    // Indices are clamped to the slots 0 to 3: -3 gives the start, and 99 the slot after "c" at 3
    // × 10 = 30.
    for (const Case& c : {Case{-3, 0}, Case{1, 10}, Case{99, 30}})
        EXPECT_EQ(generator->CursorPosition(rect, c.index).x, c.x) << c.index;

    std::u16string longText(20000, u'a');
    // Long text has a lower ceiling than its length: index 19000 would lie at 190000, but the
    // result is 163820, the place of slot 16382.
    CachedTextGenerator* big = Request(longText);
    EXPECT_EQ(big->CursorPosition(rect, 10).x, 100.0f);
    EXPECT_EQ(big->CursorPosition(rect, 19000).x, 163820.0f);
}

TEST_F(CachedTextGeneratorTest, CharacterAtPositionFindsTheNearestCaretSlot)
{
    // Slots run on across the line break: "abc" has 0 to 3, "de" starts at 4. x 26 is closer to 30
    // than to 20, so it gives 3; x 6 on line two is closer to 10 than to 0, so it gives 5.
    CachedTextGenerator* generator = Request(u"abc\nde");
    const Rectf rect(0, 0, 100, 100);
    struct Case
    {
        Vector2f point;
        int expected;
    };
    // Line one's tops are at y 0, line two's at 20; characters are 10 wide.
    for (const Case& c : {Case{{2, 5}, 0}, Case{{14, 5}, 1}, Case{{26, 5}, 3}, Case{{200, 5}, 3}, Case{{6, 25}, 5}})
        EXPECT_EQ(generator->CharacterAtPosition(rect, c.point), c.expected) << c.point.x << "," << c.point.y;
}

// The first draw goes through the per-frame dynamic buffer; only a second one earns own buffers.
TEST_F(CachedTextGeneratorTest, OwnBuffersComeWithTheSecondDraw)
{
    orvan::test::RecordingGfxDevice device;
    GfxDevice* previous = GetGfxDeviceInstancePointer();
    SetGfxDeviceInstance(&device);
    CachedTextGenerator* generator = Request(u"ab c");
    // The space is not counted, so four units give three drawn characters.
    ASSERT_EQ(generator->GetCharactersPerMaterial()[0], 3);
    generator->DrawSubmesh(device, TextVertexChannelMask(), 0);
    EXPECT_TRUE(generator->WasDrawnOnce());
    EXPECT_FALSE(generator->HasOwnBuffers());
    // Forgetting the first draw's calls makes the counts below cover the second draw alone.
    device.ClearCalls();
    generator->DrawSubmesh(device, TextVertexChannelMask(), 0);
    EXPECT_TRUE(generator->HasOwnBuffers());
    EXPECT_EQ(device.CountOf("AllocateGpuBuffer"), 2u);
    EXPECT_EQ(device.CountOf("DrawGeometry"), 1u);
    generator->DrawSubmesh(device, TextVertexChannelMask(), 1);   // no such material: nothing
    EXPECT_EQ(device.CountOf("DrawGeometry"), 1u);
    device.ClearCalls();
    // The cache is emptied while the recording device is still installed, so the generator's two
    // buffers are released on the device that made them. That device is a local and is gone by the
    // time TearDown runs.
    ClearTextGeneratorCache();
    EXPECT_EQ(device.CountOf("ReleaseGpuBuffer"), 2u);
    SetGfxDeviceInstance(previous);
}
}
