/*
 * Computes world-space values of a slot by walking its parent chain, and turns world-space input
 * back into local records. Local-to-world queries climb from the slot to the root, while inverse
 * walks that must start at the root use PathFromRoot to reverse the chain. Setters share one
 * route: convert to parent space if the input is in world space, store and compare, mark the
 * systems for the slot and its descendants, then, in the queueing forms, hand the hierarchy to the
 * dispatch. Parent index -1 ends a walk, and slot 0 is treated as the root.
 */
#include "Runtime/Transform/TransformSpatial.h"

#include <cmath>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

namespace
{
Vector3f XYZ(const Vector4f& v) { return Vector3f(v.x, v.y, v.z); }

Matrix3x3f RotationMatrix(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    return m;
}

Vector3f Rotate(const Quaternionf& q, const Vector3f& v)
{
    return RotationMatrix(q).MultiplyVector3(v);
}

// The dot product with each column multiplies by the transpose, which for a rotation matrix is its
// inverse.
Vector3f RotateInverse(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m = RotationMatrix(q);
    return Vector3f(Dot(m.GetColumn(0), v), Dot(m.GetColumn(1), v), Dot(m.GetColumn(2), v));
}

// A rotation seen through a parent scale: sign bits are tested, so -0 counts as negative.
Quaternionf Mirror(const Quaternionf& q, const Vector4f& s)
{
    // An axis component changes sign when exactly one of the other two scale axes is negative.
    // With scale (-1, 1, 1), x stays while y and z are negated, so a turn of 30 degrees about z
    // becomes -30. With all three negative nothing changes. Applying the same scale twice gives
    // the rotation back, so both walking directions can use this function.
    bool nx = std::signbit(s.x), ny = std::signbit(s.y), nz = std::signbit(s.z);
    return Quaternionf(ny != nz ? -q.x : q.x, nx != nz ? -q.y : q.y, nx != ny ? -q.z : q.z, q.w);
}

// A comparison, so -0 does not flip.
Vector3f Flip(const Vector3f& v, const Vector4f& s)
{
    return Vector3f(s.x < 0.0f ? -v.x : v.x, s.y < 0.0f ? -v.y : v.y, s.z < 0.0f ? -v.z : v.z);
}

// A scale of 2 gives 0.5, but anything smaller in size than 1e-9 gives 0. An inverse through a
// flattened axis therefore collapses that component to 0 instead of producing infinity.
float InvScale(float s)
{
    return std::fabs(s) < 1e-9f ? 0.0f : 1.0f / s;
}

Vector3f InvScale(const Vector4f& s)
{
    return Vector3f(InvScale(s.x), InvScale(s.y), InvScale(s.z));
}

// Scaling the columns gives R · S, so the scale acts on a vector before the rotation does.
Matrix3x3f RotationTimesScale(const Quaternionf& q, const Vector4f& s)
{
    Matrix3x3f m = RotationMatrix(q);
    m.SetColumn(0, m.GetColumn(0) * s.x);
    m.SetColumn(1, m.GetColumn(1) * s.y);
    m.SetColumn(2, m.GetColumn(2) * s.z);
    return m;
}

// S(inv) · R(q)ᵀ: one step of the world-to-local direction.
Matrix3x3f InverseScaleTimesRotationT(const Quaternionf& q, const Vector4f& s)
{
    Matrix3x3f r = RotationMatrix(q);
    Vector3f inv = InvScale(s);
    Matrix3x3f m;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.Get(row, column) = inv[row] * r.Get(column, row);
    return m;
}

Matrix3x3f Multiply(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f m = a;
    m.MultiplyInPlace(b);
    return m;
}

// The slots from the root down to a slot, for the walks that run downwards.
class PathFromRoot
{
public:
    // Walks the chain twice: once to count it, once to fill the array from the back, so that entry
    // 0 is the root and the last entry is the index passed in. An index of -1 gives an empty path.
    PathFromRoot(const TransformHierarchy& h, int32_t index)
    {
        for (int32_t i = index; i != -1; i = h.parentIndices[i])
            ++m_Count;
        // Chains of up to 64 slots stay in the object itself; a deeper one takes a temporary
        // allocation that the destructor frees.
        m_Slots = m_Count <= kStackSlots ? m_Stack : static_cast<int32_t*>(ORVAN_MALLOC(kMemTempAlloc, m_Count * sizeof(int32_t)));
        int32_t k = m_Count;
        for (int32_t i = index; i != -1; i = h.parentIndices[i])
            m_Slots[--k] = i;
    }
    ~PathFromRoot()
    {
        if (m_Slots != m_Stack)
            ORVAN_FREE(kMemTempAlloc, m_Slots);
    }
    // Not copyable: m_Slots may point into the object's own m_Stack or own an allocation, so a
    // copy would refer to the wrong array or free the block twice.
    PathFromRoot(const PathFromRoot&) = delete;
    PathFromRoot& operator=(const PathFromRoot&) = delete;

