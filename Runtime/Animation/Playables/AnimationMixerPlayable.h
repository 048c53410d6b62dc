#pragma once
// Blends its inputs by their input weights. No weighted input writes nothing; a single input of weight exactly 1
// is evaluated straight into the caller's output; otherwise every weighted input is evaluated into a scratch
// output made with the bindings and summed, and the sum is completed with the defaults (unless additive).
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"

class AnimationMixerPlayable : public AnimationPlayable
{
public:
    AnimationMixerPlayable() = default;

    // Blend trees and state-machine mixers answer the mixer's class too.
    ScriptingClassPtr GetScriptingClass() const override;
    bool SetInputConnection(Playable* source, int32_t input, int32_t sourcePort) override;
    void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void AllocateBindings(const AnimationEvalConstant& constant) override;
    void DeallocateBindings() override;

private:
    inline AnimationPlayable* LoneFullInput() const;
    template<bool kRootMotion>
    __attribute__((noinline)) void MixInputs(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output);

    stridel::ValueArrayWeight* m_Weights = nullptr;
    stridel::ValueArrayMask* m_SavedFloatMask = nullptr;
    stridel::AnimationEvalOutput* m_Scratch = nullptr;
    dynamic_array<float> m_ActiveWeights{kMemAnimation};
    dynamic_array<AnimationPlayable*> m_ActiveInputs{kMemAnimation};
};
