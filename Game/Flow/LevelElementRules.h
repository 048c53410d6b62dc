// Which kinds of switchable level elements are on: one rule per element kind, and the two switch pairs (kinds 10 and
// 11, kinds 12 and 13), pushed to the level's switches at level start.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "Game/Flow/LevelData.h"
#include "Managed/Engine/CoreModule/GameObject.h"

namespace Game {

class Rule final : public Managed::System::Object {
    ZORBEL_CLASS(Rule, Managed::System::Object)
    int32_t kind;
    bool enabled;

    void ctor(int32_t ruleKind, bool on);
};

class LevelElementRules final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(LevelElementRules, Managed::OrvanEngine::MonoBehaviour)
    Ref<Array<Ref<Rule>>> rules;
    bool pairAEnabled;
    bool pairBEnabled;

    // Warns when there are no rules, then applies them all.
    void Apply();
    void ApplyAll();
    // The switch states ApplyAll sends after switching everything off: the rules in order (a null list counts as
    // empty), then kinds 10, 11, 13 and 12.
    std::vector<std::pair<int32_t, bool>> SwitchSequence();
    void SetPair(int32_t kind, bool on);
    // Changes every rule of that kind, or appends one when none matched.
    void SetRule(int32_t kind, bool on);
    void ApplySetup(Ref<LevelSetup> setup);
};

}  // namespace Game