    int32_t Count() const { return m_Count; }
    int32_t operator[](int32_t k) const { return m_Slots[k]; }

private:
    static constexpr int32_t kStackSlots = 64;
    int32_t m_Stack[kStackSlots];
    int32_t* m_Slots = nullptr;
    int32_t m_Count = 0;
};

// World point to the parent space of a slot: the inverse-point step of each ancestor, from the root down.
Vector3f WorldToParentPoint(const TransformHierarchy& h, uint32_t index, Vector3f v)
{
    // The root has no ancestors, so its parent space is world space. For other slots the path
    // starts at the parent, leaving the slot's own record out. With one ancestor at (10, 0, 0),
    // unrotated and scaled by 2, the world point (14, 0, 0) becomes (2, 0, 0).
    if (index == 0)
        return v;
    PathFromRoot path(h, h.parentIndices[index]);
    for (int32_t k = 0; k < path.Count(); ++k)
    {
        const TransformTRS& trs = h.localTransforms[path[k]];
        v = Scale(InvScale(trs.scale), RotateInverse(trs.rotation, v - XYZ(trs.position)));
    }
    return v;
}

// Undoes GetRotation one ancestor at a time, from the root down: the ancestor's rotation is
// removed first, then the mirroring by its scale. The conjugate serves as the inverse, which holds
// for rotations of unit length.
Quaternionf WorldToParentRotation(const TransformHierarchy& h, uint32_t index, Quaternionf q)
{
    if (index == 0)
        return q;
    PathFromRoot path(h, h.parentIndices[index]);
    for (int32_t k = 0; k < path.Count(); ++k)
    {
        const TransformTRS& trs = h.localTransforms[path[k]];
        q = Mirror(Conjugate(trs.rotation) * q, trs.scale);
    }
    return q;
}

bool StorePosition(TransformHierarchy& h, uint32_t index, const Vector3f& p)
{
    Vector4f& stored = h.localTransforms[index].position;
    // The comparison is exact, with no tolerance, and is written so that a NaN component counts as
    // a change. The value is stored either way; the result only decides whether anyone is told.
    bool changed = !(stored.x == p.x && stored.y == p.y && stored.z == p.z);
    stored = Vector4f(p, 0.0f);
    return changed;
}

bool StoreRotation(TransformHierarchy& h, uint32_t index, const Quaternionf& q)
{
    // Normalized before comparing, so setting (0, 0, 0, 2) over a stored identity is not a change.
    Quaternionf n = NormalizeTransformRotation(q);
    Quaternionf& stored = h.localTransforms[index].rotation;
    bool changed = !(stored == n);
    stored = n;
    return changed;
}

bool StoreScale(TransformHierarchy& h, uint32_t index, const Vector3f& s)
{
    Vector4f& stored = h.localTransforms[index].scale;
    bool changed = !(stored.x == s.x && stored.y == s.y && stored.z == s.z);
    stored = Vector4f(s, 0.0f);
    // The transform type is derived from the scale, so it has to follow each scale change.
    if (changed)
        h.transformType[index] = ComputeTransformType(s);
    return changed;
}

// Without a dispatch nothing is queued, but the masks already recorded on the slots remain.
void Queue(TransformHierarchy& h)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        dispatch->QueueHierarchy(h);
}

// Records the masks of a position and rotation change, as the combined setter does.
void MarkPositionAndRotation(TransformHierarchy& h, uint32_t index, bool positionChanged, bool rotationChanged)
{
    if (!positionChanged && !rotationChanged)
        return;
    // Local-change systems hear only about the slot itself, because the descendants' local records
    // are untouched.
    uint64_t self = h.localChangeSystems | (positionChanged ? h.translationSystems : 0) | (rotationChanged ? h.rotationSystems : 0);
    // Descendants get the translation systems even for a pure rotation, since turning an ancestor
    // moves what hangs below it. Their rotation systems are added only when the rotation changed.
    uint64_t descendants = h.translationSystems | (rotationChanged ? h.rotationSystems : 0);
    MarkTransformChanged(h, index, self, descendants);
}

