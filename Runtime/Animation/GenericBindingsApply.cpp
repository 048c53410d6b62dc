/*
 * Writes evaluated values into their bound targets through two paths. Curve values go through one
 * shared loop that calls a setter per bound curve and passes each target whose setter reports a
 * change to a batching notifier. Transform, root and avatar pose values are compared with the
 * hierarchy's local slots; a difference is stored, marked in the change masks and then reported,
 * either to the change dispatch or to a job's write scope. Array position ties a value to its
 * binding, so unbound entries are skipped without shifting the later ones. Hierarchy data may be
 * touched only after its fence has been waited for, here or by whoever started the job.
 */
#include "Runtime/Animation/GenericBindingsApply.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AvatarTransformBinding.h"
#include "Runtime/Animation/GenericBindings.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace binding_apply_detail
{
// Notifies each object once per run of changed curves that target it.
class ChangedObjectNotice
{
public:
    // Holds the notice back until a different target turns up. Changes on A, A, B, A give three
    // notices, A, B, A, so curves of one target should sit next to each other.
    void Changed(Object* target)
    {
        if (target == m_Pending)
            return;
        Flush();
        m_Pending = target;
    }
    // Ends the current run. The last run has no later target to end it and there is no destructor
    // to do so, so the user of this class must call this after the loop.
    void Flush()
    {
        if (m_Pending != nullptr)
            m_Pending->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(kAnimatedPropertyAwakeMode));
        m_Pending = nullptr;
    }

private:
    // Target of the current run, changed but not yet notified; null when nothing is waiting.
    Object* m_Pending = nullptr;
};

// The callback both writes the value and returns whether the target needs a notice. It receives
// the curve's own index, so skipping an unbound curve leaves the others paired with their values.
template<class TValue>
void ApplyCurves(const ResolvedBinding* curves, uint64_t count, TValue value)
{
    ChangedObjectNotice notice;
    for (uint64_t i = 0; i < count; ++i)
    {
        const ResolvedBinding& curve = curves[i];
        if (curve.kind == kUnbound)
            continue;
        if (value(curve, i))
            notice.Changed(curve.targetObject);
    }
    notice.Flush();
}

// Scales to unit length, so (0, 0, 0, 2) has a squared length of 4 and becomes (0, 0, 0, 1). A
// length too small to divide by gives the identity.
stridel::float4 NormalizedOrIdentity(const stridel::float4& q)
{
    const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated greater-than so that a NaN length also lands here; a plain
    // less-or-equal test would let it through.
    if (!(n2 > 1e-30f))
        return stridel::float4{0.0f, 0.0f, 0.0f, 1.0f};
    const float inv = 1.0f / std::sqrt(n2);
    return stridel::float4{q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// Bit k set where lane k differs; a NaN differs from everything, as with !=.
int DifferingLanes(const float* stored, const stridel::float4& v)
{
    // Both loads need 16-byte aligned addresses. Bit 0 is x and bit 3 is w: values differing in y
    // and w give 10, which callers that mask with 0x7 reduce to 2.
    return _mm_movemask_ps(_mm_cmpneq_ps(_mm_load_ps(stored), _mm_load_ps(&v.x)));
}

// With allFour, w is compared and stored like the rest. Without it, w is ignored in the comparison
// and stored as zero.
bool StorePosition(TransformTRS& trs, const stridel::float4& p, bool allFour)
{
    Vector4f& stored = trs.position;
    const bool changed = (DifferingLanes(&stored.x, p) & (allFour ? 0xF : 0x7)) != 0;
    // Unchanged values are left untouched: the common case only reads.
    if (changed)
        stored = Vector4f(p.x, p.y, p.z, allFour ? p.w : 0.0f);
    return changed;
}

// Expects q to be normalized already. The comparison is by component, so q and -q count as
// different although they describe the same turn.
bool StoreRotation(TransformTRS& trs, const stridel::float4& q)
{
    Quaternionf& stored = trs.rotation;
    const bool changed = DifferingLanes(&stored.x, q) != 0;
    if (changed)
        stored = Quaternionf(q.x, q.y, q.z, q.w);
    return changed;
}

// The transform type is computed from the scale, so the two are written together; setting the
// scale alone would leave the type stale.
void WriteScale(TransformHierarchy& h, uint32_t index, const stridel::float4& s)
{
    h.localTransforms[index].scale = Vector4f(s.x, s.y, s.z, 0.0f);
    h.transformType[index] = ComputeTransformType(Vector3f(s.x, s.y, s.z));
}

// The fourth lane is masked out because the stored one is written as zero; comparing it would
// report a change on every call for a value whose w is not zero.
bool StoreScale(TransformHierarchy& h, uint32_t index, const stridel::float4& s)
{
    const bool changed = (DifferingLanes(&h.localTransforms[index].scale.x, s) & 0x7) != 0;
    if (changed)
        WriteScale(h, index, s);
    return changed;
}

void QueueChangedHierarchy(TransformHierarchy& h)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(h);
}

// Whether a pose write into h may go ahead: always without a scope, only into the scope's hierarchy with one.
inline bool PoseWriteMayGo(PoseWriteScope* scope, const TransformHierarchy* h)
{
    // leftOut is only ever set here, never cleared, so one refused write is enough to flag the
    // whole pass.
    if (scope == nullptr || scope->hierarchy == h)
        return true;
    scope->leftOut = true;
    return false;
}

// A pose write changed h: the dispatch hears once per run of changes in it, or the scope notes it for later.
inline void NotePoseChange(PoseWriteScope* scope, TransformHierarchy& h, TransformHierarchy*& lastChanged)
{
    // Without a scope, changes in hierarchies A, A, B, A queue A, B and A again: only the previous
    // hierarchy is remembered, which is enough when bindings are grouped.
    if (scope != nullptr)
        scope->changed = true;
    else if (lastChanged != &h)
        QueueChangedHierarchy(h);
    lastChanged = &h;
}
}

