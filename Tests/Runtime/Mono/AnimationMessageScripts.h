// State-machine behaviours for the behaviour-message tests, registered in "TestScripts.dll": each message
// writes what it received to the shared life-cycle journal.
#pragma once
#include <string>

#include "Managed/Engine/AnimationModule/Animation.h"
#include "Managed/Engine/AnimationModule/AnimationModuleTypes.h"
#include "Managed/Engine/AnimationModule/AnimationPlayables.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Zorbel/Runtime.h"

namespace AnimationMessageScripts {

using zorbel::Ref;
using Managed::OrvanEngine::Animator;
using Managed::OrvanEngine::AnimatorStateInfo;
using Managed::OrvanEngine::Animations::AnimatorControllerPlayable;

void FillAnimationMessageScripts(zorbel::ImageBuilder& b);

class StateProbe final : public Managed::OrvanEngine::StateMachineBehaviour {
    ZORBEL_CLASS(StateProbe, Managed::OrvanEngine::StateMachineBehaviour)
    void OnStateEnter(Ref<Animator> animator, AnimatorStateInfo info, int32_t layer);
    void OnStateExit(Ref<Animator> animator, AnimatorStateInfo info, int32_t layer, AnimatorControllerPlayable playable);
    void OnStateMachineEnter(Ref<Animator> animator, int32_t pathHash);
};

}  // namespace AnimationMessageScripts
