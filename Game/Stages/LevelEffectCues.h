// The level's effect cues: the pulse target's tap spawns its tap effect through the target's effect spawner, the
// goal, once reached, starts its burst and plays the sound controller's cue at it, and a UI button's click plays the
// controller's press cue; a tap behaviour's own press plays the controller's tap cue, and its cue logger, which
// lets the behaviour's taps through, tells when. Each logs the frame it acts on, so a run's frames and wave
// output can be read against it.
#pragma once
#include "Game/EffectScripts/ParticleHelpers.h"
#include "Game/Flow/LevelGoal.h"
#include "Game/Framework/TapBehaviours.h"
#include "Managed/Engine/ParticleSystemModule/ParticleSystem.h"
#include "Managed/UI/UiButton.h"

namespace Game {

using zorbel::Ref;

class TapEffectTrigger final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TapEffectTrigger, Managed::OrvanEngine::MonoBehaviour)
    Ref<ParticleAttach> spawner;
    bool watching;

    // The hub's tap event, which the tapped target's pulse sends from the root down.
    void OnLevelTap();
    // Tells once that the last spawned effect has gone.
    void Update();
};

class GoalCelebration final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(GoalCelebration, Managed::OrvanEngine::MonoBehaviour)
    Ref<LevelGoal> goal;
    Ref<Managed::OrvanEngine::ParticleSystem> burst;
    bool celebrated;

    void Update();
};

class UiPressCue final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(UiPressCue, Managed::OrvanEngine::MonoBehaviour)
    Ref<Managed::OrvanEngine::UI::UiButton> button;

    // Listens to the button's click from its start on.
    void Start();
    void OnPress();
};

class TapPressCue final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(TapPressCue, Managed::OrvanEngine::MonoBehaviour)
    Ref<TapBehaviourBase> tap;

    // A tap behaviour takes no tap until it is allowed to.
    void Start();
    // The tap behaviour's message, sent to its own object just before its press.
    void OnTapPressed();
};

void RegisterLevelEffectCues(zorbel::ImageBuilder& b);

}  // namespace Game
