#pragma once
// The animation module's interface slot (GetAnimationInterface): what other modules ask of it.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Core/DynamicArray.h"

class AnimatedPropertyEvaluator;
class AnimationClip;
class Animator;
struct JobGroupHandle;
namespace Managed::System
{
class Object;
}

class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // The node of the Animator's avatar skeleton that each bone path hash (CRC-32 of the path below the
    // Animator) names, one per hash, for an Animator without a transform hierarchy. False when the Animator keeps
    // its transforms, has no skeleton, or a hash names no node (entries after the first miss stay as they were).
    // A module without skeletons maps none.
    virtual bool MapBonesToAvatarSkeleton(Animator& animator, const uint32_t* hashes, size_t count, int16_t* outIndices)
    {
        (void)animator, (void)hashes, (void)count, (void)outIndices;
        return false;
    }
    // The same mapping in the int32 form the skinned renderers keep.
    virtual bool ResolveBonePathHashes(Animator& animator, const uint32_t* hashes, int32_t count, int32_t* outTransformIndices)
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
    // Curves of the custom binding number on objects of the type go through the binding.
    virtual void RegisterAnimationBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding) = 0;
    // The group of other modules' jobs that read the Animator's pose; the Animator waits for it before it drops
    // or rebuilds what they read. Null from a module without Animators.
    virtual JobGroupHandle* GetAnimatorJobFence(Animator& animator)
    {
        (void)animator;
        return nullptr;
    }
    // An evaluator that drives the managed object's float and bool fields from the clip's float curves; null when
    // the object is not an AnimationClip or the module cannot make one.
    virtual AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(Object* clip, Managed::System::Object* object)
    {
        (void)clip, (void)object;
        return nullptr;
    }
    // Frees what CreateAnimatedPropertyEvaluator made and sets the pointer to null.
    virtual void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator** evaluator)
    {
        if (evaluator != nullptr)
            *evaluator = nullptr;
    }
    // The earlier name of RegisterAnimationBinding, kept for its callers.
    void RegisterCustomBinding(const TypeDescriptor* type, int customBindingType, IAnimationBinding* binding)
    {
        RegisterAnimationBinding(type, customBindingType, binding);
    }
};

// The evaluators live with the playables, above this module; that layer installs how they are made and freed.
struct AnimatedPropertyEvaluatorFactory
{
    AnimatedPropertyEvaluator* (*create)(AnimationClip& clip, Managed::System::Object* object);
    void (*destroy)(AnimatedPropertyEvaluator** evaluator);
};
// Null removes it.
void SetAnimatedPropertyEvaluatorFactory(const AnimatedPropertyEvaluatorFactory* factory);
const AnimatedPropertyEvaluatorFactory* GetAnimatedPropertyEvaluatorFactory();
