#pragma once
// The managed legacy Animation's internal calls: stop, the playing query, play by name or the default clip, and
// its states by index.
#include "Runtime/Scripting/ScriptingTypes.h"

class AnimationState;

void RegisterAnimationBindings();

// The one managed wrapper of a legacy animation state, made on first request; null without the animation module.
ScriptingObjectRef GetAnimationStateWrapper(AnimationState& state);
