// Transform's spatial queries and setters: each waits for the block's fence, then works on the
// slot. Without a node the serialized local values stand in and the transform counts as a root.
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformSpatial.h"

namespace
{
// A one-slot block holding the serialized values, for the queries of a transform without a node.
struct DetachedSlot
{
    TransformTRS trs;
    // -1 means no parent, so world queries treat the slot as a root and work from its local values
    // alone.
    int32_t parent = -1;
    int32_t next = -1;
    // The slot counts itself, as in a real block.
    uint32_t count = 1;
    uint32_t type = 0;
    // Marks made on this slot end here and go away with it, and no system is registered as
    // interested.
    uint64_t changed = 0;
    uint64_t interested = 0;
    // Only the arrays assigned in the constructor are backed by storage. A function run through
    // Read or Write on this block may touch those alone, and index 0 alone.
    TransformHierarchy h{};

    explicit DetachedSlot(const Transform& t)
    {
        trs.position = Vector4f(t.GetSerializedLocalPosition(), 0.0f);
        trs.rotation = t.GetSerializedLocalRotation();
        trs.scale = Vector4f(t.GetSerializedLocalScale(), 0.0f);
        // The block points into this same object, so a DetachedSlot must not be copied or moved:
        // the copy's pointers would still lead to the first one. Read and Write keep it as a local
        // for a single call.
        h.localTransforms = &trs;
        h.parentIndices = &parent;
        h.transformType = &type;
        h.nextIndices = &next;
        h.deepChildCount = &count;
        h.systemChanged = &changed;
        h.systemInterested = &interested;
        h.changedListIndex = -1;
    }
};

// Inline, with the fence waited on here: a point or direction query per UI control per frame costs no call
// layers beyond the arithmetic.
template<typename Query>
[[gnu::always_inline]] inline auto Read(Transform& t, Query&& query)
{
    // The wait comes before the unsynced access, so the slot is not read while a job may still be
    // writing it.
    if (TransformHierarchy* h = t.GetHierarchyUnsynced())
        SyncTransformJobFence(h->fence);
    const TransformAccess access = t.GetTransformAccessUnsynced();
    if (access.hierarchy != nullptr)
        return query(*access.hierarchy, access.index);
    // The query runs on a temporary slot that ends with this call. The plain auto return type
    // hands back a value, but a query must not return a pointer into the slot.
    DetachedSlot slot(t);
    return query(slot.h, 0u);
}

// Setters on a transform without a node write its serialized values.
template<typename Setter>
void Write(Transform& t, Setter&& setter)
{
    // Unlike Read, this uses the access without the Unsynced suffix and has no wait of its own.
    TransformAccess access = t.GetTransformAccess();
    if (access.hierarchy != nullptr)
    {
        setter(*access.hierarchy, access.index);
        return;
    }
    DetachedSlot slot(t);
    setter(slot.h, 0u);
    // The setter has changed only the temporary slot, so all three local values are read back and
    // stored, including those it left alone. World setters see no parent here: SetPosition with x
    // 5 stores a local x of 5, even if the serialized parent sits at x 10.
    t.SetSerializedLocalValues(GetLocalPosition(slot.h, 0), GetLocalRotation(slot.h, 0), GetLocalScale(slot.h, 0));
}
}

