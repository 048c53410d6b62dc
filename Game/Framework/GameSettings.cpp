/*
 * Keeps the game's mode flags on one singleton and changes them in groups. The Select methods
 * treat variants A, B and C as alternatives, and all three clear means the standard variant;
 * variantExtra is a separate flag that they leave alone. The editor methods move between editing
 * and test play. Changing a flag only stores it, so other code notices at its next read.
 */
#include "Game/Framework/GameSettings.h"

#include "Game/Framework/GameStrings.h"
#include "Game/Framework/GameText.h"
#include "Game/GameImage.h"

namespace Game {


// Only the two intro flags are switched on here.
void GameSettings::ctor() {
    altIntroTargets = true;
    showIntro = true;
    SingletonBehaviour<GameSettings>::ctor();
}

// This also clears the two intro flags that the constructor sets, so the result differs from a
// freshly constructed object.
void GameSettings::ClearAll() {
    variantA = variantB = variantExtra = rulesEditable = variantC = false;
    editorMode = setupChosen = testPlay = altIntroTargets = showIntro = false;
}

void GameSettings::AltIntroTargetsWithoutIntro() {
    altIntroTargets = true;
    showIntro = false;
}

// Unlike SelectVariantA, this clears variantExtra too. Starting from B with the extra flag on, the
// preset leaves A alone, while the select leaves A plus the extra.
void GameSettings::PresetVariantAOnly() {
    variantA = true;
    variantB = variantExtra = variantC = false;
}

// Differs from SelectNoVariant in the same way, by also clearing variantExtra.
void GameSettings::PresetStandard() { variantA = variantB = variantExtra = variantC = false; }

void GameSettings::SelectVariantA() {
    variantA = true;
    variantB = variantC = false;
}

// Clearing the other two keeps the variants exclusive, which the single-flag queries and
// IsStandardVariant build on.
void GameSettings::SelectVariantB() {
    variantB = true;
    variantA = variantC = false;
}

void GameSettings::SelectNoVariant() { variantA = variantB = variantC = false; }

void GameSettings::SelectVariantC() {
    variantC = true;
    variantA = variantB = false;
}

// The order is A, C, B, and three bools in a wrong order still compile. Nothing enforces
// exclusivity: SetVariants(true, false, true) turns on both A and B.
void GameSettings::SetVariants(bool a, bool c, bool b) {
    variantA = a;
    variantC = c;
    variantB = b;
}

// An earlier setup choice is dropped on entry. The testPlay flag is left as it was.
void GameSettings::EnterEditor() {
    editorMode = true;
    setupChosen = false;
}

// Swaps editor mode for test play and keeps setupChosen; StopTestPlay swaps them back but clears
// setupChosen, so the setup counts as not chosen after a test.
void GameSettings::StartTestPlay() {
    testPlay = true;
    editorMode = false;
}

void GameSettings::StopTestPlay() {
    testPlay = false;
    editorMode = true;
    setupChosen = false;
}

// The extra flag does not count: with only variantExtra set, the answer is still true.
bool GameSettings::IsStandardVariant() {
    // In this order, stopping at the first flag set; a missing settings component raises at the first read.
    if (get_Instance()->variantA) return false;
    if (get_Instance()->variantB) return false;
    return !get_Instance()->variantC;
}

// Searches by object name, using the same text that GameRoot::Find uses as a tag, so the two can
// disagree. A missing object gives true here instead of an exception.
bool GameSettings::NoRootObjectByName() { return !GameObject::Find(Lit(GameText::RootTag)); }

Ref<String> GameSettings::ToString() {
    using namespace GameText;
    // The array order is the output order. The flags altIntroTargets and showIntro are not part of
    // the text.
    const std::pair<const char*, bool> pairs[] = {{SettingsLabel1, variantA}, {SettingsLabel2, variantB},
        {SettingsLabel3, variantExtra}, {SettingsLabel4, rulesEditable}, {SettingsLabel5, variantC},
        {SettingsLabel6, editorMode}, {SettingsLabel7, setupChosen}, {SettingsLabel8, testPlay}};
    Ref<String> text = String::Empty();
    // Each label is followed directly by its value, and no separator is added, so any spacing has
    // to come from the labels themselves.
    for (const auto& [label, value] : pairs) text = String::Concat(String::Concat(text, Lit(label)), TextOf(value));
    return text;
}

// ToString is marked virtual because it replaces the one inherited from Object, which lets the
// hub's Object overload print these settings if they are sent as an argument.
ZORBEL_CLASS_BEGIN(GameSettings, "", "GameSettings", GameImage)
    ZORBEL_FIELD(variantA, zorbel::kPublic)
    ZORBEL_FIELD(variantB, zorbel::kPublic)
    ZORBEL_FIELD(variantExtra, zorbel::kPublic)
    ZORBEL_FIELD(rulesEditable, zorbel::kPublic)
    ZORBEL_FIELD(variantC, zorbel::kPublic)
    ZORBEL_FIELD(editorMode, zorbel::kPublic)
    ZORBEL_FIELD(setupChosen, zorbel::kPublic)
    ZORBEL_FIELD(testPlay, zorbel::kPublic)
    ZORBEL_FIELD(altIntroTargets, zorbel::kPublic)
    ZORBEL_FIELD(showIntro, zorbel::kPublic)
    ZORBEL_METHOD(ClearAll, zorbel::kPublic)
    ZORBEL_METHOD(EnableAltIntroTargets, zorbel::kPublic)
    ZORBEL_METHOD(AltIntroTargetsWithoutIntro, zorbel::kPublic)
    ZORBEL_METHOD(PresetVariantAOnly, zorbel::kPublic)
    ZORBEL_METHOD(PresetStandard, zorbel::kPublic)
    ZORBEL_METHOD(SelectVariantA, zorbel::kPublic)
    ZORBEL_METHOD(SelectVariantB, zorbel::kPublic)
    ZORBEL_METHOD(SelectVariantB2, zorbel::kPublic)
    ZORBEL_METHOD(SelectNoVariant, zorbel::kPublic)
    ZORBEL_METHOD(SelectVariantC, zorbel::kPublic)
    ZORBEL_METHOD(SetVariants, zorbel::kPublic)
    ZORBEL_METHOD(DisableRuleEditing, zorbel::kPublic)
    ZORBEL_METHOD(EnableRuleEditing, zorbel::kPublic)
    ZORBEL_METHOD(EnableVariantExtra, zorbel::kPublic)
    ZORBEL_METHOD(EnterEditor, zorbel::kPublic)
    ZORBEL_METHOD(LeaveEditor, zorbel::kPublic)
    ZORBEL_METHOD(MarkSetupChosen, zorbel::kPublic)
    ZORBEL_METHOD(ClearSetupChosen, zorbel::kPublic)
    ZORBEL_METHOD(StartTestPlay, zorbel::kPublic)
    ZORBEL_METHOD(StopTestPlay, zorbel::kPublic)
    ZORBEL_METHOD(get_variantA, zorbel::kPublic)
    ZORBEL_METHOD(get_variantB, zorbel::kPublic)
    ZORBEL_METHOD(get_variantExtra, zorbel::kPublic)
    ZORBEL_METHOD(get_rulesEditable, zorbel::kPublic)
    ZORBEL_METHOD(get_variantC, zorbel::kPublic)
    ZORBEL_METHOD(get_editorMode, zorbel::kPublic)
    ZORBEL_METHOD(get_setupChosen, zorbel::kPublic)
    ZORBEL_METHOD(get_testPlay, zorbel::kPublic)
    ZORBEL_METHOD(get_altIntroTargets, zorbel::kPublic)
    ZORBEL_METHOD(get_showIntro, zorbel::kPublic)
    ZORBEL_METHOD(IsVariantA, zorbel::kPublic)
    ZORBEL_METHOD(IsVariantB, zorbel::kPublic)
    ZORBEL_METHOD(IsVariantC, zorbel::kPublic)
    ZORBEL_METHOD(IsNotVariantA, zorbel::kPublic)
    ZORBEL_METHOD(IsNotVariantB, zorbel::kPublic)
    ZORBEL_METHOD(IsStandardVariant, zorbel::kPublic)
    ZORBEL_METHOD(IsVariantExtra, zorbel::kPublic)
    ZORBEL_METHOD(SetVariantExtra, zorbel::kPublic)
    ZORBEL_METHOD(IsRulesEditable, zorbel::kPublic)
    ZORBEL_METHOD(IsShowIntro, zorbel::kPublic)
    ZORBEL_METHOD(NoRootObjectByName, zorbel::kPublic)
    ZORBEL_METHOD(ToString, zorbel::kPublic | zorbel::kMethodVirtual)
ZORBEL_CLASS_END()

}  // namespace Game
