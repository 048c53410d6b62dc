#include "Runtime/Mono/Bindings/AnimationModule.h"

#include "Runtime/Mono/Bindings/AnimationBindings.h"
#include "Runtime/Mono/Bindings/AnimatorBindings.h"

void RegisterAnimationModule()
{
    RegisterAnimatorBindings();
    RegisterAnimationBindings();
}
