#pragma once
// Clip events reaching scripts: the named function called on every script of the animated GameObject
// that has it, with at most one argument taken from the event.
#include "Runtime/Scripting/ScriptingTypes.h"

struct AnimationEvent;
struct AnimatorStateInfo;
struct AnimatorClipInfo;
class AnimationState;
namespace Orvan
{
class Component;
}

// False (nothing called) when the component's GameObject is not active in the hierarchy.
bool FireAnimationEvent(AnimationEvent& event, Orvan::Component& component, AnimationState* state, const AnimatorStateInfo* stateInfo,
    const AnimatorClipInfo* clipInfo);

// A new managed AnimationEvent filled from the record (source 1 for a legacy state, 2 for an Animator); the class
// defaults to the engine's.
ScriptingObjectRef FillManagedAnimationEvent(const AnimationEvent& event, ScriptingClassPtr klass = nullptr);
