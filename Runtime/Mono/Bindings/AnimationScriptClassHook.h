#pragma once
// The animation module's hook on every script class's method cache: whether the class is a state-machine
// behaviour and whether it is shared between animators. Installed and removed with the animation module.
struct MonoScriptCache;

void AnimationScriptClassHook(MonoScriptCache& cache);
void InstallAnimationScriptClassHook();
void RemoveAnimationScriptClassHook();
