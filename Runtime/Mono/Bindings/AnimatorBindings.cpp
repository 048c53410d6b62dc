/*
 * Lets managed scripts set Animator parameters by name, ask about bound playables and stop
 * playback. The three parameter calls share one template, which resolves the animator, turns the
 * name into an ID, runs the given setter and reports the resulting status. The other two calls
 * forward straight to the component.
 */
#include "Runtime/Mono/Bindings/AnimatorBindings.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorParameterID.h"
#include "Runtime/Scripting/BindingConventions.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace
{
// A status other than 1 changed nothing; a wrong type, a missing parameter and a curve-driven one are logged.
template<class TSet>
void SetParameterByName(ScriptingObjectRef self, ScriptingStringPtr name, TSet set)
{
    // The animator is resolved before the name is converted, so the setter has a component to work
    // on.
    Animator* animator = RequireEngineObject<Animator>(self);
    ManagedStringArg text(name);
    // For a trigger named "Jump", the ID made from that text goes to the lambda, which calls
    // SetTrigger and hands its status back. The converted text must outlive this call because the
    // report below uses it again.
    const int32_t status = set(*animator, AnimatorParameterID(text.CStrOrNull()));
    PostAnimatorParameterStatus(status, text.CStrOrNull(), animator->GetInstanceID());
}

void Animator_SetBoolString(ScriptingObjectRef self, ScriptingStringPtr name, bool value)
{
    // The lambda captures the value, so the template needs to know only the animator and the ID.
    SetParameterByName(self, name, [value](Animator& animator, uint32_t id) { return animator.SetBool(id, value); });
}

void Animator_SetTriggerString(ScriptingObjectRef self, ScriptingStringPtr name)
{
    SetParameterByName(self, name, [](Animator& animator, uint32_t id) { return animator.SetTrigger(id); });
}

void Animator_ResetTriggerString(ScriptingObjectRef self, ScriptingStringPtr name)
{
    SetParameterByName(self, name, [](Animator& animator, uint32_t id) { return animator.ResetTrigger(id); });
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
