#include "Runtime/Mono/Bindings/AnimationModule.h"

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Mono/AnimationScriptBindings.h"
#include "Runtime/Mono/Bindings/AnimationBindings.h"
#include "Runtime/Mono/Bindings/AnimatorBindings.h"
#include "Runtime/Mono/StateMachineBehaviourMessages.h"
#include "Runtime/Objects/ModuleInterfaces.h"
#include "Runtime/Player/EngineModuleRegistry.h"

namespace
{
// The binding registry exists from the module's start, before the classes register their custom bindings.
void StartAnimationModule()
{
    CreateAnimationBindingRegistry();
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    if (registry == nullptr)
        return;
    InstallAnimationScriptBindings(*registry);
    SetAnimationInterface(registry);
}

void StopAnimationModule()
{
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
    InstallStateMachineBehaviourSlots();
    SetEngineModuleHooks(kEngineModule_Animation, EngineModuleHooks{&StartAnimationModule, &StopAnimationModule});
}