bool SetLocalPositionMasked(TransformHierarchy& h, uint32_t index, const Vector3f& p, uint64_t extra, uint64_t excluded)
{
    if (!StorePosition(h, index, p))
        return false;
    // Exclusion is applied last, so a system present in both extra and excluded is not marked. The
    // same rule holds for the slot and for its descendants.
    MarkTransformChanged(h, index, ((h.localChangeSystems | h.translationSystems) | extra) & ~excluded,
        (h.translationSystems | extra) & ~excluded);
    return true;
}

bool SetLocalRotationMasked(TransformHierarchy& h, uint32_t index, const Quaternionf& q, uint64_t extra)
{
    if (!StoreRotation(h, index, q))
        return false;
    // The slot turns in place, but its descendants swing around it, so they are marked for
    // translation as well as rotation.
    MarkTransformChanged(h, index, h.localChangeSystems | h.rotationSystems | extra, h.translationSystems | h.rotationSystems | extra);
    return true;
}

bool SetLocalScaleMasked(TransformHierarchy& h, uint32_t index, const Vector3f& s, uint64_t extra)
{
    if (!StoreScale(h, index, s))
        return false;
    // Descendants are marked for all three kinds: an ancestor's scale moves them, resizes them
    // and, when its sign flips, mirrors their world rotation.
    MarkTransformChanged(h, index, h.localChangeSystems | h.scaleSystems | extra,
        h.translationSystems | h.rotationSystems | h.scaleSystems | extra);
    return true;
}
}

Quaternionf NormalizeTransformRotation(const Quaternionf& q)
{
    float n2 = Dot(q, q);
    // A NaN length also fails this test and ends up as the identity.
    if (n2 > 1e-30f)
    {
        float n = std::sqrt(n2);
        return Quaternionf(q.x / n, q.y / n, q.z / n, q.w / n);
    }
    return Quaternionf::identity();
}

Vector3f GetLocalPosition(const TransformHierarchy& h, uint32_t index) { return XYZ(h.localTransforms[index].position); }
Quaternionf GetLocalRotation(const TransformHierarchy& h, uint32_t index) { return h.localTransforms[index].rotation; }
Vector3f GetLocalScale(const TransformHierarchy& h, uint32_t index) { return XYZ(h.localTransforms[index].scale); }

// Applies scale, rotation and translation of each slot, starting with the slot itself and ending
// at the root. For a slot at (1, 0, 0) with scale 1 under a parent at (10, 0, 0) with scale 2,
// both unrotated, the point (1, 0, 0) becomes (2, 0, 0) and then (14, 0, 0).
Vector3f TransformPoint(const TransformHierarchy& h, uint32_t index, const Vector3f& point)
{
    Vector3f v = point;
    for (int32_t a = static_cast<int32_t>(index); a != -1; a = h.parentIndices[a])
    {
        const TransformTRS& trs = h.localTransforms[a];
        v = XYZ(trs.position) + Rotate(trs.rotation, Scale(XYZ(trs.scale), v));
    }
    return v;
}

Vector3f GetPosition(const TransformHierarchy& h, uint32_t index)
{
    int32_t parent = h.parentIndices[index];
    // The slot's own rotation and scale do not move its origin, so the local position is already a
    // point in parent space and the walk can start at the parent.
    Vector3f v = XYZ(h.localTransforms[index].position);
    return parent == -1 ? v : TransformPoint(h, static_cast<uint32_t>(parent), v);
}

Quaternionf GetRotation(const TransformHierarchy& h, uint32_t index)
{
    Quaternionf r = h.localTransforms[index].rotation;
    // Each ancestor's scale mirrors the rotation gathered so far before that ancestor's rotation
    // is applied; swapping the two would mirror in the wrong space. The slot's own scale plays no
    // part.
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
        r = h.localTransforms[a].rotation * Mirror(r, h.localTransforms[a].scale);
    return r;
}