// The leading :: is needed in these members: the member name hides the free function of the same
// name, which does the work on the slot.
Vector3f Transform::GetLocalPosition() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetLocalPosition(h, i); }); }
Quaternionf Transform::GetLocalRotation() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetLocalRotation(h, i); }); }
Vector3f Transform::GetLocalScale() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetLocalScale(h, i); }); }
// Without a node this equals the local position, since the temporary slot has no parent. The other
// world queries follow the same rule.
Vector3f Transform::GetPosition() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetPosition(h, i); }); }
Quaternionf Transform::GetRotation() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetRotation(h, i); }); }
Vector3f Transform::GetLossyScale() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetLossyScale(h, i); }); }
Matrix3x3f Transform::GetWorldRotationAndScale() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetWorldRotationAndScale(h, i); }); }
Matrix4x4f Transform::GetLocalToWorldMatrix() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetLocalToWorldMatrix(h, i); }); }
Matrix4x4f Transform::GetWorldToLocalMatrix() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetWorldToLocalMatrix(h, i); }); }
Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetLocalToWorldMatrixNoScale(h, i); }); }
Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() { return Read(*this, [](const TransformHierarchy& h, uint32_t i) { return ::GetWorldToLocalMatrixNoScale(h, i); }); }

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation)
{
    // The results leave through the captured references; the returned 0 is ignored.
    Read(*this, [&](const TransformHierarchy& h, uint32_t i) {
        ::GetPositionAndRotation(h, i, position, rotation);
        return 0;
    });
}

// For a transform without a node, the conversions between local and world space use its serialized
// values alone and take no account of its parents.
Vector3f Transform::TransformPoint(const Vector3f& p) { return Read(*this, [&](const TransformHierarchy& h, uint32_t i) { return ::TransformPoint(h, i, p); }); }
Vector3f Transform::InverseTransformPoint(const Vector3f& p) { return Read(*this, [&](const TransformHierarchy& h, uint32_t i) { return ::InverseTransformPoint(h, i, p); }); }
Vector3f Transform::TransformDirection(const Vector3f& d) { return Read(*this, [&](const TransformHierarchy& h, uint32_t i) { return ::TransformDirection(h, i, d); }); }
Vector3f Transform::InverseTransformDirection(const Vector3f& d) { return Read(*this, [&](const TransformHierarchy& h, uint32_t i) { return ::InverseTransformDirection(h, i, d); }); }
Vector3f Transform::InverseTransformVector(const Vector3f& v) { return Read(*this, [&](const TransformHierarchy& h, uint32_t i) { return ::InverseTransformVector(h, i, v); }); }

void Transform::SetLocalPosition(const Vector3f& v) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetLocalPosition(h, i, v); }); }
void Transform::SetLocalRotation(const Quaternionf& q) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetLocalRotation(h, i, q); }); }
void Transform::SetLocalScale(const Vector3f& s) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetLocalScale(h, i, s); }); }
void Transform::SetPosition(const Vector3f& v) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetPosition(h, i, v); }); }
void Transform::SetRotation(const Quaternionf& q) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetRotation(h, i, q); }); }
// Both values are set in one access to the node, so the block is fetched once and not twice.
void Transform::SetPositionAndRotation(const Vector3f& v, const Quaternionf& q) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetPositionAndRotation(h, i, v, q); }); }
void Transform::SetPositionWithoutQueue(const Vector3f& v) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetPositionWithoutQueue(h, i, v); }); }
void Transform::SetRotationWithoutQueue(const Quaternionf& q) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetRotationWithoutQueue(h, i, q); }); }
// The mask e is passed on unchanged. Without a node, whatever is marked on the temporary slot is
// lost, and only the position is kept.
void Transform::SetLocalPositionWithKinds(const Vector3f& v, uint64_t e) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetLocalPositionWithKinds(h, i, v, e); }); }
void Transform::SetLocalRotationWithKinds(const Quaternionf& q, uint64_t e) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetLocalRotationWithKinds(h, i, q, e); }); }
void Transform::SetLocalScaleWithKinds(const Vector3f& s, uint64_t e) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetLocalScaleWithKinds(h, i, s, e); }); }
void Transform::SetLocalPositionExcept(const Vector3f& v, uint64_t x) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::SetLocalPositionExcept(h, i, v, x); }); }
// Without a node, target is taken relative to the serialized local position, as if the parent's
// space were the world.
void Transform::LookAt(const Vector3f& target, const Vector3f& up) { Write(*this, [&](TransformHierarchy& h, uint32_t i) { ::LookAt(h, i, target, up); }); }
