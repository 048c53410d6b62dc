// What the animation interface answers for the modules outside animation: bone mapping onto an Animator's
// avatar skeleton, the fence of the jobs that read an Animator's pose, and the property evaluators.
#include <algorithm>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Objects/ObjectRegistry.h"

// Looks up each hash by a linear search of the skeleton's ids and stops at the first hash that
// names no node, after writing -1 for it. With hashes {A, X, B}, A at node 4 and X unknown,
// outIndices receives 4 and -1, and its third entry is left untouched.
bool AnimationBindingRegistry::MapBonesToAvatarSkeleton(Animator& animator, const uint32_t* hashes, size_t count, int16_t* outIndices)
{
    // Bones are real transforms then.
    if (animator.GetHasTransformHierarchy())
        return false;
    // Fetched even when the Animator has a constant of its own, because the error below names the
    // avatar.
    Avatar* avatar = dynamic_object_cast<Avatar>(InstanceIdToObject(animator.GetAvatar()));
    // Before its first pass the Animator has cached nothing yet: its avatar's constant is the one it will use.
    const stridel::AvatarConstant* constant = animator.GetAvatarConstant();
    if (constant == nullptr && avatar != nullptr)
        constant = avatar->GetConstant();
    const stridel::Skeleton* skeleton = constant != nullptr ? constant->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr)
        return false;
    // Tested after the skeleton, so an empty request still returns false for an Animator that has
    // none.
    if (count == 0)
        return true;
    const uint32_t* ids = skeleton->ids.Get();
    // Results are int16, whose largest value is 32767, so nodes from 32768 on are not searched.
    // Without an id table the count is 0 and every hash misses.
    const uint32_t nodes = ids != nullptr ? std::min<uint32_t>(skeleton->nodeCount, 32768u) : 0u;
    for (size_t i = 0; i < count; ++i)
    {
        int16_t found = -1;
        // The search ends at the first match, so the lowest node wins if an id occurs twice.
        for (uint32_t node = 0; node < nodes && found < 0; ++node)
            if (ids[node] == hashes[i])
                found = static_cast<int16_t>(node);
        outIndices[i] = found;
        if (found >= 0)
            continue;
        ErrorStringObject(FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar is generated in "
                                       "optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.",
                              avatar != nullptr ? avatar->GetName() : "NULL")
                              .c_str(),
            avatar != nullptr ? avatar->GetInstanceID() : 0);
        return false;
    }
    return true;
}

// Returns the address of the fence itself, not of a copy; the caller does not own it.
JobGroupHandle* AnimationBindingRegistry::GetAnimatorJobFence(Animator& animator)
{
    return &animator.GetPoseReadersFence();
}

AnimatedPropertyEvaluator* AnimationBindingRegistry::CreateAnimatedPropertyEvaluator(Object* clip, Managed::System::Object* object)
{
    auto* animationClip = dynamic_object_cast<AnimationClip>(clip);
    if (animationClip == nullptr)
        return nullptr;
    // Asked for on each call rather than cached, so a factory installed or removed later takes
    // effect at once.
    const AnimatedPropertyEvaluatorFactory* factory = GetAnimatedPropertyEvaluatorFactory();
    if (factory == nullptr)
    {
        LogMessageOnce("Animated property evaluators are not supported in this build without the animation playables: no field is driven.",
            kLog, animationClip->GetInstanceID());
        return nullptr;
    }
    return factory->create(*animationClip, object);
}

void AnimationBindingRegistry::DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator** evaluator)
{
    if (evaluator == nullptr)
        return;
    if (*evaluator != nullptr)
        if (const AnimatedPropertyEvaluatorFactory* factory = GetAnimatedPropertyEvaluatorFactory())
        {
            // The factory receives the address of the caller's pointer and is left to clear it;
            // the return skips the assignment below.
            factory->destroy(evaluator);
            return;
        }
    *evaluator = nullptr;
}
