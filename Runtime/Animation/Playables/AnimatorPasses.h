#pragma once
// The Animators' two passes, one call per phase for every Animator driven in it: the prepare pass binds what
// needs binding, prepares the outputs' subtrees and runs root motion; the write pass evaluates the animation into
// each Animator's values and writes them back into its hierarchy and components.
#include <cstdint>

class AnimationPlayableOutput;

void RunAnimatorPasses(AnimationPlayableOutput* const* outputs, int32_t count, bool prepare, bool write, bool forced);

// Installs the passes and the Animators' graph hooks (the player does this with the animation module).
void RegisterAnimatorEvaluation();
void UnregisterAnimatorEvaluation();
