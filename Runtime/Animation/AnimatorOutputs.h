#pragma once
// What an Animator asks of the outputs bound to it and of the controller playables under their sources: the
// parameter setters answer a status, and the Animator ORs the answers of every controller playable it gathered.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

// Parameter status bits.
enum AnimatorParameterStatus : int32_t
{
    kAnimatorNoControllerPlayable = 0,
    kAnimatorParameterSet = 1,
    kAnimatorParameterTypeMismatch = 2,
    kAnimatorParameterNotFound = 4,
    kAnimatorControllerPlayableInvalid = 8,
    kAnimatorParameterControlledByCurve = 16,
    kAnimatorNoBoundOutput = 64,
};

class AnimatorControllerPlayable;

// A controller playable's parameter access: set bool writes the value, set trigger true, reset trigger false;
// each accepts bool and trigger parameters.
class AnimatorControllerParameters
{
public:
    virtual ~AnimatorControllerParameters() = default;
    virtual int32_t SetBool(uint32_t id, bool value) = 0;
    virtual int32_t SetTrigger(uint32_t id) = 0;
    virtual int32_t ResetTrigger(uint32_t id) = 0;
    // The controller playable these parameters belong to, when they belong to one (the frame's steps ask this of
    // every gathered entry: a virtual call, not a cast through the class tree).
    virtual AnimatorControllerPlayable* AsControllerPlayable() { return nullptr; }
};

class Animator;

// An output whose target is the Animator.
class AnimatorBoundOutput
{
public:
    virtual ~AnimatorBoundOutput() = default;
    // Appends the controller playables found under the output's source, in order; none without a source.
    virtual void CollectControllerPlayables(dynamic_array<AnimatorControllerParameters*>& into) = 0;
    // The Animator is being destroyed: the output must forget it.
    virtual void OnTargetDestroyed(Animator& target) = 0;
    // Whether the output's source is the given node (compared as the address of the whole node).
    virtual bool IsSourcedBy(const void* node) const
    {
        (void)node;
        return false;
    }
};
