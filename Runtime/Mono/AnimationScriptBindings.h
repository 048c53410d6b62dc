#pragma once
// The scripting layer's answers to the animation bindings: enum fields of scripts, the behaviour
// running a script asset, and the tables of a script class's animatable fields.
class AnimationBindingRegistry;

// Installs the answers in the registry (and removes them before the registry goes).
void InstallAnimationScriptBindings(AnimationBindingRegistry& registry);
void RemoveAnimationScriptBindings(AnimationBindingRegistry& registry);
