#include "Runtime/Mono/Bindings/AnimationModule.h"

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Mono/AnimationEventDispatch.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/ControllerConstant.h"
#include "Runtime/Mono/AnimationScriptBindings.h"
#include "Runtime/Mono/Bindings/AnimationBindings.h"
#include "Runtime/Mono/Bindings/AnimationScriptClassHook.h"
#include "Runtime/Mono/Bindings/AnimatorBindings.h"
#include "Runtime/Mono/StateMachineBehaviourMessages.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/PlayerLoop/EngineModuleRegistry.h"

namespace
{
// Clip events fired for an Animator reach the scripts of its GameObject.
bool FireClipEventOnComponent(AnimationEvent& event, Object& target, const AnimatorStateInfo* stateInfo, const AnimatorClipInfo* clipInfo)
{
    Orvan::Component* component = dynamic_object_cast<Orvan::Component>(&target);
    return component != nullptr && FireAnimationEvent(event, *component, nullptr, stateInfo, clipInfo);
}

// Clip events of a legacy state reach the scripts of its Animation's GameObject, with the state as sender.
bool FireLegacyClipEvent(AnimationEvent& event, Animation& component, AnimationState& state)
{
    return FireAnimationEvent(event, component, &state, nullptr, nullptr);
}

// The binding registry is the animation interface from the module's start, before the classes register their
// custom bindings; the state-machine behaviour messages join the script method table, and the hook that marks
// state-machine behaviour classes is in place, before any script's table is built.
void StartAnimationModule()
{
    stridel::RegisterAvatarConstantRenamedFields();
    stridel::RegisterControllerConstantRenamedFields();
    InstallStateMachineBehaviourSlots();
    InstallStateMachineBehaviourServices();
    InstallAnimationScriptClassHook();
    AnimationClip::SetEventFirer(&FireClipEventOnComponent);
    SetLegacyAnimationEventFirer(&FireLegacyClipEvent);
    CreateAnimationBindingRegistry();
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    if (registry == nullptr)
        return;
    InstallAnimationScriptBindings(*registry);
    SetAnimationInterface(registry);
}

void StopAnimationModule()
{
    RemoveStateMachineBehaviourSlots();
    RemoveStateMachineBehaviourServices();
    RemoveAnimationScriptClassHook();
    AnimationClip::SetEventFirer(nullptr);
    SetLegacyAnimationEventFirer(nullptr);
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    if (registry == nullptr)
        return;
    if (GetAnimationInterface() == registry)
        SetAnimationInterface(nullptr);
    RemoveAnimationScriptBindings(*registry);
    DestroyAnimationBindingRegistry();
}
}

void RegisterAnimationModule()
{
    RegisterAnimatorBindings();
    RegisterAnimationBindings();
    SetEngineModuleHooks(kEngineModule_Animation, EngineModuleHooks{&StartAnimationModule, &StopAnimationModule});
}
