// The text layout's managed side over recording stand-ins of the text module: the cached result, the settings
// validation for fonts that are not dynamic, the error bits and their logs, the lists' capacities, the handle's
// release, the vertex defaults and the font's rebuilt notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/TextRenderingModule/TextGenerator.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Game/RenderingFakes.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using Managed::OrvanEngine::Font;
using Managed::OrvanEngine::TextGenerationSettings;
using Managed::OrvanEngine::TextGenerator;
using zorbel::Ref;

// Builds fonts and settings for tests that watch, through RenderingFakes, which values reach the
// text module and how often it is called.
class TextGeneratorTest : public GameTest
{
protected:
    // A font whose native side is a live object named name.
    Ref<Font> MakeFont(const char* name, bool dynamic)
    {
        Ref<Font> font = zorbel::New<Font>();
        font->m_CachedPtr = Make(name)->m_CachedPtr;
        RenderingFakes::Get().dynamicFonts[reinterpret_cast<const void*>(font->m_CachedPtr.value)] = dynamic;
        return font;
    }
    TextGenerationSettings Settings(Ref<Font> font)
    {
        // Fields not set below stay zero, so size and style carry no override unless a test adds
        // one.
        TextGenerationSettings s{};
        s.font = font;
        s.color = {1.0f, 1.0f, 1.0f, 1.0f};
        s.scaleFactor = 1.0f;
        s.lineSpacing = 1.0f;
        return s;
    }
    Ref<Managed::System::String> Text(const char* text) { return Managed::System::String::FromUtf8(text); }
};

// Each step edits the same settings, so changes add up from one step to the next.
TEST_F(TextGeneratorTest, AnEqualStringAndSettingsReuseTheLastResult)
{
    Ref<TextGenerator> generator = zorbel::New<TextGenerator>();
    TextGenerationSettings settings = Settings(MakeFont("Dynamic", true));
    const struct
    {
        const char* change;
        void (*apply)(TextGenerationSettings&);
        // The total number of module calls so far, not the calls of this step: it stays at 1
        // through the first four steps, then goes to 2 and 3.
        int32_t calls;
    } steps[] = {
        {"first", [](TextGenerationSettings&) {}, 1},
        {"same again", [](TextGenerationSettings&) {}, 1},
        {"out of bounds only", [](TextGenerationSettings& s) { s.generateOutOfBounds = true; }, 1},
        {"colour within tolerance", [](TextGenerationSettings& s) { s.color.r = 1.0f - 1e-8f; }, 1},
        {"font size", [](TextGenerationSettings& s) { s.fontSize = 20; }, 2},
        {"pivot", [](TextGenerationSettings& s) { s.pivot.x = 0.5f; }, 3},
    };
    for (const auto& step : steps)
    {
        step.apply(settings);
        EXPECT_TRUE(generator->Populate(Text("Hello"), settings)) << step.change;
        EXPECT_EQ(RenderingFakes::Get().populateCalls, step.calls) << step.change;
    }
    // A new string alone forces a layout. Invalidate then makes even an identical request lay out
    // again, giving 4 and then 5.
    generator->Populate(Text("Other"), settings);
    EXPECT_EQ(RenderingFakes::Get().populateCalls, 4);
    generator->Invalidate();
    generator->Populate(Text("Other"), settings);
    EXPECT_EQ(RenderingFakes::Get().populateCalls, 5);
}

TEST_F(TextGeneratorTest, AFontThatIsNotDynamicTakesNoOverridesButTheLastSettingsKeepThem)
{
    Ref<TextGenerator> generator = zorbel::New<TextGenerator>();
    TextGenerationSettings settings = Settings(MakeFont("Pixel", false));
    settings.fontSize = 14;
    settings.fontStyle = 1;
    orvan::test::LogCapture log;
    generator->Populate(Text("Hi"), settings);
    EXPECT_EQ(RenderingFakes::Get().lastFontSize, 0);
    EXPECT_EQ(RenderingFakes::Get().lastFontStyle, 0);
    // The module was given 0, yet the stored settings keep the caller's 14, so they still describe
    // the request as it was made.
    EXPECT_EQ(generator->m_LastSettings.fontSize, 14);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{
                                  "Font size and style overrides are only supported for dynamic fonts. Font 'Pixel' is not dynamic."});
    // The size and style overrides are still set, so this call logs their message again plus one
    // for best fit: 1 + 2 = 3.
    settings.resizeTextForBestFit = true;
    generator->Populate(Text("Hi"), settings);
    EXPECT_FALSE(RenderingFakes::Get().lastBestFit);
    EXPECT_EQ(log.Messages().size(), 3u);
}

TEST_F(TextGeneratorTest, NoFontAndStaticFontOverridesGiveTheirErrorBits)
{
    Ref<TextGenerator> generator = zorbel::New<TextGenerator>();
    // Without a font the request fails with 4 before it reaches the module, which is why the call
    // count below stays 0.
    EXPECT_EQ(generator->PopulateWithError(Text("x"), Settings(nullptr)), 4);
    EXPECT_FALSE(generator->Populate(Text("y"), Settings(nullptr)));
    EXPECT_EQ(RenderingFakes::Get().populateCalls, 0);
    // Both bits reported by the module: two errors with the context.
    RenderingFakes::Get().populateError = 3;
    orvan::test::LogCapture log;
    // The font is marked dynamic and the settings hold no overrides, so both messages can come
    // only from the module's error value: 3 is two bits, one message each.
    EXPECT_FALSE(generator->PopulateWithErrors(Text("z"), Settings(MakeFont("Static", true)), nullptr));
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "Font 'Static' is not dynamic, which is required to override its size",
                                  "Font 'Static' is not dynamic, which is required to override its style"}));
}

