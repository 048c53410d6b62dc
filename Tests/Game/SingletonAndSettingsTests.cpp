// Singletons looked up under the root on every access, value names, the interaction gate and fader groups of the tag
// registry, and the settings' presets and static getters.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Framework/EnumNames.h"
#include "Game/Framework/GameSettings.h"
#include "Game/Framework/GameText.h"
#include "Game/Framework/SwitchId.h"
#include "Game/Framework/TagRegistry.h"
#include "Managed/UI/UiGraphics.h"
#include "Tests/Game/GameTestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GameTests {
namespace {

using zorbel::Ref;
using Game::GameSettings;
using Game::TagRegistry;
using Managed::OrvanEngine::GameObject;
using Managed::System::String;

// Makes a managed string from a UTF-8 literal, because the registry and the name parser take
// managed strings.
Ref<String> Str(const char* text)
{
    return String::FromUtf8(text);
}

// Adds nothing to the base fixture; it gives the tests of this group their own name.
class SingletonTest : public GameTest
{
};

TEST_F(SingletonTest, InstanceIsLookedUpUnderTheCurrentRootOnEveryAccess)
{
    // This check has to come before MakeRoot: with no root the lookup raises, while a root without
    // the component, tested next, gives null.
    EXPECT_EQ(Raised([] { GameSettings::get_Instance(); }),
        std::string("OrvanException: ") + Game::GameText::MissingRootMessage);
    Ref<GameObject> root = MakeRoot();
    EXPECT_TRUE(zorbel::IsNull(GameSettings::get_Instance()));
    Ref<GameSettings> first = root->AddComponent<GameSettings>();
    EXPECT_EQ(GameSettings::get_Instance(), first);
    EXPECT_EQ(GameSettings::get_Instance(), first);
    // The first root is destroyed at once, so the next lookup can only be answered by the new
    // root. The second settings component sits on a child, which shows that the search goes below
    // the root itself.
    GameObject::DestroyImmediate(root);
    Ref<GameObject> next = MakeRoot();
    Ref<GameObject> child = Make("Managers", nullptr, next);
    Ref<GameSettings> second = child->AddComponent<GameSettings>();
    EXPECT_EQ(GameSettings::get_Instance(), second);
    // Inactive descendants are skipped, and nothing caches the last answer.
    child->SetActive(false);
    EXPECT_TRUE(zorbel::IsNull(GameSettings::get_Instance()));
    // A root exists but has no active settings below it, so the static getter fails with a null
    // reference and not with the missing-root message.
    EXPECT_EQ(Raised([] { GameSettings::IsVariantA(); }),
        "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(SingletonTest, EnumValuesParseByTheirExactNameOnly)
{
    using Names = Game::EnumNames<Game::SwitchId>;
    EXPECT_EQ(Names::Parse(Str("SwitchL")), Game::SwitchId::SwitchL);
    EXPECT_EQ(Names::Parse(Str("SwitchNone")), Game::SwitchId::SwitchNone);
    // Parsing is case-sensitive, and the message ends with the rejected text. A null name is
    // rejected in the same way, with nothing after the prefix.
    EXPECT_EQ(Raised([] { Names::Parse(Str("switchl")); }), std::string("OrvanException: ") +
        Game::GameText::UnknownEnumNamePrefix + "switchl");
    EXPECT_EQ(Raised([] { Names::Parse(nullptr); }), std::string("OrvanException: ") + Game::GameText::UnknownEnumNamePrefix);
    // Comparing with a null name answers false instead of raising.
    EXPECT_FALSE(Names::NameEquals(Game::SwitchId::SwitchA, nullptr));
}

TEST_F(SingletonTest, TheRegistryAllowsAllOneOrNone)
{
    Ref<TagRegistry> registry = MakeRoot()->AddComponent<TagRegistry>();
    // Asks for "Cell", "Piece", the empty name and null, in that order; the expected rows below
    // use the same order.
    auto allowed = [&] {
        std::vector<bool> out;
        for (const char* name : {"Cell", "Piece", ""})
            out.push_back(registry->IsAllowed(Str(name)));
        out.push_back(registry->IsAllowed(nullptr));
        return out;
    };
    // The steps share one registry, so each row depends on the state left by the rows before it.
    // DenyAll after AllowOnly("Piece") changes nothing and Piece stays allowed; after AllowAll the
    // same call denies all four names. Reordering the rows changes the expected values.
    const struct
    {
        const char* step;
        std::function<void()> apply;
        std::vector<bool> expected;
    } steps[] = {
        {"fresh", [] {}, {true, true, true, true}},
        {"only Piece", [&] { registry->AllowOnly(Str("Piece")); }, {false, true, false, false}},
        {"deny after only", [&] { registry->DenyAll(); }, {false, true, false, false}},
        {"allow all", [&] { registry->AllowAll(); }, {true, true, true, true}},
        {"deny", [&] { registry->DenyAll(); }, {false, false, false, false}},
    };
    for (const auto& s : steps)
    {
        s.apply();
        EXPECT_EQ(allowed(), s.expected) << s.step;
    }
}

TEST_F(SingletonTest, HolderFadersSkipTheExemptOnesAndMissingGroupsAreLogged)
{
    MakeRoot();
    // With no holder in the scene the result is an empty array, not null, and dimming must pass
    // without raising.
    EXPECT_EQ(TagRegistry::HolderFaders()->Length(), 0);
    TagRegistry::DimHolderFaders();

    Ref<GameObject> holder = Make("Holder", "FaderHolder");
    Ref<GameObject> plain = Make("Plain", nullptr, holder);
    plain->AddComponent<Managed::OrvanEngine::UI::UiGraphic>();
    Ref<Game::ColorFader> dimmed = plain->AddComponent<Game::ColorFader>();
    Ref<GameObject> exempt = Make("Exempt", "FaderExempt", holder);
    exempt->AddComponent<Managed::OrvanEngine::UI::UiGraphic>();
    Ref<Game::ColorFader> kept = exempt->AddComponent<Game::ColorFader>();
    // Both faders start as fading in, so a stop on one and not on the other can be seen. Dimming
    // sets the resting alpha to 0.15 and ends the fade; the exempt fader keeps alpha 0 and goes on
    // fading.
    dimmed->fadingIn = kept->fadingIn = true;
    TagRegistry::DimHolderFaders();
    EXPECT_EQ(dimmed->restColour.a, 0.15f);
    EXPECT_FALSE(dimmed->fadingIn);
    EXPECT_EQ(kept->restColour.a, 0.0f);
    EXPECT_TRUE(kept->fadingIn);

    // Group A exists with an inactive fader; B and C are missing.
    Ref<GameObject> group = Make("GroupA", "FaderGroupA");
    Ref<GameObject> hidden = Make("Hidden", nullptr, group);
    hidden->AddComponent<Managed::OrvanEngine::UI::UiGraphic>();
    Ref<Game::ColorFader> grouped = hidden->AddComponent<Game::ColorFader>();
    // The fader is made inactive before the group starts, so the start and the stop below must
    // both reach inactive children.
    hidden->SetActive(false);
    TagRegistry::StartGroup(group);
    EXPECT_TRUE(grouped->fadingIn);
    // Capturing begins here, so the message lists hold just what the two group calls log.
    // StopAllGroups passes over the missing groups B and C silently, whereas StartHiddenGroups
    // logs one line for each of them, B first.
    orvan::test::LogCapture log;
    TagRegistry::StopAllGroups();
    EXPECT_FALSE(grouped->fadingIn);
    EXPECT_TRUE(log.Messages().empty());
    TagRegistry::StartHiddenGroups();
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{std::string(Game::GameText::MissingGroupMessage) + "FaderGroupB",
                                  std::string(Game::GameText::MissingGroupMessage) + "FaderGroupC"}));
}

TEST_F(SingletonTest, SettingsPresetsWriteOnlyTheirFields)
{
    Ref<GameSettings> settings = MakeRoot()->AddComponent<GameSettings>();
    // Writes the ten flags as digits in the order listed. In "0000100011" the fifth digit is
    // variantC, and the last two are altIntroTargets and showIntro.
    auto flags = [&] {
        std::string out;
        for (bool f : {settings->variantA, settings->variantB, settings->variantExtra, settings->rulesEditable,
                 settings->variantC, settings->editorMode, settings->setupChosen, settings->testPlay,
                 settings->altIntroTargets, settings->showIntro})
            out += f ? '1' : '0';
        return out;
    };
    // A fresh component has just the two intro flags on.
    EXPECT_EQ(flags(), "0000000011");
    // Each step starts from the flags the previous one left. "C after A" shows that selecting C
    // clears A, and "extra" adds the third digit and keeps C. EnterEditor drops setupChosen again,
    // while StartTestPlay keeps it and leaves the editor.
    const struct
    {
        const char* preset;
        std::function<void()> apply;
        const char* expected;
        // Expected answer of IsStandardVariant. Editor mode, setupChosen and test play do not
        // affect it: "0000001111" is still standard, while "0100010011" with variantB is not.
        bool standard;
    } steps[] = {
        {"A", [&] { settings->SelectVariantA(); }, "1000000011", false},
        {"C after A", [&] { settings->SelectVariantC(); }, "0000100011", false},
        {"extra", [] { GameSettings::SetVariantExtra(); }, "0010100011", false},
        {"A only", [&] { settings->PresetVariantAOnly(); }, "1000000011", false},
        {"standard", [&] { settings->PresetStandard(); }, "0000000011", true},
        {"editor", [&] { settings->MarkSetupChosen(); settings->EnterEditor(); }, "0000010011", true},
        {"test play", [&] { settings->MarkSetupChosen(); settings->StartTestPlay(); }, "0000001111", true},
        {"stop test play", [&] { settings->StopTestPlay(); }, "0000010011", true},
        {"variants a c b", [&] { settings->SetVariants(false, false, true); }, "0100010011", false},
        {"alt without intro", [&] { settings->AltIntroTargetsWithoutIntro(); }, "0100010010", false},
        {"clear", [&] { settings->ClearAll(); }, "0000000000", true},
    };
    for (const auto& s : steps)
    {
        s.apply();
        EXPECT_EQ(flags(), s.expected) << s.preset;
        EXPECT_EQ(GameSettings::IsStandardVariant(), s.standard) << s.preset;
    }
    // Starts from the cleared flags of the last step. The text lists eight flags and leaves out
    // the two intro ones.
    settings->SelectVariantB2();
    EXPECT_EQ(settings->ToString()->ToUtf8(),
        "variantA=False variantB=True variantExtra=False rulesEditable=False variantC=False editorMode=False "
        "setupChosen=False testPlay=False");
    // A search by the tag's text as a name: the root is named "Root".
    EXPECT_TRUE(GameSettings::NoRootObjectByName());
    // An object whose name equals the tag's text is enough to end the "no root" answer.
    Make(Game::GameText::RootTag);
    EXPECT_FALSE(GameSettings::NoRootObjectByName());
}

}  // namespace
}  // namespace GameTests
