#include "Runtime/Mono/Bindings/AnimatorBindings.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorParameterID.h"
#include "Runtime/Mono/Bindings/BindingConventions.h"
#include "Runtime/Mono/InternalCallRegistration.h"

namespace
{
// A status other than 1 changed nothing, and the script is not told.
uint32_t ParameterID(ScriptingStringPtr name)
{
    ManagedStringArg text(name);
    return AnimatorParameterID(text.CStrOrNull());
}

void Animator_SetBoolString(ScriptingObjectRef self, ScriptingStringPtr name, bool value)
{
    Animator* animator = RequireEngineObject<Animator>(self);
    animator->SetBool(ParameterID(name), value);
}

void Animator_SetTriggerString(ScriptingObjectRef self, ScriptingStringPtr name)
{
    Animator* animator = RequireEngineObject<Animator>(self);
    animator->SetTrigger(ParameterID(name));
}

void Animator_ResetTriggerString(ScriptingObjectRef self, ScriptingStringPtr name)
{
    Animator* animator = RequireEngineObject<Animator>(self);
    animator->ResetTrigger(ParameterID(name));
}

bool Animator_get_hasBoundPlayables(ScriptingObjectRef self)
{
    return RequireEngineObject<Animator>(self)->HasBoundPlayables();
}

void Animator_StopPlayback(ScriptingObjectRef self)
{
    RequireEngineObject<Animator>(self)->StopPlayback();
}
}

void RegisterAnimatorBindings()
{
    RegisterInternalCall("OrvanEngine.Animator::SetBoolString", &Animator_SetBoolString);
    RegisterInternalCall("OrvanEngine.Animator::SetTriggerString", &Animator_SetTriggerString);
    RegisterInternalCall("OrvanEngine.Animator::ResetTriggerString", &Animator_ResetTriggerString);
    RegisterInternalCall("OrvanEngine.Animator::get_hasBoundPlayables", &Animator_get_hasBoundPlayables);
    RegisterInternalCall("OrvanEngine.Animator::StopPlayback", &Animator_StopPlayback);
}