// Measuring the width lets the text overflow both ways, while measuring the height keeps the
// caller's horizontal setting. The caller's own settings must come back unchanged, which the last
// two checks confirm.
TEST_F(TextGeneratorTest, PreferredSizesLayOutUnboundedOnACopy)
{
    Ref<TextGenerator> generator = zorbel::New<TextGenerator>();
    RenderingFakes::Get().extentsWidth = 7.0f;
    RenderingFakes::Get().extentsHeight = 9.0f;
    TextGenerationSettings settings = Settings(MakeFont("Dynamic", true));
    EXPECT_EQ(generator->GetPreferredWidth(Text("w"), settings), 7.0f);
    EXPECT_EQ(RenderingFakes::Get().lastHorizontalOverflow, 1);
    EXPECT_EQ(RenderingFakes::Get().lastVerticalOverflow, 1);
    EXPECT_TRUE(RenderingFakes::Get().lastUpdateBounds);
    EXPECT_EQ(generator->GetPreferredHeight(Text("h"), settings), 9.0f);
    EXPECT_EQ(RenderingFakes::Get().lastHorizontalOverflow, 0);
    EXPECT_EQ(settings.horizontalOverflow, 0);
    EXPECT_FALSE(settings.updateBounds);
}

// Room is made for one character more than asked, with four vertices each: a size of 3 gives (3 +
// 1) * 4 = 16. The default's 51 characters and 204 vertices match a size of 50.
TEST_F(TextGeneratorTest, ListsHandleAndCountsFollowTheConstructor)
{
    Ref<TextGenerator> generator = zorbel::New<TextGenerator>();
    EXPECT_EQ(generator->m_Verts->get_Capacity(), 204);
    EXPECT_EQ(generator->m_Characters->get_Capacity(), 51);
    EXPECT_EQ(generator->m_Lines->get_Capacity(), 20);
    EXPECT_EQ(generator->get_characterCountVisible(), -1);
    // Read before Dispose, so the check below does not depend on what Dispose leaves in the field.
    // The second Dispose must not release the handle again, hence exactly one entry.
    const intptr_t handle = generator->m_Ptr.value;
    EXPECT_NE(handle, 0);
    generator->Dispose();
    generator->Dispose();
    EXPECT_EQ(RenderingFakes::Get().generatorsDestroyed, std::vector<intptr_t>{handle});
    EXPECT_EQ(zorbel::New<TextGenerator>(3)->m_Verts->get_Capacity(), 16);
}

TEST(TextLayoutRecords, VertexDefaultsAndSettingsLayout)
{
    const Managed::OrvanEngine::UIVertex v = Managed::OrvanEngine::UIVertex::simpleVert();
    EXPECT_EQ(v.normal.z, -1.0f);
    EXPECT_EQ(v.tangent.x, 1.0f);
    EXPECT_EQ(v.tangent.w, -1.0f);
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.a, 255);
    EXPECT_EQ(v.uv3.y, 0.0f);
    // The instance size counts 16 bytes on top of the 96 of the settings themselves. A field that
    // changes the struct's size shows up here.
    EXPECT_EQ(zorbel::ClassOf<TextGenerationSettings>().instanceSize, 96u + 16u);
}

// Counted at namespace scope because the handlers below capture nothing.
int gRebuiltEvents = 0;
int gCallbacks = 0;

TEST_F(TextGeneratorTest, ARebuiltFontNotifiesTheEventThenItsOwnCallback)
{
    Ref<Font> font = MakeFont("Rebuilt", true);
    using Handler = Managed::System::Action<Ref<Font>>;
    Ref<Handler> handler = Handler::FromLambda([](Ref<Font>) { ++gRebuiltEvents; });
    Font::add_textureRebuilt(handler);
    font->m_FontTextureRebuildCallback = Managed::System::Action<>::FromLambda([] { ++gCallbacks; });
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(gRebuiltEvents, 1);
    EXPECT_EQ(gCallbacks, 1);
    // The shared event runs before the font is touched, so its handler is still called for a null
    // font (the count goes to 2) and the exception comes only afterwards.
    EXPECT_EQ(Raised([] { Font::InvokeTextureRebuilt_Internal(nullptr); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
    EXPECT_EQ(gRebuiltEvents, 2);
    // The event belongs to the class, not to one font, so a handler left on it would outlive this
    // test. Removing it must leave the font's own callback working: that count still rises to 2.
    Font::remove_textureRebuilt(handler);
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(gRebuiltEvents, 2);
    EXPECT_EQ(gCallbacks, 2);
    // Drops the native pointer borrowed from the object MakeFont created, leaving the font without
    // a native side.
    font->m_CachedPtr.value = 0;
}

}  // namespace
}  // namespace GameTests
