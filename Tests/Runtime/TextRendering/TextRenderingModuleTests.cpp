/*
 * Checks the text module through its public interface: start and stop, the callbacks it registers
 * and the cache of laid-out texts. The fixture starts the module, then swaps its glyph texture
 * services for fakes and counts the refreshes requested for text components. A real font file
 * supplies the glyphs, so expected widths are read back from the font. Several tests follow the
 * same chain, in which a texture rebuild, a device going away or a scene load empties the cache.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceLifecycle.h"
#include "Runtime/PlayerLoop/PlayerLoopCallbacks.h"
#include "Runtime/TextRendering/CachedTextGenerator.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FontTextureEvents.h"
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/TextRendering/Texture2DGlyphTextures.h"
#include "Tests/Runtime/TextRendering/FontTestFiles.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Objects/ObjectTestEnvironment.h"
#include "Tests/Support/Objects/StoredRecordTesting.h"
#include "Tests/Support/TextRendering/FakeGlyphTextures.h"

using namespace TextRendering;

namespace
{
// Counts calls of the refresh function. It is a global because the counting lambda captures
// nothing.
int gModuleRefreshes = 0;

class TextRenderingModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectSystemStarted();
        InitializeFontClass();
        TextRenderingModuleInitialize();
        // Starting the module installs its own services, so the fakes have to be set afterwards.
        // The module's services are kept in previous, for TearDown and for the test that inspects
        // them.
        previous = SetFontTextureServices(&textures);
        gModuleRefreshes = 0;
        SetRegenerateTextComponentsFunc([] { ++gModuleRefreshes; });
    }
    void TearDown() override
    {
        SetRegenerateTextComponentsFunc(nullptr);
        // The module gets its own services back before it stops, so the fakes are no longer
        // installed when the fixture destroys them.
        SetFontTextureServices(previous);
        TextRenderingModuleCleanup();
    }

    // Puts one laid-out text in the cache.
    void CacheOneText(Font& font)
    {
        // Static, so the pointer in the request stays valid after this function returns.
        static const uint16_t kText[] = {'a', 'b'};
        TextGeneratorRequest request;
        request.text = kText;
        request.length = 2;
        ASSERT_NE(GetTextRenderingInterface()->GetCachedTextGenerator(request, font), nullptr);
        // Holds only if the cache contains no other text when this is called.
        ASSERT_EQ(GetCachedTextGeneratorCount(), 1u);
    }

    Font* MakeDynamicFont()
    {
        file = orvan::test::ReadFontFile(orvan::test::LiberationFontPath("LiberationSans-Regular.ttf"));
        // Only the instance ID of this second object matters: the fake services and the font refer
        // to the glyph texture by it.
        Font* texture = objects.Create();
        textures.AddTexture(texture->GetInstanceID());
        Font* font = objects.Create();
        // Reset comes before the fields are filled in, and AwakeAfterLoad last, as it works from
        // the loaded values.
        font->Reset();
        font->m_ConvertCase = kDynamicFontConvertCase;
        font->m_FontSize = 16;
        font->m_FontNames.emplace_back("Arial", kMemFont);
        font->m_FontData.assign(reinterpret_cast<const char*>(file.data()), reinterpret_cast<const char*>(file.data()) + file.size());
        font->m_Texture = texture->GetInstanceID();
        font->AwakeAfterLoad(kDidLoadFromDisk);
        return font;
    }

    // Declared before the objects and therefore destroyed after them, so the font library outlives
    // the fonts.
    orvan::test::FontLibraryScope library;
    orvan::test::CreatedObjects<Font> objects;
    orvan::test::FakeGlyphTextures textures;
    FontTextureServices* previous = nullptr;
    std::vector<uint8_t> file;
};
}

TEST_F(TextRenderingModuleTest, StartPublishesTheInterfaceAndStopWithdrawsIt)
{
    ASSERT_NE(GetTextRenderingInterface(), nullptr);
    TextRenderingModuleCleanup();
    EXPECT_EQ(GetTextRenderingInterface(), nullptr);
    // Started again because TearDown stops the module once more.
    TextRenderingModuleInitialize();
    EXPECT_NE(GetTextRenderingInterface(), nullptr);
}

TEST_F(TextRenderingModuleTest, StartInstallsTheTexture2DGlyphTexturesAndTheDeviceCallbacks)
{
    SetFontTextureServices(previous);
    EXPECT_NE(dynamic_cast<Texture2DGlyphTextures*>(GetFontTextureServices()), nullptr);
    // A recreated device rebuilds the dynamic fonts, which refreshes the text users; a device
    // going away drops the laid-out texts.
    GfxDeviceLifecycleCallbacks& lifecycle = GetGfxDeviceLifecycleCallbacks();
    lifecycle.afterInitialization.Invoke();
    EXPECT_EQ(gModuleRefreshes, 1);
    SetFontTextureServices(&textures);
    CacheOneText(*MakeDynamicFont());
    // The fakes are needed only to make the font and lay out its text; the device callback then
    // runs with the module's own services.
    SetFontTextureServices(previous);
    lifecycle.beforeCleanup.Invoke();
    EXPECT_EQ(GetCachedTextGeneratorCount(), 0u);
    EXPECT_EQ(gModuleRefreshes, 1);
    TextRenderingModuleCleanup();
    EXPECT_EQ(GetFontTextureServices(), nullptr);
    // After the stop neither callback reaches the module any more, so the count stays at 1.
    lifecycle.afterInitialization.Invoke();
    lifecycle.beforeCleanup.Invoke();
    EXPECT_EQ(gModuleRefreshes, 1);
    TextRenderingModuleInitialize();
    SetFontTextureServices(&textures);
}

TEST_F(TextRenderingModuleTest, RebuiltTexturesEmptyTheLayoutCache)
{
    Font* font = MakeDynamicFont();
    CacheOneText(*font);
    // Clearing through the interface empties the cache without asking for a refresh.
    GetTextRenderingInterface()->ClearTextGeneratorCache();
    EXPECT_EQ(GetCachedTextGeneratorCount(), 0u);
    EXPECT_EQ(gModuleRefreshes, 0);   // loaded from disk: no refresh yet
    CacheOneText(*font);
    std::u16string letters;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        letters += c;
    // The 26 capitals at size 120 need more room than the glyph texture has, which forces a
    // rebuild. The whole request leads to a single refresh.
    ASSERT_TRUE(font->EnsureGlyphs(reinterpret_cast<const uint16_t*>(letters.data()), static_cast<int>(letters.size()), 120, 0, nullptr, 0, 1.0f));
    EXPECT_EQ(gModuleRefreshes, 1);
    EXPECT_EQ(GetCachedTextGeneratorCount(), 0u);
}

TEST_F(TextRenderingModuleTest, CountFittingCharacters)
{
    Font* font = MakeDynamicFont();
    std::u16string text = u"Hello";
    ITextRendering& module = *GetTextRenderingInterface();
    auto count = [&](const std::u16string& s, int size, float width) {
        return module.CountFittingCharacters(*font, reinterpret_cast<const uint16_t*>(s.data()), static_cast<int>(s.size()), size, 0, width);
    };
    // Size 0 means the font's own size, 16, and a wide limit lets all five letters fit.
    EXPECT_EQ(count(text, 0, 1000.0f), 5);
    float h = font->GetGlyphAdvance('H', 0, 0, nullptr, 1.0f);
    ASSERT_GT(h, 0.0f);
    float e = font->GetGlyphAdvance('e', 0, 0, nullptr, 1.0f);
    struct Case
    {
        std::u16string text;
        int size;
        float width;
        int32_t expected;
    };
    // A width that is reached exactly still fits, so h admits one letter and h + e two. The answer
    // -1 is kept apart from 0, which says that no character fits.
    const Case cases[] = {
        {text, 0, 0.0f, 0},           // the first advance already exceeds 0
        {text, 16, h, 1},             // exactly H fits; e does not
        {text, 0, h + e, 2},
        {u"", 0, 0.0f, 0},
        {text, 20, 1000.0f, -1},      // asked at another size than the font's own
    };
    for (const Case& c : cases)
        EXPECT_EQ(count(c.text, c.size, c.width), c.expected) << c.size << " " << c.width;
}

// Slots 0 to 3 answer from the laid-out text cache; a scene load empties it, and the module's
// frame step purges it.
TEST_F(TextRenderingModuleTest, TheLayoutSlotsAnswerFromTheCache)
{
    ITextRendering& module = *GetTextRenderingInterface();
    Font* font = MakeDynamicFont();
    static const uint16_t kText[] = {'H', 'i'};
    TextGeneratorRequest request;
    request.text = kText;
    request.length = 2;
    CachedTextGenerator* generator = module.GetCachedTextGenerator(request, *font);
    ASSERT_NE(generator, nullptr);
    // The same request and font return the same generator, so the text is not laid out twice.
    EXPECT_EQ(module.GetCachedTextGenerator(request, *font), generator);
    float h = font->GetGlyphAdvance('H', 0, 0, nullptr, 1.0f);
    // The cursor before character 1 stands one advance of H from the left edge; a point half a
    // unit further right hits the i.
    EXPECT_EQ(module.CursorPosition(*generator, Rectf(0, 0, 100, 100), 1).x, h);
    EXPECT_EQ(module.CharacterAtPosition(*generator, Rectf(0, 0, 100, 100), Vector2f(h + 0.5f, 2)), 1);
    // The generator came from the cache, so it is not used after this point.
    GetGlobalCallbacks().levelLoaded.Invoke();
    EXPECT_EQ(GetCachedTextGeneratorCount(), 0u);
    // Compares the address of the installed hook; no frame is run.
    EXPECT_EQ(GetPlayerLoopCallbacks().hooks.cleanupCachedData, &PurgeUnusedTextGenerators);
}
