/*
 * Script classes that turn each call they receive into one line of text in the shared life-cycle
 * journal, where tests compare it. The state-machine probes write the path hash, layer and
 * playable version they were given, and EventProbe writes the argument of a clip event. The class
 * tables below the methods expose them to the runtime by name, and FillAnimationMessageScripts
 * adds the classes to an image. The journal text is part of the tests' expectations, so any change
 * of wording or spacing has to be made in both places.
 */
#include "Tests/Runtime/Mono/AnimationMessageScripts.h"

#include "Tests/Runtime/Mono/LifeCycleScripts.h"
#include "Tests/Runtime/Mono/TestScripts.h"

namespace AnimationMessageScripts {

using TestScripts::ScriptsImage;

void StateProbe::OnStateEnter(Ref<Animator>, AnimatorStateInfo info, int32_t layer) {
    LifeCycleScripts::Record(this, ("Enter " + std::to_string(info.m_FullPath) + " " + std::to_string(layer)).c_str());
}

// The handle's version is recorded because it shows that a filled-in playable reached the script
// and not merely a default one.
void StateProbe::OnStateExit(Ref<Animator>, AnimatorStateInfo info, int32_t layer, AnimatorControllerPlayable playable) {
    LifeCycleScripts::Record(this, ("Exit " + std::to_string(info.m_FullPath) + " " + std::to_string(layer) + " version " +
                                    std::to_string(playable.m_Handle.m_Version)).c_str());
}

void StateProbe::OnStateMachineEnter(Ref<Animator>, int32_t pathHash) {
    LifeCycleScripts::Record(this, ("MachineEnter " + std::to_string(pathHash)).c_str());
}

// The "Shared" prefix keeps these entries apart from StateProbe's "Enter" when both behaviours
// write to one journal.
void SharedStateProbe::OnStateEnter(Ref<Animator>, AnimatorStateInfo info, int32_t layer) {
    LifeCycleScripts::Record(this, ("SharedEnter " + std::to_string(info.m_FullPath) + " " + std::to_string(layer)).c_str());
}

void SignatureProbe::OnStateEnter(Ref<Animator>, AnimatorStateInfo info) {
    LifeCycleScripts::Record(this, ("Enter " + std::to_string(info.m_FullPath)).c_str());
}

// Takes a string where the other probes take the Animator, so the parameter count alone does not
// decide whether it fits. An "Exit" entry without values shows that it was called at all.
void SignatureProbe::OnStateExit(Ref<zorbel::String>, int32_t, int32_t) {
    LifeCycleScripts::Record(this, "Exit");
}

void SignatureProbe::OnStateUpdate(int32_t, int32_t) {
    LifeCycleScripts::Record(this, "Update");
}

void SignatureProbe::OnStateMove() {
    LifeCycleScripts::Record(this, "Move");
}

// Has one parameter more than StateProbe's longest method. The value of extra is written out so
// that the journal shows what a caller supplied for it.
void SignatureProbe::OnStateIK(Ref<Animator>, AnimatorStateInfo info, int32_t layer, AnimatorControllerPlayable playable, int32_t extra) {
    LifeCycleScripts::Record(this, ("IK " + std::to_string(info.m_FullPath) + " " + std::to_string(layer) + " version " +
                                    std::to_string(playable.m_Handle.m_Version) + " extra " + std::to_string(extra)).c_str());
}

void SignatureProbe::OnStateMachineEnter(Ref<Animator>, Ref<zorbel::String>) {
    LifeCycleScripts::Record(this, "MachineEnter");
}

void SignatureProbe::OnStateMachineExit(Ref<Animator>) {
    LifeCycleScripts::Record(this, "MachineExit");
}

void EventProbe::TakeSuit(SerializationFixtures::Suit suit) {
    LifeCycleScripts::Record(this, ("Suit " + std::to_string(static_cast<int32_t>(suit))).c_str());
}

// Both strings are dereferenced without a null check, so an event sent here needs a function name
// and a string parameter.
void EventProbe::TakeEvent(Ref<Managed::OrvanEngine::AnimationEvent> event) {
    LifeCycleScripts::Record(this, ("Event " + event->m_FunctionName->ToUtf8() + " " + std::to_string(event->m_IntParameter) + " " +
                                    event->m_StringParameter->ToUtf8() + " source " + std::to_string(event->m_Source)).c_str());
}

// The two references point into the event record, which the parameter keeps alive for the whole
// call. A missing state sender is written as "no state" instead of being dereferenced.
void EventProbe::TakeSource(Ref<Managed::OrvanEngine::AnimationEvent> event) {
    const auto& state = event->m_AnimatorStateInfo;
    const auto& clip = event->m_AnimatorClipInfo;
    LifeCycleScripts::Record(this, ("Source " + std::to_string(event->m_Source) + (zorbel::IsNull(event->m_StateSender) ? " no state" : " state") +
                                    " name " + std::to_string(state.m_Name) + " at " + std::to_string(state.m_NormalizedTime) + " clip " +
                                    std::to_string(clip.m_ClipInstanceID) + " weight " + std::to_string(clip.m_Weight)).c_str());
}

void EventProbe::TakeGameObject(Ref<Managed::OrvanEngine::GameObject> gameObject) {
    // The temporary string lives until the end of the full statement, so its c_str() stays valid
    // while Record runs. Storing that pointer in a variable first would leave it dangling.
    LifeCycleScripts::Record(this, gameObject ? ("GameObject " + gameObject->get_name()->ToUtf8()).c_str() : "GameObject null");
}

// Clip events name their function as text, so the names listed here must equal the strings the
// dispatch tests fire, such as "TakeSuit".
ZORBEL_CLASS_BEGIN(EventProbe, "Tests", "EventProbe", ScriptsImage)
    ZORBEL_METHOD(TakeSuit, zorbel::kPublic)
    ZORBEL_METHOD(TakeEvent, zorbel::kPublic)
    ZORBEL_METHOD(TakeGameObject, zorbel::kPublic)
    ZORBEL_METHOD(TakeSource, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(StateProbe, "Tests", "StateProbe", ScriptsImage)
    ZORBEL_METHOD(OnStateEnter, zorbel::kPublic)
    ZORBEL_METHOD(OnStateExit, zorbel::kPublic)
    ZORBEL_METHOD(OnStateMachineEnter, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SignatureProbe, "Tests", "SignatureProbe", ScriptsImage)
    ZORBEL_METHOD(OnStateEnter, zorbel::kPublic)
    ZORBEL_METHOD(OnStateExit, zorbel::kPublic)
    ZORBEL_METHOD(OnStateUpdate, zorbel::kPublic)
    ZORBEL_METHOD(OnStateMove, zorbel::kPublic)
    ZORBEL_METHOD(OnStateIK, zorbel::kPublic)
    ZORBEL_METHOD(OnStateMachineEnter, zorbel::kPublic)
    ZORBEL_METHOD(OnStateMachineExit, zorbel::kPublic)
ZORBEL_CLASS_END()

ZORBEL_CLASS_BEGIN(SharedStateProbe, "Tests", "SharedStateProbe", ScriptsImage)
    ZORBEL_CLASS_ATTRIBUTE(Managed::OrvanEngine::SharedBetweenAnimatorsAttribute)
    ZORBEL_METHOD(OnStateEnter, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillAnimationMessageScripts(zorbel::ImageBuilder& b) {
    // A probe becomes part of the image only through an Add call here, so a new class needs both
    // its table above and a line in this function.
    b.Add<StateProbe>();
    b.Add<SharedStateProbe>();
    b.Add<SignatureProbe>();
    b.Add<EventProbe>();
}

}  // namespace AnimationMessageScripts
