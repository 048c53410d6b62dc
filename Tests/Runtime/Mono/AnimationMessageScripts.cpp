#include "Tests/Runtime/Mono/AnimationMessageScripts.h"

#include "Tests/Runtime/Mono/LifeCycleScripts.h"
#include "Tests/Runtime/Mono/TestScripts.h"

namespace AnimationMessageScripts {

using TestScripts::ScriptsImage;

void StateProbe::OnStateEnter(Ref<Animator>, AnimatorStateInfo info, int32_t layer) {
    LifeCycleScripts::Record(this, ("Enter " + std::to_string(info.m_FullPath) + " " + std::to_string(layer)).c_str());
}

void StateProbe::OnStateExit(Ref<Animator>, AnimatorStateInfo info, int32_t layer, AnimatorControllerPlayable playable) {
    LifeCycleScripts::Record(this, ("Exit " + std::to_string(info.m_FullPath) + " " + std::to_string(layer) + " version " +
                                    std::to_string(playable.m_Handle.m_Version)).c_str());
}

void StateProbe::OnStateMachineEnter(Ref<Animator>, int32_t pathHash) {
    LifeCycleScripts::Record(this, ("MachineEnter " + std::to_string(pathHash)).c_str());
}

ZORBEL_CLASS_BEGIN(StateProbe, "Tests", "StateProbe", ScriptsImage)
    ZORBEL_METHOD(OnStateEnter, zorbel::kPublic)
    ZORBEL_METHOD(OnStateExit, zorbel::kPublic)
    ZORBEL_METHOD(OnStateMachineEnter, zorbel::kPublic)
ZORBEL_CLASS_END()

void FillAnimationMessageScripts(zorbel::ImageBuilder& b) { b.Add<StateProbe>(); }

}  // namespace AnimationMessageScripts
