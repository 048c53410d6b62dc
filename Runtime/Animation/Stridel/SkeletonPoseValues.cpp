/*
 * Moves transforms between flat value groups and per-node poses, with a map entry per node that
 * names its position, quaternion and scale indices. The frame path fills the avatar's local pose
 * from the values, turns it into matrices and makes those global in place. The root-motion path
 * works on a separate chain skeleton: it reads animated values into the chain, recomposes it under
 * another root and writes the result over the same values, so a pose filled from them afterwards
 * sees the re-rooted motion.
 */
#include "Runtime/Animation/Stridel/SkeletonPoseValues.h"

#include <xmmintrin.h>

namespace stridel
{
namespace
{
// The value groups one pose fill reads, taken from the value array once.
struct PoseValueGroups
{
    const float4* positions;
    const float4* quaternions;
    const float4* scales;
    uint32_t positionCount;
    uint32_t quaternionCount;
    uint32_t scaleCount;
};

// QuatNormalize's arithmetic with a branch for the too-short case, which animated values practically never take:
// fewer instructions per node in a loop bound by how many nodes are in flight.
inline void StoreNormalizedQuaternion(__m128 q, float* target)
{
    // The two shuffle-and-add steps leave the squared length in all four lanes: first xx+yy and
    // zz+ww in pairs, then their total. The division below can therefore use the vector square
    // root directly.
    const __m128 squares = _mm_mul_ps(q, q);
    __m128 sum = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 3, 0, 1)));
    sum = _mm_add_ps(sum, _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(1, 0, 3, 2)));
    // The comparison is on the squared length, and a NaN fails it too, so the identity (w = 1, the
    // first argument of _mm_set_ps) is stored instead of a division by almost nothing.
    if (_mm_comigt_ss(sum, _mm_set_ss(kNormalizeEpsilon)))
        _mm_store_ps(target, _mm_div_ps(q, _mm_sqrt_ps(sum)));
    else
        _mm_store_ps(target, _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
}

// Runs for every animated hierarchy every frame: the count is read once (the stores could otherwise alias it), the
// skip test exists only when there is a skip map, and an index of -1 fails the same unsigned bound test as one
// past its group.
template<bool kSkips>
void FillPoseNodes(const PoseValueGroups& groups, const SkeletonTQSMap* map, const xform* ref, xform* out, const int32_t* skipMap,
    uint32_t first, uint32_t count)
{
    for (uint32_t i = first; i < count; ++i)
    {
        // A skipped node keeps what out already holds; it does not fall back to the reference.
        if (kSkips && skipMap[i] != -1)
            continue;
        const SkeletonTQSMap& entry = map[i];
        const uint32_t t = static_cast<uint32_t>(entry.m_TIndex);
        const uint32_t q = static_cast<uint32_t>(entry.m_QIndex);
        const uint32_t s = static_cast<uint32_t>(entry.m_SIndex);
        // The group address is formed only after the bound test passes, so a group with a count of
        // 0 may have a null pointer. The aligned loads and stores need value groups and poses on
        // 16-byte boundaries.
        _mm_store_ps(&out[i].t.x, _mm_load_ps(t < groups.positionCount ? &groups.positions[t].x : &ref[i].t.x));
        if (q < groups.quaternionCount)
            StoreNormalizedQuaternion(_mm_load_ps(&groups.quaternions[q].x), &out[i].q.x);
        else
            _mm_store_ps(&out[i].q.x, _mm_load_ps(&ref[i].q.x));
        _mm_store_ps(&out[i].s.x, _mm_load_ps(s < groups.scaleCount ? &groups.scales[s].x : &ref[i].s.x));
    }
}

// The xform of one node: each part from the values where the map names one inside its group, else the fallback's.
xform XformFromValues(const ValueArray* values, const SkeletonTQSMap& entry, const xform& fallback)
{
    xform x = fallback;
    if (entry.m_TIndex >= 0 && static_cast<uint32_t>(entry.m_TIndex) < values->m_PositionCount)
        x.t = values->m_PositionValues[static_cast<size_t>(entry.m_TIndex)];
    if (entry.m_QIndex >= 0 && static_cast<uint32_t>(entry.m_QIndex) < values->m_QuaternionCount)
        x.q = QuatNormalize(values->m_QuaternionValues[static_cast<size_t>(entry.m_QIndex)]);
    if (entry.m_SIndex >= 0 && static_cast<uint32_t>(entry.m_SIndex) < values->m_ScaleCount)
        x.s = values->m_ScaleValues[static_cast<size_t>(entry.m_SIndex)];
    return x;
}

// Parts without a valid index are dropped. The quaternion is stored as it is; normalising happens
// when it is read back by XformFromValues or FillPoseNodes.
void XformToValues(const xform& x, const SkeletonTQSMap& entry, ValueArray* values)
{
    if (entry.m_TIndex >= 0 && static_cast<uint32_t>(entry.m_TIndex) < values->m_PositionCount)
        values->m_PositionValues[static_cast<size_t>(entry.m_TIndex)] = x.t;
    if (entry.m_QIndex >= 0 && static_cast<uint32_t>(entry.m_QIndex) < values->m_QuaternionCount)
        values->m_QuaternionValues[static_cast<size_t>(entry.m_QIndex)] = x.q;
    if (entry.m_SIndex >= 0 && static_cast<uint32_t>(entry.m_SIndex) < values->m_ScaleCount)
        values->m_ScaleValues[static_cast<size_t>(entry.m_SIndex)] = x.s;
}