void MarkAnimatedTransformChanged(TransformHierarchy& h, uint32_t index, bool position, bool rotation, bool scale, uint64_t extraMask)
{
    if (!position && !rotation && !scale)
        return;
    // Collects the systems registered for the kinds of change that happened; a kind that did not
    // change adds no bits.
    const uint64_t kind = (position ? h.translationSystems : 0) | (rotation ? h.rotationSystems : 0) | (scale ? h.scaleSystems : 0);
    // Below the node, a turn moves the children and a scale also turns them.
    uint64_t implied = 0;
    if (rotation)
        implied |= h.translationSystems;
    if (scale)
        implied |= h.translationSystems | h.rotationSystems;
    // The first mask is for the node itself, the second for what lies below it. For a rotation
    // alone, the node gets the local-change, extra and rotation systems, while those below get the
    // extra, rotation and translation systems, since their local values stay as they were.
    MarkTransformChanged(h, index, h.localChangeSystems | extraMask | kind, extraMask | kind | implied);
}

void GenericBindingsApplyFloats(const GenericBindings& bindings, const stridel::ValueArray& values)
{
    // The shorter of the two arrays sets the limit, so neither is read past its end.
    const uint64_t count = bindings.floatCount < values.m_FloatCount ? bindings.floatCount : values.m_FloatCount;
    binding_apply_detail::ApplyCurves(bindings.floatCurves, count,
        [&](const ResolvedBinding& curve, uint64_t i) { return SetBoundFloatValue(curve, values.m_FloatValues[i]); });
}

void GenericBindingsApplyInts(const GenericBindings& bindings, const stridel::ValueArray& values)
{
    // Integer values are converted and sent through the float setter, with the same limit on the
    // count.
    const uint64_t count = bindings.intCount < values.m_IntCount ? bindings.intCount : values.m_IntCount;
    binding_apply_detail::ApplyCurves(bindings.intCurves, count,
        [&](const ResolvedBinding& curve, uint64_t i) { return SetBoundFloatValue(curve, static_cast<float>(values.m_IntValues[i])); });
}

void GenericBindingsApplyObjectReferences(const GenericBindings& bindings, const stridel::ValueArray& values)
{
    // Object references share the integer array and start after the integer curves' values. With 3
    // integer curves and 5 values, 2 are available, at indices 3 and 4. The comparison comes
    // before the subtraction because an unsigned difference would wrap to a huge count.
    const uint64_t available = values.m_IntCount > bindings.intCount ? values.m_IntCount - bindings.intCount : 0;
    const uint64_t count = bindings.pptrCount < available ? bindings.pptrCount : available;
    binding_apply_detail::ApplyCurves(bindings.pptrCurves, count, [&](const ResolvedBinding& curve, uint64_t i) {
        return SetBoundObjectReference(curve, values.m_IntValues[bindings.intCount + i]);
    });
}

