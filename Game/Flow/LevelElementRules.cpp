/*
 * Keeps the on/off state of switchable level elements and sends it to the switches in a fixed
 * order. ApplySetup, SetRule and SetPair change only the stored state; nothing reaches the level
 * until Apply or ApplyAll runs. ApplyAll first switches everything off and then sends what
 * SwitchSequence lists, so a kind without an entry is sent nothing after the off.
 */
#include "Game/Flow/LevelElementRules.h"

#include "Game/Board/LevelElement.h"
#include "Game/Flow/FlowText.h"
#include "Game/Framework/EnumNames.h"
#include "Game/Framework/GameStrings.h"
#include "Game/GameImage.h"
#include "Managed/Engine/CoreModule/Debug.h"

namespace Game {


void Rule::ctor(int32_t ruleKind, bool on) {
    Object::ctor();
    kind = ruleKind;
    enabled = on;
}

void LevelElementRules::Apply() {
    if (zorbel::IsNull(rules) || rules->get_Length() == 0)
        Managed::OrvanEngine::Debug::LogWarning(Ref<Managed::System::Object>(Lit(FlowText::NoRulesMessage)));
    // Also runs after the warning, because the two pairs are sent even without rules.
    ApplyAll();
}

std::vector<std::pair<int32_t, bool>> LevelElementRules::SwitchSequence() {
    std::vector<std::pair<int32_t, bool>> out;
    if (!zorbel::IsNull(rules))
        for (int32_t i = 0; i < rules->get_Length(); ++i) out.emplace_back(rules[i]->kind, rules[i]->enabled);
    // One rule (3, on) with pair A on and pair B off gives (3, on), (10, on), (11, on), (13, off),
    // (12, off). A rule that itself has a kind from 10 to 13 comes earlier, so the pair's value
    // follows it.
    out.emplace_back(10, pairAEnabled);
    out.emplace_back(11, pairAEnabled);
    out.emplace_back(13, pairBEnabled);
    out.emplace_back(12, pairBEnabled);
    return out;
}

void LevelElementRules::ApplyAll() {
    LevelSwitchElement::SendAllSwitchesOff();
    for (const auto& [kind, on] : SwitchSequence()) LevelSwitchElement::SendSwitch(static_cast<SwitchId>(kind), on);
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
    // No early exit: several rules may share a kind, and all of them must change.
    for (int32_t i = 0; i < count; ++i) {
        if (rules[i]->kind != kind) continue;
        rules[i]->enabled = on;
        matched = true;
    }
    if (matched) return;
    // Arrays have a fixed length: two rules and a new kind give an array of three, with the new
    // rule at index 2.
    Ref<Array<Ref<Rule>>> grown = Array<Ref<Rule>>::New(count + 1);
    for (int32_t i = 0; i < count; ++i) grown[i] = rules[i];
    grown[count] = zorbel::New<Rule>(kind, on);
    rules = grown;
}

void LevelElementRules::ApplySetup(Ref<LevelSetup> setup) {
    pairAEnabled = setup->pairAEnabled;
    pairBEnabled = setup->pairBEnabled;
    const int32_t count = zorbel::IsNull(setup->rules) ? 0 : setup->rules->get_Length();
    Ref<Array<Ref<Rule>>> made = Array<Ref<Rule>>::New(count);
    for (int32_t i = 0; i < count; ++i) {
        const RuleRecord& record = setup->rules[i];
        made[i] = zorbel::New<Rule>(static_cast<int32_t>(EnumNames<SwitchId>::Parse(record.kind)), record.enabled);
    }
    // Assigned last, so a kind name that Parse rejects leaves the previous rules in place. A setup
    // without a rule list gives an empty array, not null.
    rules = made;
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
