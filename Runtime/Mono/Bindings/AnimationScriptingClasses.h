#pragma once
// The managed classes of the animation module that native code makes objects of, looked up in
// "OrvanEngine.AnimationModule.dll" once per domain load; null without that assembly.
#include "Runtime/Mono/ScriptingTypes.h"

struct AnimationScriptingClasses
{
    ScriptingClassPtr animationState;
};

const AnimationScriptingClasses& GetAnimationScriptingClasses();
