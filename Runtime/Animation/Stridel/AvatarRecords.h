#pragma once
// The records an Animator keeps per avatar (state across frames, the input of each evaluation, its buffers and
// its human result), the root-motion record every evaluated node produces, and a playable node's output.
#include <cstdint>

#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/HumanPose.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Animation/Stridel/Xform.h"

namespace stridel
{
struct alignas(16) RootMotionOutput
{
    // The duration the delta covers.
    float m_DeltaTime = 0.0f;
    float4 m_DeltaT{0.0f, 0.0f, 0.0f, 0.0f};
    float4 m_DeltaQ{0.0f, 0.0f, 0.0f, 1.0f};
    float m_GravityWeight = 0.0f;
    // The feet relative to the root, and their movement over the frame.
    xform m_LeftFootX;
    xform m_RightFootX;
    xform m_LeftFootDeltaX;
    xform m_RightFootDeltaX;
    float m_PivotFactor = 0.0f;
    float m_LeftFootSpeedT = 0.0f;
    float m_LeftFootSpeedQ = 0.0f;
    float m_RightFootSpeedT = 0.0f;
    float m_RightFootSpeedQ = 0.0f;
    xform m_BodyX;
    // Where a matched target lies at its time, relative to the root now (target matching of a clip).
    xform m_TargetX;
};

struct alignas(16) AvatarState
{
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot{0.0f, 0.0f, 0.0f, 0.0f};
    float m_PivotWeight = 0.5f;
    bool m_FirstEvaluation = true;
    bool m_SkeletonPoseReady = false;
};

struct AvatarEvalInput
{
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetWeight = 1.0f;
    float m_PivotFactor = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_SinglePose = false;
    bool m_LinearVelocityBlending = false;
    bool m_FootIK = false;
    bool m_IKPass = false;
};

struct AvatarEvalBuffers
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValueMask = nullptr;
    SkeletonPose* m_SkeletonPose = nullptr;
    SkeletonMatrixPose* m_MatrixPose = nullptr;
    RootMotionOutput* m_RootMotion = nullptr;
    HumanPose* m_BasePose = nullptr;
    HumanPose* m_BlendedPose = nullptr;
    HumanPose* m_ResultPose = nullptr;
};

struct alignas(16) AvatarResult
{
    SkeletonPose* m_HumanLocalPose = nullptr;
    SkeletonPose* m_HumanGlobalPose = nullptr;
    SkeletonPose* m_HumanScratchPose = nullptr;
    xform m_OutputX;
    bool m_UpdateHints = false;
    bool m_IK = false;
    bool m_PoseDirty = false;
};

struct AnimationEvalOutput
{
    ValueArray* m_Values = nullptr;
    ValueArrayMask* m_ValueMask = nullptr;
    RootMotionOutput* m_RootMotion = nullptr;
    bool hasRootMotion = false;
    HumanPose* m_HumanPose = nullptr;
    HumanPose* m_SecondHumanPose = nullptr;
    bool hasHumanPose = false;
};

// Every xform identity, every float 0.
void ResetRootMotionOutput(RootMotionOutput& output);
// Without the human flag, or with the mask's root bit, the delta, weight and body; with the human flag also each
// foot's part that the mask's goal bit selects.
void CopyRootMotionOutputMasked(RootMotionOutput& destination, const RootMotionOutput& source, bool human, const HumanPoseMask& mask);
// The mixers' arithmetic, by the motion-record rules (groups chosen by the human flag and body mask as for the
// copy): cleared for a weighted sum, each input added by its weight, the sum completed by its total weight (what
// the weights leave short of 1 goes to the identity rotation; the gravity weight and pivot factor are divided by
// the total), and a layer blended over what lies beneath by w (a masked copy from w = 1 on). The duration the
// delta covers is carried the same way, so a blend's velocities stay defined.
void ClearRootMotionOutputForSum(RootMotionOutput& output, bool human);
void AddRootMotionOutputWeighted(RootMotionOutput& into, const RootMotionOutput& source, bool human, const HumanPoseMask& mask, float w);
void NormalizeRootMotionOutputWeightedSum(RootMotionOutput& output, bool human, const HumanPoseMask& mask, float total);
void BlendRootMotionOutput(RootMotionOutput& into, const RootMotionOutput& layer, bool human, const HumanPoseMask& mask, float w);

// Each create answers null when an allocation failed, leaving nothing allocated; each destroy ignores null.
AvatarState* CreateAvatarState(RuntimeBaseAllocator& alloc);
void DestroyAvatarState(AvatarState* state, RuntimeBaseAllocator& alloc);
AvatarEvalInput* CreateAvatarEvalInput(RuntimeBaseAllocator& alloc);
void DestroyAvatarEvalInput(AvatarEvalInput* input, RuntimeBaseAllocator& alloc);
AvatarEvalBuffers* CreateAvatarEvalBuffers(const AvatarConstant& constant, bool poseOnly, RuntimeBaseAllocator& alloc);
// Attaches the value array, its mask and the root-motion record for the controller's value constant.
bool AttachAvatarEvalBufferValues(AvatarEvalBuffers& buffers, const ValueArrayConstant* values, RuntimeBaseAllocator& alloc);
// Frees only the value array, its mask and the root-motion record, nulling them.
void ReleaseAvatarEvalBufferValues(AvatarEvalBuffers& buffers, RuntimeBaseAllocator& alloc);
void DestroyAvatarEvalBuffers(AvatarEvalBuffers* buffers, RuntimeBaseAllocator& alloc);
AvatarResult* CreateAvatarResult(const AvatarConstant& constant, RuntimeBaseAllocator& alloc);
void DestroyAvatarResult(AvatarResult* result, RuntimeBaseAllocator& alloc);

AnimationEvalOutput* CreateAnimationEvalOutput(const ValueArrayConstant* values, bool human, bool singlePose, RuntimeBaseAllocator& alloc);
void DestroyAnimationEvalOutput(AnimationEvalOutput* output, RuntimeBaseAllocator& alloc);
void ResetAnimationEvalOutputRootMotion(AnimationEvalOutput& output);
void ResetAnimationEvalOutputHumanPose(AnimationEvalOutput& output);
void CopyAnimationEvalOutput(const AnimationEvalOutput& source, AnimationEvalOutput& destination, bool human, const HumanPoseMask& mask);
void CopyAnimationEvalOutputRootMotion(const AnimationEvalOutput& source, AnimationEvalOutput& destination, bool human, const HumanPoseMask& mask);
void CopyAnimationEvalOutputHumanPose(const AnimationEvalOutput& source, AnimationEvalOutput& destination, const HumanPoseMask& mask);
}
