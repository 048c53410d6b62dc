/*
 * Runs both binding registrations of the module, the Animator's first.
 */
#include "Runtime/Animation/AnimationModule.h"

#include "Runtime/Animation/AnimationBindings.h"
#include "Runtime/Animation/AnimatorBindings.h"

void RegisterAnimationModule()
{
    RegisterAnimatorBindings();
    RegisterAnimationBindings();
}
