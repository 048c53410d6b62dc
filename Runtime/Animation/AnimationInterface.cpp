#include "Runtime/Animation/AnimationInterface.h"

#include "Runtime/Core/DynamicArray.h"

namespace
{
const AnimatedPropertyEvaluatorFactory* gEvaluatorFactory = nullptr;
}

bool IAnimation::ResolveBonePathHashes(Animator& animator, const uint32_t* hashes, int32_t count, int32_t* outTransformIndices)
{
    if (count < 0)
        return false;
    dynamic_array<int16_t> nodes(kMemTempAlloc);
    if (!nodes.resize_initialized(static_cast<size_t>(count), true))
        return false;
    for (int32_t i = 0; i < count; ++i)
        nodes[i] = static_cast<int16_t>(outTransformIndices[i]);
    const bool mapped = MapBonesToAvatarSkeleton(animator, hashes, static_cast<size_t>(count), nodes.data());
    for (int32_t i = 0; i < count; ++i)
        outTransformIndices[i] = nodes[i];
    return mapped;
}

void SetAnimatedPropertyEvaluatorFactory(const AnimatedPropertyEvaluatorFactory* factory)
{
    gEvaluatorFactory = factory;
}

const AnimatedPropertyEvaluatorFactory* GetAnimatedPropertyEvaluatorFactory()
{
    return gEvaluatorFactory;
}
