// GUISkin: slots made and named on every rebuild, custom styles over built-in ones in any letter case, the error
// style for missing names, the current skin's font as the default font, and the stored field's former name.
#include <gtest/gtest.h>

#include "Managed/Engine/IMGUIModule/GUISkin.h"
#include "Managed/Engine/TextRenderingModule/TextComponents.h"
#include "Modules/IMGUI/GUIResources.h"
#include "Modules/IMGUI/GUIStyle.h"
#include "Runtime/Serialize/RenamedFieldRegistry.h"
#include "Tests/Modules/IMGUI/IMGUITestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using namespace Managed::OrvanEngine;
using zorbel::Ref;
using ManagedSkinTest = IMGUITest;
using ManagedStyle = Managed::OrvanEngine::GUIStyle;

Ref<Managed::System::String> Text(const char* text) { return Managed::System::String::FromUtf8(text); }

Ref<ManagedStyle> Named(const char* name)
{
    Ref<ManagedStyle> style = zorbel::New<ManagedStyle>();
    style->set_name(Text(name));
    return style;
}

// The capture lives just while the skin is created, so messages logged by its first rebuild stay
// out of the captures the tests open later.
Ref<GUISkin> NewSkin()
{
    orvan::test::LogCapture quiet;
    return zorbel::New<GUISkin>();
}
}  // namespace

TEST_F(ManagedSkinTest, ARebuildFillsAndNamesEverySlotAndCustomStylesWinInAnyLetterCase)
{
    Ref<GUISkin> skin = NewSkin();
    EXPECT_EQ(skin->get_customStyles()->get_Length(), 1);
    // Enabling the new skin built its lookup.
    for (int32_t slot = 1; slot <= GUISkin::kSlotCount; ++slot)
        ASSERT_FALSE(zorbel::IsNull(skin->GetSlot(slot))) << slot;
    EXPECT_EQ(skin->get_button()->get_name()->ToUtf8(), "button");
    EXPECT_EQ(skin->get_label()->get_name()->ToUtf8(), "label");
    // Lookup ignores letter case and returns the slot's own style object, not a copy.
    EXPECT_EQ(skin->LookupStyle(Text("BuTtOn")).Get(), skin->get_button().Get());

    Ref<ManagedStyle> builtInButton = skin->get_button();
    Ref<ManagedStyle> first = Named("BUTTON");
    Ref<ManagedStyle> later = Named("Button");
    Ref<ManagedStyle> fancy = Named("Fancy");
    // Four entries cover the cases of a rebuild: \"BUTTON\" and \"Button\" are the same key, so
    // the later one wins; the null entry in between is passed over; \"Fancy\" adds a name that no
    // slot has.
    auto customs = Managed::System::Array<Ref<ManagedStyle>>::New(4);
    customs->Data()[0] = first;
    customs->Data()[1] = Ref<ManagedStyle>();
    customs->Data()[2] = later;
    customs->Data()[3] = fancy;
    skin->set_customStyles(customs);
    EXPECT_EQ(skin->LookupStyle(Text("button")).Get(), later.Get());
    // A custom style takes over the name in the lookup and leaves the slot itself alone, so
    // get_button and LookupStyle(\"button\") now return different objects.
    EXPECT_EQ(skin->get_button().Get(), builtInButton.Get());
    EXPECT_EQ(skin->LookupStyle(Text("fancy")).Get(), fancy.Get());
    // LookupStyle answers an unknown name with null, while ResolveStyle falls back to the error
    // style.
    EXPECT_TRUE(zorbel::IsNull(skin->LookupStyle(Text("plain"))));

    // Setting a slot rebuilds the lookup at once.
    Ref<ManagedStyle> ownLabel = Named("anything");
    skin->set_label(ownLabel);
    EXPECT_EQ(skin->LookupStyle(Text("LABEL")).Get(), ownLabel.Get());
    // The rebuild names a style after the slot it sits in, so the caller's own name \"anything\"
    // is overwritten.
    EXPECT_EQ(ownLabel->get_name()->ToUtf8(), "label");
}

TEST_F(ManagedSkinTest, ANullCustomListLogsOnEveryRefreshAndMissingNamesGetTheRedStretchingErrorStyle)
{
    Ref<GUISkin> skin = NewSkin();
    {
        orvan::test::LogCapture log;
        // Setting the list refreshes the lookup and logs once, and the explicit refresh logs
        // again, which makes two.
        skin->set_customStyles(Ref<Managed::System::Array<Ref<ManagedStyle>>>());
        skin->RefreshStyles();
        EXPECT_EQ(log.CountOfType(LogType_Log), 2u);
    }
    // The null list does not stop the rebuild: the built-in slots can still be found by name.
    EXPECT_FALSE(zorbel::IsNull(skin->LookupStyle(Text("scroll area"))));

    orvan::test::LogCapture log;
    Ref<ManagedStyle> error = skin->ResolveStyle(Text("nowhere"));
    EXPECT_EQ(error.Get(), GUISkin::get_error().Get());
    // Asserted because the next line reads the first message.
    ASSERT_EQ(log.CountOfType(LogType_Warning), 1u);
    EXPECT_NE(log.Messages()[0].find("nowhere"), std::string::npos);
    ::GUIStyle& record = *reinterpret_cast<::GUIStyle*>(error->m_Ptr.value);
    // A new style does not stretch in height, so the error style must have set this itself.
    EXPECT_TRUE(record.stretchHeight);
    EXPECT_EQ(record.states[kGUIStateNormal].textColor, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(skin->ResolveStyle(Text("Toggle")).Get(), skin->get_toggle().Get());
}

TEST_F(ManagedSkinTest, OnlyTheCurrentSkinsFontBecomesTheDefaultFontAndAGoneSkinFindsNothing)
{
    Ref<GUISkin> skin = NewSkin();
    Ref<GUISkin> other = NewSkin();
    other->Activate();
    EXPECT_EQ(GUISkin::s_Current.Get(), other.Get());
    // A font set on a skin that is not current leaves the default font alone; activating installs the skin's font.
    SetGUIDefaultFontID(777);
    // 777 is a marker. A null font installs id 0, so if this call reached the default font, the
    // marker would be gone.
    skin->set_font(Ref<Font>());
    EXPECT_EQ(GetGUIDefaultFontID(), 777);
    skin->Activate();
    EXPECT_EQ(GetGUIDefaultFontID(), 0);
    // Puts the marker back, so that the 0 below can come from set_font alone, now that this skin
    // is the current one.
    SetGUIDefaultFontID(777);
    skin->set_font(Ref<Font>());
    EXPECT_EQ(GetGUIDefaultFontID(), 0);

    // The stored custom styles were once saved under another name.
    const RenamedFieldSet* former = FindRenamedFields("GUISkin", "m_CustomStyles");
    ASSERT_NE(former, nullptr);
    EXPECT_TRUE(IsRenamedFieldIn(*former, "customStyles"));

    const intptr_t native = other->m_CachedPtr.value;
    // A zero native pointer makes the managed object look destroyed. The lookup then logs an error
    // and returns null instead of searching its table. The real pointer is put back afterwards,
    // because the object still belongs to it.
    other->m_CachedPtr.value = 0;
    orvan::test::LogCapture log;
    EXPECT_TRUE(zorbel::IsNull(other->LookupStyle(Text("box"))));
    EXPECT_EQ(log.CountOfType(LogType_Error), 1u);
    other->m_CachedPtr.value = native;
    // Activate stored this test's skins in a static, which would otherwise outlive the test.
    GUISkin::ResetStatics();
}
