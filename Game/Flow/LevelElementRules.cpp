#include "Game/Flow/LevelElementRules.h"

#include "Game/Flow/FlowText.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"
#include "Managed/Engine/CoreModule/UnsupportedEntryPoint.h"

namespace Game {

using Managed::OrvanEngine::ReportUnsupportedEntryPoint;

void Rule::ctor(int32_t ruleKind, bool on) {
    Object::ctor();
    kind = ruleKind;
    enabled = on;
}

void LevelElementRules::Apply() {
    if (zorbel::IsNull(rules) || rules->get_Length() == 0)
        Managed::OrvanEngine::Debug::LogWarning(Ref<Managed::System::Object>(Lit(FlowText::NoRulesMessage)));
    ApplyAll();
}

std::vector<std::pair<int32_t, bool>> LevelElementRules::SwitchSequence() {
    std::vector<std::pair<int32_t, bool>> out;
    if (!zorbel::IsNull(rules))
        for (int32_t i = 0; i < rules->get_Length(); ++i) out.emplace_back(rules[i]->kind, rules[i]->enabled);
    out.emplace_back(10, pairAEnabled);
    out.emplace_back(11, pairAEnabled);
    out.emplace_back(13, pairBEnabled);
    out.emplace_back(12, pairBEnabled);
    return out;
}

void LevelElementRules::ApplyAll() {
    // The switch elements that receive these states are part of the board, which is not built yet.
    ReportUnsupportedEntryPoint("LevelSwitchElement.SendSwitch");
}

void LevelElementRules::SetPair(int32_t kind, bool on) {
    if (kind == 10 || kind == 11)
        pairAEnabled = on;
    else
        pairBEnabled = on;
}

void LevelElementRules::SetRule(int32_t kind, bool on) {
    const int32_t count = zorbel::IsNull(rules) ? 0 : rules->get_Length();
    bool matched = false;
    for (int32_t i = 0; i < count; ++i) {
        if (rules[i]->kind != kind) continue;
        rules[i]->enabled = on;
        matched = true;
    }
    if (matched) return;
    Ref<Array<Ref<Rule>>> grown = Array<Ref<Rule>>::New(count + 1);
    for (int32_t i = 0; i < count; ++i) grown[i] = rules[i];
    grown[count] = zorbel::New<Rule>(kind, on);
    rules = grown;
}

void LevelElementRules::ApplySetup(Ref<LevelSetup> setup) {
    pairAEnabled = setup->pairAEnabled;
    pairBEnabled = setup->pairBEnabled;
    rules = Array<Ref<Rule>>::New(0);
    if (zorbel::IsNull(setup->rules) || setup->rules->get_Length() == 0) return;
    // A record names its element kind, and the element kinds are part of the board, which is not built yet.
    ReportUnsupportedEntryPoint("LevelElementRules.ApplySetup.ElementKind");
}

ZORBEL_CLASS_BEGIN(Rule, "", "Rule", GameImage)
    b.Flags(zorbel::kTypeSerializable);
    ZORBEL_METHOD_SIG_NAMED(ctor, ".ctor", void (Self::*)(int32_t, bool), zorbel::kPublic)
    ZORBEL_FIELD(kind, zorbel::kPublic)
    ZORBEL_FIELD(enabled, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(LevelElementRules, "", "LevelElementRules", GameImage)
    ZORBEL_FIELD(rules, zorbel::kPublic)
    ZORBEL_FIELD(pairAEnabled, zorbel::kPublic)
    ZORBEL_FIELD(pairBEnabled, zorbel::kPublic)
    ZORBEL_METHOD(Apply, zorbel::kPublic)
    ZORBEL_METHOD(ApplyAll, zorbel::kPublic)
    ZORBEL_METHOD(SetPair, zorbel::kPublic)
    ZORBEL_METHOD(SetRule, zorbel::kPublic)
    ZORBEL_METHOD(ApplySetup, zorbel::kPublic)
ZORBEL_CLASS_END()

}  // namespace Game
