#pragma once
// A leaf that replays a captured result: the controller freezes the pose of an interrupted transition, or of a
// state without motion, by asking it to capture at the next capture walk.
#include "Runtime/Animation/Playables/AnimationPlayable.h"

class AnimationPosePlayable final : public AnimationPlayable
{
public:
    AnimationPosePlayable() = default;

    ScriptingClassPtr GetScriptingClass() const override;
    void ProcessRootMotion(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void ProcessAnimation(const AnimationEvalConstant& constant, const AnimationEvalInput& input, AnimationEvalOutputRef& output) override;
    void CapturePose(const AnimationEvalConstant& constant, const stridel::AnimationEvalOutput* output) override;
    void AllocateBindings(const AnimationEvalConstant& constant) override;
    void DeallocateBindings() override;

    void RequestCapture() { m_CaptureRequested = true; }
    bool IsCaptureRequested() const { return m_CaptureRequested; }
    bool GetFootIK() const { return m_FootIK; }
    void SetFootIK(bool on) { m_FootIK = on; }
    const stridel::AnimationEvalOutput* GetStoredOutput() const { return m_Stored; }

private:
    stridel::AnimationEvalOutput* m_Stored = nullptr;
    bool m_CaptureRequested = false;
    bool m_FootIK = false;
};
