// Stage animation's state-machine behaviour, on the trigger walker's "Walk" state: it logs the state's enter with
// its layer and the frame, and, once, the frame of its thirtieth update.
#pragma once
#include <cstdint>

#include "Managed/Engine/AnimationModule/Animation.h"
#include "Managed/Engine/AnimationModule/AnimationModuleTypes.h"
#include "Managed/Engine/AnimationModule/Animator.h"

namespace Game {

using zorbel::Ref;

class WalkStateProbe final : public Managed::OrvanEngine::StateMachineBehaviour {
    ZORBEL_CLASS(WalkStateProbe, Managed::OrvanEngine::StateMachineBehaviour)
    static constexpr const char* LogPrefix = "WalkStateProbe: ";
    static constexpr int32_t LoggedUpdate = 30;
    // The state's name as the log shows it, stored with the behaviour.
    Ref<Managed::System::String> stateName;
    int32_t updates;

    void ctor() { updates = 0; StateMachineBehaviour::ctor(); }
    void OnStateEnter(Ref<Managed::OrvanEngine::Animator> animator, Managed::OrvanEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateUpdate(Ref<Managed::OrvanEngine::Animator> animator, Managed::OrvanEngine::AnimatorStateInfo info, int32_t layer);
};

void RegisterWalkStateProbe(zorbel::ImageBuilder& b);

}  // namespace Game