namespace binding_apply_detail
{
// The write of a value found to differ: stored, marked, and the hierarchy queued once per run of changes in it.
// The scan only compares; an unchanged value never gets here.
inline void WriteChangedTransformValue(TransformHierarchy& h, uint32_t index, int32_t type, const stridel::float4& v,
    uint64_t extraMask, PoseWriteScope* scope, TransformHierarchy*& lastChanged)
{
    // Does no comparing or normalizing of its own: the caller must have found a difference and
    // must pass a rotation already at unit length.
    TransformTRS& trs = h.localTransforms[index];
    const bool position = type == kGenericPositionBinding;
    const bool scale = type == kGenericScaleBinding;
    if (position)
        trs.position = Vector4f(v.x, v.y, v.z, 0.0f);
    else if (scale)
        WriteScale(h, index, v);
    else
        trs.rotation = Quaternionf(v.x, v.y, v.z, v.w);
    MarkAnimatedTransformChanged(h, index, position, !position && !scale, scale, extraMask);
    NotePoseChange(scope, h, lastChanged);
}
}

void GenericBindingsApplyTransforms(const GenericBindings& bindings, const stridel::ValueArray& values, const Transform* skip, uint64_t extraMask,
    PoseWriteScope* scope)
{
    using namespace binding_apply_detail;
    // Finds one bound transform to synchronize on; when all are unbound there is nothing to write.
    uint64_t first = 0;
    while (first < bindings.transformCount && bindings.transformBindings[first].transform == nullptr)
        ++first;
    if (first == bindings.transformCount)
        return;
    // Called for its synchronization, not its result. The loop below uses the unsynced accessors,
    // so this has to come first; with a scope the wait is already done.
    if (scope == nullptr)
        bindings.transformBindings[first].transform->GetTransformAccess();

    // Read once: the writes below could otherwise alias them for the compiler, which would reload them per binding.
    const GenericTransformBinding* const transformBindings = bindings.transformBindings;
    const uint64_t transformCount = bindings.transformCount;
    const stridel::float4* const positionValues = values.m_PositionValues.Get();
    const stridel::float4* const rotationValues = values.m_QuaternionValues.Get();
    const stridel::float4* const scaleValues = values.m_ScaleValues.Get();
    const uint32_t positionCount = values.m_PositionCount, rotationCount = values.m_QuaternionCount, scaleCount = values.m_ScaleCount;
    // One running ordinal per value array. For the kinds position, rotation, position, the third
    // binding reads position value 1, even if the first has lost its transform.
    uint32_t positions = 0, rotations = 0, scales = 0;
    TransformHierarchy* lastChanged = nullptr;
    for (uint64_t i = 0; i < transformCount; ++i)
    {
        const GenericTransformBinding& binding = transformBindings[i];
        // Ordinals count every binding of a kind, bound or not; a value past the array's end is not written.
        const stridel::float4* value = nullptr;
        switch (binding.type)
        {
        case kGenericPositionBinding:
            value = positions < positionCount ? positionValues + positions : nullptr;
            ++positions;
            break;
        case kGenericRotationBinding:
        // Euler bindings read the quaternion array too, so they share the rotation ordinal; a
        // separate counter would misalign every rotation after them.
        case kGenericEulerBinding:
            value = rotations < rotationCount ? rotationValues + rotations : nullptr;
            ++rotations;
            break;
        case kGenericScaleBinding:
            value = scales < scaleCount ? scaleValues + scales : nullptr;
            ++scales;
            break;
        default: continue;
        }
        const Transform* transform = binding.transform;
        // Tested only after the ordinal has advanced, so a skipped binding still uses up its
        // value.
        if (value == nullptr || transform == nullptr || transform == skip)
            continue;
        TransformHierarchy* h = transform->GetHierarchyUnsynced();
        // The null test comes first, so a transform without a hierarchy is not noted in the scope
        // as a left-out write.
        if (h == nullptr || !PoseWriteMayGo(scope, h))
            continue;
        const uint32_t index = transform->GetIndexUnsynced();
        const TransformTRS& trs = h->localTransforms[index];
        if (binding.type == kGenericPositionBinding)
        {
            if (DifferingLanes(&trs.position.x, *value) & 0x7)
                WriteChangedTransformValue(*h, index, binding.type, *value, extraMask, scope, lastChanged);
        }
        else if (binding.type == kGenericScaleBinding)
        {
            if (DifferingLanes(&trs.scale.x, *value) & 0x7)
                WriteChangedTransformValue(*h, index, binding.type, *value, extraMask, scope, lastChanged);
        }
        else
        {
            // Normalized before the comparison because the slot holds the normalized form;
            // comparing the raw value could report a change on every pass.
            const stridel::float4 q = NormalizedOrIdentity(*value);
            if (DifferingLanes(&trs.rotation.x, q))
                WriteChangedTransformValue(*h, index, binding.type, q, extraMask, scope, lastChanged);
        }
    }
}

