#pragma once
// Stacks layers: each input is a layer that overrides or adds to what the layers beneath it made, restricted to
// the values its skeleton mask selects and the body parts of its body mask. One plain layer is evaluated straight
// into the caller's output; more are evaluated into per-layer outputs made with the bindings and blended in order.
#include <cstdint>

#include "Runtime/Animation/Playables/AnimationPlayable.h"
#include "Runtime/Animation/Stridel/Skeleton.h"

struct AnimationLayerSettings
{
    stridel::SkeletonMask* skeletonMask = nullptr; // owned; none selects every value
    stridel::HumanPoseMask bodyMask = stridel::HumanPoseFullMask();
    float weight = 0.0f;
    bool additive = false;
};

class AnimationLayerMixerPlayable final : public AnimationPlayable
{
public:
    AnimationLayerMixerPlayable() = default;

    ScriptingClassPtr GetScriptingClass() const override;
    bool SetInputCount(int32_t n, ScriptingExceptionPtr* exception = nullptr) override;
    // An index outside the inputs changes nothing.
    void SetInputWeight(int32_t input, float weight) override;
    void BeforeDestroy() override;
    bool SetInputConnection(Playable* source, int32_t input, int32_t sourcePort) override;
    void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void CollectClipEvents(dynamic_array<ClipPlayableEventRecord>& records, float weight) override;
    void AllocateBindings(const AnimationEvalConstant& constant) override;
    void DeallocateBindings() override;

    // Layer settings follow the input count; the setters ignore an index at or beyond it.
    void ResizeLayers();
    void SetLayerWeight(int32_t index, float weight);
    void SetLayerAdditive(int32_t index, bool additive);
    float GetLayerWeight(int32_t index) const;
    void SetLayerMasks(int32_t index, const stridel::HumanPoseMask& bodyMask, const stridel::SkeletonMask* skeletonMask);
    const AnimationLayerSettings& GetLayerSettings(int32_t index) const { return m_Layers[static_cast<size_t>(index)]; }
    int32_t GetLayerCount() const { return static_cast<int32_t>(m_Layers.size()); }
    // While prepared: the layer's value mask and whether it may give root motion.
    const stridel::ValueArrayMask* GetLayerMask(int32_t index) const;
    bool IsRootMotionLayer(int32_t index) const;

private:
    template<bool kRootMotion>
    void MixLayers(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output);
    void DestroyLayerOutputs();

    dynamic_array<stridel::AnimationEvalOutput*> m_LayerOutputs{kMemDynamicArray};
    stridel::ValueArrayMask** m_LayerMasks = nullptr;
    uint32_t m_LayerMaskCount = 0;
    uint8_t* m_RootMotionLayers = nullptr;
    stridel::ValueArray* m_RunningValues = nullptr;
    dynamic_array<AnimationLayerSettings> m_Layers{kMemDynamicArray};
};
