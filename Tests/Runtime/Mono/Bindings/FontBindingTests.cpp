// The managed Font class's internal calls, on fonts wrapped as plain engine objects (the managed
// Font class itself comes with the text module's managed image).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Engine/CoreModule/Object.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Runtime/Mono/Bindings/FontBindings.h"
#include "Runtime/Scripting/ScriptingValues.h"
#include "Runtime/Scripting/ScriptingWrappers.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectRegistry.h"
#include "Runtime/TextRendering/Font.h"
#include "Tests/Runtime/Mono/Bindings/BindingTestFixture.h"
#include "Tests/Runtime/Mono/TestScripts.h"
#include "Tests/Support/LogCapture.h"
#include "Zorbel/InternalCall.h"

namespace
{
using TextRendering::Font;

// Owns the native fonts of a test through the made list. Whatever is in that list at the end is
// destroyed by TearDown, so a test that destroys a font itself must take it out first, and one
// that gets a font from elsewhere must add it.
class FontBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        TextRendering::InitializeFontClass();
    }
    void TearDown() override
    {
        // The fonts go before the base fixture is torn down, while the environment they were
        // created in still stands.
        for (Object* object : made)
            DestroyObjectImmediately(object);
        BindingTest::TearDown();
    }
    Font* MakeFont()
    {
        Font* font = CreateObject<Font>(kMemBaseObject);
        font->Reset();
        made.push_back(font);
        return font;
    }
    // Gives the object a wrapper of the managed base Object class, so the calls under test have
    // only the cached native pointer to work with.
    ScriptingObjectRef Wrap(Object* object) { return NewWrapperInstance(&Managed::OrvanEngine::Object::StaticClass(), object); }

    std::vector<Object*> made;
};
}

TEST_F(FontBindingTest, PropertiesReadTheFont)
{
    Font* font = MakeFont();
    font->m_FontSize = 24;
    ScriptingObjectRef wrapper = Wrap(font);
    EXPECT_FALSE(Font_get_dynamic(wrapper));
    EXPECT_EQ(Font_get_fontSize(wrapper), 24);
    EXPECT_EQ(Font_get_material(wrapper), nullptr);
    font->m_DefaultMaterial = 424242;   // a reference to a missing asset
    EXPECT_EQ(Font_get_material(wrapper), nullptr);
    // The material is referenced by instance ID only, so a second font can play its part and the
    // test needs no real material.
    Font* material = MakeFont();
    font->m_DefaultMaterial = material->GetInstanceID();
    EXPECT_EQ(GetCachedPtr(Font_get_material(wrapper)), material);

    // The same wrapper now reports a dynamic font, because the getter reads the native field at
    // each call. A dynamic font has 'A' but not the tab character.
    font->m_ConvertCase = TextRendering::kDynamicFontConvertCase;
    EXPECT_TRUE(Font_get_dynamic(wrapper));
    EXPECT_TRUE(Font_HasCharacter(wrapper, 'A'));
    EXPECT_FALSE(Font_HasCharacter(wrapper, '\t'));
}