// Does the work of GetPosition and GetRotation in a single climb. Both results are gathered in
// locals and written at the end.
void GetPositionAndRotation(const TransformHierarchy& h, uint32_t index, Vector3f& position, Quaternionf& rotation)
{
    Vector3f v = XYZ(h.localTransforms[index].position);
    Quaternionf r = h.localTransforms[index].rotation;
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
    {
        const TransformTRS& trs = h.localTransforms[a];
        v = XYZ(trs.position) + Rotate(trs.rotation, Scale(XYZ(trs.scale), v));
        r = trs.rotation * Mirror(r, trs.scale);
    }
    position = v;
    rotation = r;
}

Vector3f TransformDirection(const TransformHierarchy& h, uint32_t index, const Vector3f& direction)
{
    Vector3f d = Rotate(h.localTransforms[index].rotation, direction);
    // Only the signs of the ancestors' scales count, not their size, so the direction keeps its
    // length.
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
        d = Rotate(h.localTransforms[a].rotation, Flip(d, h.localTransforms[a].scale));
    return d;
}

Vector3f InverseTransformDirection(const TransformHierarchy& h, uint32_t index, const Vector3f& direction)
{
    Vector3f d = direction;
    PathFromRoot path(h, static_cast<int32_t>(index));
    // Stops one entry short of the path's end, because the last entry is the slot itself. Its
    // rotation is undone after the loop, without its scale, matching TransformDirection.
    for (int32_t k = 0; k + 1 < path.Count(); ++k)
    {
        const TransformTRS& trs = h.localTransforms[path[k]];
        d = Flip(RotateInverse(trs.rotation, d), trs.scale);
    }
    return RotateInverse(h.localTransforms[index].rotation, d);
}

Vector3f InverseTransformPoint(const TransformHierarchy& h, uint32_t index, const Vector3f& point)
{
    Vector3f v = point;
    PathFromRoot path(h, static_cast<int32_t>(index));
    // The path includes the slot, so this undoes every step of TransformPoint in reverse order. An
    // axis with zero scale comes out as 0, since the original coordinate can't be recovered.
    for (int32_t k = 0; k < path.Count(); ++k)
    {
        const TransformTRS& trs = h.localTransforms[path[k]];
        v = Scale(InvScale(trs.scale), RotateInverse(trs.rotation, v - XYZ(trs.position)));
    }
    return v;
}

// Like InverseTransformPoint but without the translations, so the size of the scale does count:
// under a total scale of 2, (4, 0, 0) becomes (2, 0, 0).
Vector3f InverseTransformVector(const TransformHierarchy& h, uint32_t index, const Vector3f& vector)
{
    Vector3f v = vector;
    PathFromRoot path(h, static_cast<int32_t>(index));
    for (int32_t k = 0; k < path.Count(); ++k)
    {
        const TransformTRS& trs = h.localTransforms[path[k]];
        v = Scale(InvScale(trs.scale), RotateInverse(trs.rotation, v));
    }
    return v;
}

Matrix4x4f GetLocalToWorldMatrix(const TransformHierarchy& h, uint32_t index)
{
    const TransformTRS& self = h.localTransforms[index];
    Matrix3x3f m = RotationTimesScale(self.rotation, self.scale);
    Vector3f t = XYZ(self.position);
    for (int32_t a = h.parentIndices[index]; a != -1; a = h.parentIndices[a])
    {
        const TransformTRS& trs = h.localTransforms[a];
        Matrix3x3f rs = RotationTimesScale(trs.rotation, trs.scale);
        // The ancestor goes on the left, as it acts after everything gathered below it. The
        // translation passes through the same ancestor matrix and then gains its position.
        m = Multiply(rs, m);
        t = XYZ(trs.position) + rs.MultiplyVector3(t);
    }
    Matrix4x4f result(m);
    result.Get(0, 3) = t.x;
    result.Get(1, 3) = t.y;
    result.Get(2, 3) = t.z;
    return result;
}

Matrix4x4f GetWorldToLocalMatrix(const TransformHierarchy& h, uint32_t index)
{
    // W = L_self⁻¹ · L_parent⁻¹ · ... · L_root⁻¹, built from the slot upwards as W = W · L_a⁻¹.
    Matrix3x3f w;
    w.SetIdentity();
    Vector3f t(0.0f, 0.0f, 0.0f);
    for (int32_t a = static_cast<int32_t>(index); a != -1; a = h.parentIndices[a])
    {
        const TransformTRS& trs = h.localTransforms[a];
        Matrix3x3f inverse = InverseScaleTimesRotationT(trs.rotation, trs.scale);
        Vector3f offset = inverse.MultiplyVector3(-XYZ(trs.position));
        // The offset must be multiplied by w before w takes in this slot's inverse, because the
        // offset already contains it. With a slot at (1, 0, 0) of scale 1 under a parent at (10,
        // 0, 0) of scale 2, t goes from (-1, 0, 0) to (-6, 0, 0) and w ends as 0.5, so world x =
        // 14 maps to 7 - 6 = 1.
        t = w.MultiplyVector3(offset) + t;
        w = Multiply(w, inverse);
    }
    Matrix4x4f result(w);
    result.Get(0, 3) = t.x;
    result.Get(1, 3) = t.y;
    result.Get(2, 3) = t.z;
    return result;
}

