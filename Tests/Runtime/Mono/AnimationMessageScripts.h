// State-machine behaviours for the behaviour-message tests, and a script for the clip-event argument tests, registered in "TestScripts.dll": each message
// writes what it received to the shared life-cycle journal.
#pragma once
#include <string>

#include "Managed/Engine/AnimationModule/Animation.h"
#include "Managed/Engine/AnimationModule/AnimationModuleTypes.h"
#include "Managed/Engine/AnimationModule/AnimationPlayables.h"
#include "Managed/Engine/AnimationModule/Animator.h"
#include "Managed/Engine/CoreModule/GameObject.h"
#include "Tests/Runtime/Mono/Serialization/SerializationFixtures.h"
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

// Behaviour methods of other parameter lists: the messages fill only those whose parameters take their arguments.
class SignatureProbe final : public Managed::OrvanEngine::StateMachineBehaviour {
    ZORBEL_CLASS(SignatureProbe, Managed::OrvanEngine::StateMachineBehaviour)
    void OnStateEnter(Ref<Animator> animator, AnimatorStateInfo info);
    void OnStateExit(Ref<zorbel::String> name, int32_t a, int32_t b);
    void OnStateUpdate(int32_t a, int32_t b);
    void OnStateMove();
    void OnStateIK(Ref<Animator> animator, AnimatorStateInfo info, int32_t layer, AnimatorControllerPlayable playable, int32_t extra);
    void OnStateMachineEnter(Ref<Animator> animator, Ref<zorbel::String> name);
    void OnStateMachineExit(Ref<Animator> animator);
};

// A behaviour every Animator shares instead of copying.
class SharedStateProbe final : public Managed::OrvanEngine::StateMachineBehaviour {
    ZORBEL_CLASS(SharedStateProbe, Managed::OrvanEngine::StateMachineBehaviour)
    void OnStateEnter(Ref<Animator> animator, AnimatorStateInfo info, int32_t layer);
};

// Clip-event functions whose one parameter is an enum, an event record or a game object.
class EventProbe final : public Managed::OrvanEngine::MonoBehaviour {
    ZORBEL_CLASS(EventProbe, Managed::OrvanEngine::MonoBehaviour)
    void TakeSuit(SerializationFixtures::Suit suit);
    void TakeEvent(Ref<Managed::OrvanEngine::AnimationEvent> event);
    void TakeGameObject(Ref<Managed::OrvanEngine::GameObject> gameObject);
    // Records who fired the event: the source kind, the state's name hash and time, the clip and its weight.
    void TakeSource(Ref<Managed::OrvanEngine::AnimationEvent> event);
};

}  // namespace AnimationMessageScripts
