#pragma once
// What the Animator will build per binding, for tests: the clip-set bindings of a few clips, the pass constant
// over their value layout (generic avatar, no root values), defaults (zero positions and floats, identity
// rotations, unit scales), the two pass inputs (the animation pass requests every value) and a destination.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/Playables/AnimationPlayableOutput.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"

namespace orvan::test
{
class AnimationPassRig
{
public:
    explicit AnimationPassRig(const std::vector<AnimationClip*>& clips);
    ~AnimationPassRig();
    AnimationPassRig(const AnimationPassRig&) = delete;
    AnimationPassRig& operator=(const AnimationPassRig&) = delete;

    bool IsValid() const { return bindings != nullptr && destination != nullptr; }
    // Prepares the node's subtree (as a binding does) and runs one pass into the destination.
    void Prepare(AnimationPlayable& node, bool force = false);
    void RunRootMotion(AnimationPlayable& node);
    void RunAnimation(AnimationPlayable& node);
    // The rig of a humanoid Animator: the constant says human and the destination carries a human pose.
    void MakeHuman();
    AnimationEvalOutputRef Reference() { return AnimationEvalOutputRef{destination, 0, 0}; }

    // The value index of a float curve's binding in the layout, -1 when absent.
    int32_t FloatIndex(uint32_t path, uint32_t attribute) const;
    int32_t PositionIndex(uint32_t path) const;

    stridel::memory::HeapAllocator heap{kMemAnimation};
    ClipSetBindings* bindings = nullptr;
    stridel::ValueArray* defaults = nullptr;
    stridel::ValueArrayMask* everything = nullptr;
    stridel::ValueArrayMask* nothing = nullptr;
    stridel::AnimationEvalOutput* destination = nullptr;
    AnimationEvalConstant constant;
    AnimationEvalInput rootMotionInput;
    AnimationEvalInput animationInput;
    stridel::HumanPoseMask bodyMask = stridel::HumanPoseFullMask();
};

}