// The avatar node of chain node a, or -1.
int32_t ChainToAvatar(const AvatarConstant& constant, int32_t a)
{
    if (a < 0 || static_cast<uint32_t>(a) >= constant.m_MotionChainIndexCount)
        return -1;
    return constant.m_MotionChainIndex[static_cast<size_t>(a)];
}

// Root side first along the parent path of node, node 0 excluded.
template<class Visit>
void VisitChainFromRoot(const Skeleton* chain, int32_t node, Visit&& visit)
{
    if (node <= 0)
        return;
    // Recursing before the visit gives parent-first order. The depth equals the length of the
    // path, and a parent index of 0 or -1 ends it.
    VisitChainFromRoot(chain, chain->nodes[static_cast<size_t>(node)].parentIndex, visit);
    visit(node);
}
}

void SkeletonPoseFromValues(const Skeleton* skeleton, const SkeletonPose* reference, const ValueArray* values, const SkeletonTQSMap* map,
    SkeletonPose* output, const int32_t* skipMap, uint32_t firstNode)
{
    const PoseValueGroups groups{values->m_PositionValues.Get(), values->m_QuaternionValues.Get(), values->m_ScaleValues.Get(),
        values->m_PositionCount, values->m_QuaternionCount, values->m_ScaleCount};
    if (skipMap != nullptr)
        FillPoseNodes<true>(groups, map, reference->elements.Get(), output->elements.Get(), skipMap, firstNode, skeleton->nodeCount);
    else
        FillPoseNodes<false>(groups, map, reference->elements.Get(), output->elements.Get(), nullptr, firstNode, skeleton->nodeCount);
}

void SkeletonPoseToValues(const Skeleton* skeleton, const SkeletonPose* pose, const SkeletonTQSMap* map, ValueArray* values)
{
    for (uint32_t i = 0; i < skeleton->nodeCount; ++i)
        XformToValues(pose->elements[i], map[i], values);
}

// Works in two passes over the same scratch poses. The first finds where the animated chain puts
// its last node under an identity root; the second replaces what lies above that node and solves
// for the local transform that keeps it there. With translations only, a middle bone animated at 1
// and a last bone at 2 put the last at 3; with the root at 1 and the middle resting at 1, its new
// local is 3 - 2 = 1.
void RootMotionChainReroot(const AvatarConstant& constant, const SkeletonTQSMap* map, const xform& rootX, ValueArray* values,
    SkeletonPose* chainLocal, SkeletonPose* chainGlobal)
{
    const Skeleton* chain = constant.m_MotionChainSkeleton.Get();
    const SkeletonPose* avatarPose = constant.m_AvatarSkeletonPose.Get();
    const SkeletonPose* restPose = constant.m_RestPose.Get();
    if (chain == nullptr || chain->nodeCount == 0 || avatarPose == nullptr || restPose == nullptr)
        return;
    const int32_t last = static_cast<int32_t>(chain->nodeCount) - 1;
    xform* local = chainLocal->elements.Get();
    xform* global = chainGlobal->elements.Get();

    local[0] = XformIdentity();
    VisitChainFromRoot(chain, last, [&](int32_t a) {
        const int32_t c = ChainToAvatar(constant, a);
        local[a] = c == -1 ? XformIdentity() : XformFromValues(values, map[c], avatarPose->elements[static_cast<size_t>(c)]);
    });
    SkeletonPoseLocalToGlobalChain(chain, chainLocal, chainGlobal, last, -1);

    local[0] = rootX;
    for (int32_t i = 1; i < last; ++i)
    {
        const int32_t c = ChainToAvatar(constant, i);
        local[i] = c == -1 ? XformIdentity() : restPose->elements[static_cast<size_t>(c)];
    }
    // Stopping at last - 1 leaves global[last] from the first pass, which is the target the next
    // step needs. When the condition fails, the parent's global is still the animated one too, and
    // the last node gets its own animated local back.
    if (!constant.IsHuman() && constant.m_MotionBoneIndex > 0 && last >= 1)
        SkeletonPoseLocalToGlobalChain(chain, chainLocal, chainGlobal, last - 1, -1);
    if (last >= 1)
        local[last] = XformInvMul(global[chain->nodes[static_cast<size_t>(last)].parentIndex], global[last]);
    // The visit below leaves out node 0, so the root xform never reaches the values; this only
    // resets the scratch pose.
    local[0] = XformIdentity();

    VisitChainFromRoot(chain, last, [&](int32_t a) {
        const int32_t c = ChainToAvatar(constant, a);
        if (c != -1)
            XformToValues(local[a], map[c], values);
    });
}

void ComputeAvatarMatrixPose(const AvatarConstant& constant, const SkeletonTQSMap* map, AvatarState& state, AvatarEvalBuffers& buffers)
{
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    SkeletonPose* pose = buffers.m_SkeletonPose;
    SkeletonMatrixPose* matrices = buffers.m_MatrixPose;
    if (skeleton == nullptr || skeleton->nodeCount == 0 || pose == nullptr || matrices == nullptr || buffers.m_Values == nullptr ||
        constant.m_AvatarSkeletonPose.IsNull())
        return;
    // Starts at node 1: node 0 is set below for a generic avatar, while for a human one the pose
    // keeps the node 0 it already had.
    SkeletonPoseFromValues(skeleton, constant.m_AvatarSkeletonPose.Get(), buffers.m_Values, map, pose, nullptr, 1);
    if (!constant.IsHuman())
        pose->elements[0] = state.m_AvatarX;
    SkeletonPoseToAffine(pose, matrices);
    SkeletonPoseAffineLocalToGlobal(skeleton, matrices, matrices);
    state.m_SkeletonPoseReady = true;
}
}