TEST_F(FontBindingTest, NullFontsRaise)
{
    // Nothing follows the colon and space because the exception carries an empty message.
    EXPECT_EQ(Raised([] { Font_get_dynamic(nullptr); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([] { Font_get_fontSize(nullptr); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([] { Font_get_material(nullptr); }), "NullReferenceException: ");
    EXPECT_EQ(Raised([] { Font_HasCharacter(nullptr, 65); }), "NullReferenceException: ");
    Font* font = MakeFont();
    ScriptingObjectRef wrapper = Wrap(font);
    // The list is emptied first because the font is destroyed by hand on the next line, and
    // TearDown would otherwise destroy it a second time. The wrapper outlives its font, and a call
    // on it then raises just as a null reference does.
    made.clear();
    DestroyObjectImmediately(font);
    EXPECT_EQ(Raised([&] { Font_get_fontSize(wrapper); }), "NullReferenceException: ");
}

TEST_F(FontBindingTest, ScriptsCreateStaticEmptyFonts)
{
    // The managed font under construction: a wrapper not yet bound to any engine object.
    zorbel::Ref<Managed::OrvanEngine::Object> constructed = zorbel::New<Managed::OrvanEngine::Object>();
    ScriptingObjectRef wrapper = constructed.Object();
    Font_Internal_CreateFont(wrapper, NewManagedString("Made"));
    // The call has bound a new native font to the existing wrapper, so it can be fetched through
    // the cached pointer.
    Font* font = dynamic_object_cast<Font>(GetCachedPtr(wrapper));
    ASSERT_NE(font, nullptr);
    // This font did not come from MakeFont, so it is handed to the list here to be destroyed in
    // TearDown.
    made.push_back(font);
    EXPECT_STREQ(font->GetName(), "Made");
    EXPECT_FALSE(Font_get_dynamic(wrapper));
    EXPECT_EQ(Font_get_fontSize(wrapper), 0);
    EXPECT_FLOAT_EQ(font->m_Tracking, 1.0f);
}

TEST_F(FontBindingTest, EveryCallIsRegisteredByName)
{
    // Registration is by string, so a misspelt or forgotten name would show up only at lookup. The
    // streamed name tells which one failed.
    for (const char* name : {"OrvanEngine.Font::get_material", "OrvanEngine.Font::get_dynamic", "OrvanEngine.Font::get_fontSize",
                             "OrvanEngine.Font::HasCharacter", "OrvanEngine.Font::Internal_CreateFont"})
        EXPECT_NE(zorbel::LookupInternalCall(name, nullptr), nullptr) << name;
}

// What the managed font's texture-rebuilt event heard.
int gRebuiltEvents = 0;
// Only compared with the expected wrapper, never dereferenced.
ScriptingObjectRef gLastRebuilt = nullptr;
bool gRaiseOnRebuilt = false;

TEST_F(FontBindingTest, RebuiltTexturesReachTheManagedFontOnce)
{
    using ManagedFont = Managed::OrvanEngine::Font;
    using Handler = Managed::System::Action<zorbel::Ref<ManagedFont>>;
    zorbel::Ref<Handler> handler = Handler::FromLambda([](zorbel::Ref<ManagedFont> rebuilt) {
        // Counting comes before the raise, so an event whose handler fails is still counted.
        ++gRebuiltEvents;
        gLastRebuilt = rebuilt.Object();
        if (gRaiseOnRebuilt)
            zorbel::RaiseInvalidOperation("rebuilt handler failed");
    });
    ManagedFont::add_textureRebuilt(handler);
    // The counter is a global and keeps its value if the test is repeated in one process.
    gRebuiltEvents = 0;
    Font* font = MakeFont();
    // Without a wrapper there is nobody to tell.
    NotifyScriptsOfFontTextureRebuilt(*font);
    EXPECT_EQ(gRebuiltEvents, 0);

    // The wrapper has the managed Font class here, unlike those from Wrap, because the event hands
    // its listeners a Font.
    ScriptingObjectRef wrapper = NewWrapperInstance(&ManagedFont::StaticClass(), font);
    NotifyScriptsOfFontTextureRebuilt(*font);
    EXPECT_EQ(gRebuiltEvents, 1);
    EXPECT_EQ(gLastRebuilt, wrapper);

    gRaiseOnRebuilt = true;
    {
        orvan::test::LogCapture log;
        NotifyScriptsOfFontTextureRebuilt(*font);
        // The handler's exception does not reach the native caller. It ends as one log entry
        // carrying the font's instance ID, and the counter still goes from 1 to 2.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"InvalidOperationException: rebuilt handler failed"});
        ASSERT_FALSE(log.Entries().empty());
        EXPECT_EQ(log.Entries()[0].instanceID, font->GetInstanceID());
    }
    gRaiseOnRebuilt = false;
    EXPECT_EQ(gRebuiltEvents, 2);
    // The event is static, so a handler left behind would also hear the fonts of later tests.
    ManagedFont::remove_textureRebuilt(handler);
}
