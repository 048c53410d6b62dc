/*
 * Keeps one global factory pointer, null until set; the factory is not copied, so it must outlive
 * its use.
 */
#include "Runtime/Animation/AnimationInterface.h"

namespace
{
const AnimatedPropertyEvaluatorFactory* gEvaluatorFactory = nullptr;
}

void SetAnimatedPropertyEvaluatorFactory(const AnimatedPropertyEvaluatorFactory* factory)
{
    gEvaluatorFactory = factory;
}

const AnimatedPropertyEvaluatorFactory* GetAnimatedPropertyEvaluatorFactory()
{
    return gEvaluatorFactory;
}