Matrix4x4f GetLocalToWorldMatrixNoScale(const TransformHierarchy& h, uint32_t index)
{
    Vector3f position;
    Quaternionf rotation;
    // Scale is left out of the axes only; the ancestors' scales still affect the world position
    // used here.
    GetPositionAndRotation(h, index, position, rotation);
    Matrix4x4f result;
    result.SetTR(position, rotation);
    return result;
}

Matrix4x4f GetWorldToLocalMatrixNoScale(const TransformHierarchy& h, uint32_t index)
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(h, index, position, rotation);
    Matrix4x4f result;
    result.SetTRInverse(position, rotation);
    return result;
}

Matrix3x3f GetWorldRotationAndScale(const TransformHierarchy& h, uint32_t index)
{
    // The transpose of the world rotation removes it from the left of the world matrix.
    // GetRotation includes the ancestors' mirroring, so the remainder is measured against the
    // mirrored rotation.
    Matrix3x3f rt = RotationMatrix(GetRotation(h, index));
    rt.Transpose();
    return Multiply(rt, Matrix3x3f(GetLocalToWorldMatrix(h, index)));
}

Vector3f GetLossyScale(const TransformHierarchy& h, uint32_t index)
{
    Matrix3x3f m = GetWorldRotationAndScale(h, index);
    // Only the diagonal is kept, so skew is dropped. For a slot of scale 1 turned 90 degrees about
    // z under a parent scaled (2, 1, 1), the result is (1, 2, 1), as the slot's y axis lies along
    // the stretched one.
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

bool SetLocalPosition(TransformHierarchy& h, uint32_t index, const Vector3f& position)
{
    // An unchanged value returns before queueing, so setting the same position repeatedly costs no
    // dispatch work.
    if (!SetLocalPositionMasked(h, index, position, 0, 0))
        return false;
    Queue(h);
    return true;
}

bool SetLocalRotation(TransformHierarchy& h, uint32_t index, const Quaternionf& rotation)
{
    if (!SetLocalRotationMasked(h, index, rotation, 0))
        return false;
    Queue(h);
    return true;
}

bool SetLocalScale(TransformHierarchy& h, uint32_t index, const Vector3f& scale)
{
    if (!SetLocalScaleMasked(h, index, scale, 0))
        return false;
    Queue(h);
    return true;
}

bool SetPositionWithoutQueue(TransformHierarchy& h, uint32_t index, const Vector3f& position)
{
    // The conversion reads only the ancestors, so the slot's current record doesn't affect the
    // stored result.
    return SetLocalPositionMasked(h, index, WorldToParentPoint(h, index, position), 0, 0);
}

bool SetRotationWithoutQueue(TransformHierarchy& h, uint32_t index, const Quaternionf& rotation)
{
    return SetLocalRotationMasked(h, index, WorldToParentRotation(h, index, rotation), 0);
}

bool SetPosition(TransformHierarchy& h, uint32_t index, const Vector3f& position)
{
    if (!SetPositionWithoutQueue(h, index, position))
        return false;
    Queue(h);
    return true;
}

bool SetRotation(TransformHierarchy& h, uint32_t index, const Quaternionf& rotation)
{
    if (!SetRotationWithoutQueue(h, index, rotation))
        return false;
    Queue(h);
    return true;
}

bool SetPositionAndRotation(TransformHierarchy& h, uint32_t index, const Vector3f& position, const Quaternionf& rotation)
{
    Vector3f p = position;
    Quaternionf q = rotation;
    if (index != 0)
    {
        // One path serves both values, and p and q can be converted in the same loop because
        // neither depends on the other.
        PathFromRoot path(h, h.parentIndices[index]);
        for (int32_t k = 0; k < path.Count(); ++k)
        {
            const TransformTRS& trs = h.localTransforms[path[k]];
            p = Scale(InvScale(trs.scale), RotateInverse(trs.rotation, p - XYZ(trs.position)));
            q = Mirror(Conjugate(trs.rotation) * q, trs.scale);
        }
    }
    // Two separate statements, because joining the calls with || would skip storing the rotation
    // whenever the position had changed.
    bool positionChanged = StorePosition(h, index, p);
    bool rotationChanged = StoreRotation(h, index, q);
    if (!positionChanged && !rotationChanged)
        return false;
    MarkPositionAndRotation(h, index, positionChanged, rotationChanged);
    Queue(h);
    return true;
}

bool SetLocalPositionWithKinds(TransformHierarchy& h, uint32_t index, const Vector3f& position, uint64_t extraSystems)
{
    return SetLocalPositionMasked(h, index, position, extraSystems, 0);
}

bool SetLocalRotationWithKinds(TransformHierarchy& h, uint32_t index, const Quaternionf& rotation, uint64_t extraSystems)
{
    return SetLocalRotationMasked(h, index, rotation, extraSystems);
}

bool SetLocalScaleWithKinds(TransformHierarchy& h, uint32_t index, const Vector3f& scale, uint64_t extraSystems)
{
    return SetLocalScaleMasked(h, index, scale, extraSystems);
}

bool SetLocalPositionExcept(TransformHierarchy& h, uint32_t index, const Vector3f& position, uint64_t excludedSystems)
{
    return SetLocalPositionMasked(h, index, position, 0, excludedSystems);
}

void LookAt(TransformHierarchy& h, uint32_t index, const Vector3f& target, const Vector3f& up)
{
    Vector3f forward = target - GetPosition(h, index);
    Quaternionf rotation;
    // When forward and up give no rotation, for instance because they are parallel, the fallback
    // turns +Z onto forward and ignores up.
    if (!LookRotationToQuaternion(forward, up, &rotation))
    {
        float length = Magnitude(forward);
        // Written as a negated comparison so that a NaN length also leaves the rotation alone, and
        // the division below never sees a length near zero.
        if (!(length > 1e-5f))
            return;
        Matrix3x3f m;
        FromToRotationMatrix(Vector3f(0.0f, 0.0f, 1.0f), forward / length, m);
        MatrixToQuaternion(m, rotation);
    }
    SetRotation(h, index, rotation);
}

bool SetWorldTRSWithScaleMatrix(TransformHierarchy& h, uint32_t index, const Vector3f& position,
    const Quaternionf& rotation, const Matrix3x3f& worldRotationAndScale)
{
    Vector3f p = position;
    Quaternionf q = rotation;
    // N = A_parent · ... · A_root · R(Q) · K, with A_a = S(InvScale(s_a)) · R(q_a)ᵀ.
    Matrix3x3f n = Multiply(RotationMatrix(rotation), worldRotationAndScale);
    if (index != 0)
    {
        PathFromRoot path(h, h.parentIndices[index]);
        for (int32_t k = 0; k < path.Count(); ++k)
        {
            const TransformTRS& trs = h.localTransforms[path[k]];
            p = Scale(InvScale(trs.scale), RotateInverse(trs.rotation, p - XYZ(trs.position)));
            q = Mirror(Conjugate(trs.rotation) * q, trs.scale);
            n = Multiply(InverseScaleTimesRotationT(trs.rotation, trs.scale), n);
        }
    }
    bool positionChanged = StorePosition(h, index, p);
    bool rotationChanged = StoreRotation(h, index, q);
    MarkPositionAndRotation(h, index, positionChanged, rotationChanged);

    // Read back after StoreRotation, so the scale is measured against the normalized rotation the
    // slot really holds. At this point n is the wanted local 3x3, and removing the local rotation
    // leaves scale and skew.
    Matrix3x3f local = RotationMatrix(h.localTransforms[index].rotation);
    local.Transpose();
    local = Multiply(local, n);
    // A local scale can hold only the diagonal, so skew is lost. With no rotations, a remembered
    // world scale of 1 under a parent scaled by 2 gives n = 0.5 on the diagonal and a local scale
    // of 0.5.
    bool scaleChanged = StoreScale(h, index, Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2)));
    if (scaleChanged)
        MarkTransformChanged(h, index, h.localChangeSystems | h.scaleSystems, h.translationSystems | h.rotationSystems | h.scaleSystems);
    return positionChanged || rotationChanged || scaleChanged;
}