bool GenericBindingsApplyRoot(const GenericBindings& bindings, const stridel::ValueArray& values, TransformAccess root,
    bool skipPositionAndRotation, uint64_t extraMask)
{
    using namespace binding_apply_detail;
    if (root.hierarchy == nullptr)
        return false;
    TransformHierarchy& h = *root.hierarchy;
    // The fence is waited for before the slot is read or written. This function takes no scope and
    // queues on the dispatch directly, so it belongs on the main thread.
    SyncTransformJobFence(h.fence);
    TransformTRS& trs = h.localTransforms[root.index];
    bool position = false, rotation = false, scale = false;
    if (!skipPositionAndRotation)
    {
        // A negative index means the controller has no such root value; the slot then keeps what
        // it has.
        if (bindings.rootPositionIndex >= 0 && static_cast<uint32_t>(bindings.rootPositionIndex) < values.m_PositionCount)
            position = StorePosition(trs, values.m_PositionValues[bindings.rootPositionIndex], true);
        if (bindings.rootRotationIndex >= 0 && static_cast<uint32_t>(bindings.rootRotationIndex) < values.m_QuaternionCount)
            rotation = StoreRotation(trs, NormalizedOrIdentity(values.m_QuaternionValues[bindings.rootRotationIndex]));
    }
    // Outside the skip test on purpose: the root's scale is applied even when its position and
    // rotation are left alone.
    if (bindings.rootScaleIndex >= 0 && static_cast<uint32_t>(bindings.rootScaleIndex) < values.m_ScaleCount)
        scale = StoreScale(h, root.index, values.m_ScaleValues[bindings.rootScaleIndex]);
    if (!position && !rotation && !scale)
        return false;
    MarkAnimatedTransformChanged(h, root.index, position, rotation, scale, extraMask);
    QueueChangedHierarchy(h);
    return true;
}

namespace
{
// A posed node's position and rotation into its slot; a changed node is marked, its hierarchy queued once per run.
void StorePosedNode(TransformAccess access, const stridel::xform& x, uint64_t extraMask, PoseWriteScope* scope, TransformHierarchy*& lastChanged)
{
    using namespace binding_apply_detail;
    if (access.hierarchy == nullptr || !PoseWriteMayGo(scope, access.hierarchy))
        return;
    TransformHierarchy& h = *access.hierarchy;
    // Both stores run before the test, so a changed position cannot keep the rotation from being
    // written. Scale is not written here, hence the false passed to the marking below.
    const bool position = StorePosition(h.localTransforms[access.index], x.t, true);
    const bool rotation = StoreRotation(h.localTransforms[access.index], NormalizedOrIdentity(x.q));
    if (!position && !rotation)
        return;
    MarkAnimatedTransformChanged(h, access.index, position, rotation, false, extraMask);
    NotePoseChange(scope, h, lastChanged);
}
}

void AvatarTransformBindingApplyPose(const AvatarTransformBinding& binding, const stridel::SkeletonPose& pose, uint32_t firstNode, uint64_t extraMask,
    PoseWriteScope* scope)
{
    // In a job the main thread has waited for the hierarchy's fence already.
    bool synced = scope != nullptr;
    TransformHierarchy* lastChanged = nullptr;
    // Stops at the shorter of binding and pose. Starting at 1, for example, leaves node 0
    // untouched.
    for (uint64_t node = firstNode; node < binding.avatarNodeCount && node < pose.count; ++node)
    {
        Transform* transform = binding.avatarNodeTransforms[node];
        if (transform == nullptr)
            continue;
        // Only the first bound node uses the synced access; the later ones rely on that one wait.
        const TransformAccess access = synced ? transform->GetTransformAccessUnsynced() : transform->GetTransformAccess();
        synced = true;
        StorePosedNode(access, pose.elements[node], extraMask, scope, lastChanged);
    }
}

void ExposedTransformsApplyPose(const AvatarTransformBinding& binding, const stridel::SkeletonPose& rootRelativePose, uint64_t extraMask,
    PoseWriteScope* scope)
{
    TransformHierarchy* lastChanged = nullptr;
    for (uint64_t i = 0; i < binding.exposedCount; ++i)
    {
        const ExposedTransform& exposed = binding.exposed[i];
        // The sign is checked before the cast to unsigned. An entry without a transform or with a
        // node outside the pose is passed over, and its transform keeps its values.
        if (exposed.transform == nullptr || exposed.skeletonNode < 0 || static_cast<uint32_t>(exposed.skeletonNode) >= rootRelativePose.count)
            continue;
        // Unlike the avatar loop, each exposed transform is synced on its own when there is no
        // scope.
        const TransformAccess access = scope != nullptr ? exposed.transform->GetTransformAccessUnsynced() : exposed.transform->GetTransformAccess();
        StorePosedNode(access, rootRelativePose.elements[exposed.skeletonNode], extraMask, scope, lastChanged);
    }
}
