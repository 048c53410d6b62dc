// The bone matrices a skinned renderer without bone transforms takes from its Animator's skeleton: the global pose
// the write pass left, or the avatar's rest pose placed at the Animator's transform when none was left this frame.
// Runs on the thread that computes the skinning; it only reads the Animator's records.
#include "Runtime/Animation/Playables/AnimatorPasses.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Playables/AnimatorWorldPose.h"
#include "Runtime/Animation/SkinningPose.h"
#include "Runtime/Animation/Stridel/AvatarRecords.h"
#include "Runtime/Animation/Stridel/Skeleton.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace animator_skin_detail
{
void StoreSkinMatrix(Matrix4x4f* out, const float (&m)[16])
{
    // Through memcpy: a misaligned output is reported and still written.
    std::memcpy(out, m, sizeof m);
}

void StoreSkinIdentity(Matrix4x4f* out)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    StoreSkinMatrix(out, identity);
}

// Column-major, the bottom row forced to (0, 0, 0, 1).
void StoreSkinAffine(Matrix4x4f* out, const stridel::affineX& x)
{
    const float m[16] = {x.rs0.x, x.rs0.y, x.rs0.z, 0.0f, x.rs1.x, x.rs1.y, x.rs1.z, 0.0f, x.rs2.x, x.rs2.y, x.rs2.z, 0.0f, x.t.x, x.t.y, x.t.z, 1.0f};
    StoreSkinMatrix(out, m);
}

}

bool ComputeAnimatorSkinMatrices(SkinnedPoseRequest& request)
{
    using namespace animator_skin_detail;
    if (request.skinMatrices == nullptr || request.count <= 0)
        return true;
    if ((reinterpret_cast<uintptr_t>(request.skinMatrices) & 15u) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");
    Animator* animator = request.animator;
    const stridel::AvatarConstant* constant = animator != nullptr ? animator->GetAvatarConstant() : nullptr;
    const stridel::AvatarEvalBuffers* buffers = animator != nullptr ? animator->GetAvatarEvalBuffers() : nullptr;
    const stridel::AvatarState* state = animator != nullptr ? animator->GetAvatarState() : nullptr;
    const stridel::Skeleton* skeleton = constant != nullptr && !constant->m_AvatarSkeleton.IsNull() ? constant->m_AvatarSkeleton.Get() : nullptr;

    const stridel::SkeletonMatrixPose* pose = nullptr;
    stridel::memory::HeapAllocator temp(kMemTempJobAlloc);
    stridel::SkeletonPose* restLocal = nullptr;
    stridel::SkeletonMatrixPose* restGlobal = nullptr;
    if (buffers != nullptr && buffers->m_MatrixPose != nullptr && skeleton != nullptr)
    {
        if (state != nullptr && state->m_SkeletonPoseReady)
            pose = buffers->m_MatrixPose;
        else if (!constant->m_AvatarSkeletonPose.IsNull())
        {
            restLocal = stridel::SkeletonPoseCreate(skeleton, temp);
            restGlobal = stridel::SkeletonPoseCreateAffine(skeleton, temp);
            if (restLocal != nullptr && restGlobal != nullptr)
            {
                stridel::SkeletonPoseCopy(constant->m_AvatarSkeletonPose.Get(), restLocal);
                if (request.animatorTransform != nullptr && restLocal->count > 0)
                    restLocal->elements[0] = AnimatorTransformWorldPose(*request.animatorTransform);
                stridel::SkeletonPoseToAffine(restLocal, restGlobal);
                stridel::SkeletonPoseAffineLocalToGlobal(skeleton, restGlobal, restGlobal);
                pose = restGlobal;
            }
        }
    }

    if (pose != nullptr)
    {
        for (int32_t i = 0; i < request.count; ++i)
        {
            const int32_t node = i < request.boneTransformCount && request.boneTransformIndices != nullptr ? request.boneTransformIndices[i] : -1;
            // A bone the skeleton does not have stays at the identity.
            if (node >= 0 && static_cast<uint32_t>(node) < pose->count)
                StoreSkinAffine(request.skinMatrices + i, pose->elements[node]);
            else
                StoreSkinIdentity(request.skinMatrices + i);
        }
    }
    else
    {
        ErrorString("no animated pose. thread failure.");
        for (int32_t i = 0; i < request.count; ++i)
            StoreSkinIdentity(request.skinMatrices + i);
    }
    stridel::SkeletonPoseDestroyAffine(restGlobal, temp);
    stridel::SkeletonPoseDestroy(restLocal, temp);
    return true;
}
