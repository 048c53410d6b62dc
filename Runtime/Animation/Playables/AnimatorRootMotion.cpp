// The root-motion side of an Animator's first pass: the avatar root taken from the transform, then the frame's root
// motion turned into world-space results and applied to the avatar root. Runs in the pass's jobs: it reads the
// Animator's transform and writes only the Animator's records.
#include <cmath>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimatorWorldPose.h"
#include "Runtime/Animation/Stridel/AvatarSteps.h"
#include "Runtime/Animation/Stridel/MotionOutput.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace animator_root_motion_detail
{
Vector3f RootMotionVector(const stridel::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Normalised; identity when too short to normalise.
stridel::float4 RootMotionNormalized(const stridel::float4& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated comparison so that a NaN length also ends in the identity instead of
    // being normalised.
    if (!(lengthSquared > stridel::kNormalizeEpsilon))
        return stridel::float4{0.0f, 0.0f, 0.0f, 1.0f};
    return stridel::QuatNormalize(q);
}

Quaternionf RootMotionQuaternion(const stridel::float4& q)
{
    const stridel::float4 n = RootMotionNormalized(q);
    return Quaternionf(n.x, n.y, n.z, n.w);
}


// p + rotate(q, s * v)
stridel::float4 RootMotionPlace(const stridel::xform& x, const stridel::float4& v)
{
    // Scale comes first, then rotation, then translation, so v is read in the local space of x.
    return stridel::Add(x.t, stridel::QuatRotate(x.q, stridel::Mul(x.s, v)));
}
}

void Animator::TakeRootPoseFromTransform()
{
    // On an early return m_AvatarX keeps its earlier value.
    if (!m_Initialized || m_AvatarState == nullptr || GetGameObjectPtr() == nullptr)
        return;
    if (Transform* own = GetGameObject().GetTransformPtr<Transform>())
        m_AvatarState->m_AvatarX = AnimatorTransformWorldPose(*own);
}

void Animator::ComputeRootMotionResults()
{
    using namespace animator_root_motion_detail;
    // The deltas and velocities are cleared before the guard below, so an Animator that computes
    // no root motion this frame reports no movement rather than the last frame's.
    m_RootMotionResults.deltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_RootMotionResults.deltaRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_RootMotionResults.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    m_RootMotionResults.angularVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (!m_Initialized || !m_RootMotionInput.computeRootMotion || m_AvatarConstant == nullptr || m_AvatarInput == nullptr ||
        m_AvatarBuffers == nullptr || m_AvatarState == nullptr || m_AvatarResult == nullptr || m_AvatarBuffers->m_RootMotion == nullptr)
        return;
    stridel::RootMotionOutput& motion = *m_AvatarBuffers->m_RootMotion;
    motion.m_DeltaTime = m_AvatarInput->m_DeltaTime;
    const stridel::AvatarStepRecords records{*m_AvatarConstant, *m_AvatarInput, *m_AvatarBuffers, *m_AvatarState, *m_AvatarResult};
    // The avatar root before this frame's motion.
    const stridel::xform before = m_AvatarState->m_AvatarX;
    stridel::AvatarRootMotionStep(records);
    // Translations of a human avatar are multiplied by its scale, others by 1: with a scale of
    // 0.9, a step of 2 becomes 1.8.
    const float k = m_AvatarConstant->IsHuman() ? m_AvatarConstant->m_HumanConstant.Get()->scale : 1.0f;
    // Scaled in place, so the body position below must not apply k again.
    motion.m_BodyX.t = stridel::Scale(motion.m_BodyX.t, k);

    // Only this local copy is scaled; m_DeltaT stays as it was in the record that
    // AvatarApplyRootMotion receives.
    const stridel::float4 step = stridel::Scale(motion.m_DeltaT, k);
    // Uses the root from before the motion: with a root scale of 2 and a quarter turn about Y, a
    // step of (0, 0, 1) gives (2, 0, 0).
    m_RootMotionResults.deltaPosition = RootMotionVector(stridel::QuatRotate(before.q, stridel::Mul(step, before.s)));
    m_RootMotionResults.deltaRotation = RootMotionQuaternion(motion.m_DeltaQ);
    const float dt = motion.m_DeltaTime;
    // A frame with zero delta time gets zero speed instead of a division by zero; otherwise a step
    // of 0.1 in 0.02 s gives 5 per second.
    const stridel::float4 speed = dt != 0.0f ? stridel::Scale(step, 1.0f / dt) : stridel::float4{0.0f, 0.0f, 0.0f, 0.0f};
    m_RootMotionResults.velocity = RootMotionVector(stridel::QuatRotate(before.q, stridel::Mul(speed, before.s)));
    stridel::MotionOutput turn;
    turn.deltaQ = motion.m_DeltaQ;
    turn.deltaTime = dt;
    // Rotated into world space like the velocity, but without the root's scale, which does not
    // affect a turn.
    m_RootMotionResults.angularVelocity = RootMotionVector(stridel::QuatRotate(before.q, stridel::MotionOutputAngularVelocity(turn)));

    // Must follow the results above and precede those below, which are placed relative to the
    // updated root.
    stridel::AvatarApplyRootMotion(records);
    const stridel::xform& after = m_AvatarState->m_AvatarX;
    m_RootMotionResults.bodyPosition = RootMotionVector(RootMotionPlace(after, motion.m_BodyX.t));
    m_RootMotionResults.bodyRotation = RootMotionQuaternion(stridel::QuatMul(after.q, motion.m_BodyX.q));
    // The pivot is still unscaled in the state, so k is applied here.
    m_RootMotionResults.pivotPosition = RootMotionVector(RootMotionPlace(after, stridel::Scale(m_AvatarState->m_Pivot, k)));
}
