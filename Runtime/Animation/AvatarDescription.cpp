/*
 * Turns a skeleton, its pose and an optional human record into one flat run of bytes, reads such
 * bytes back, and builds an avatar constant from the result. Packing and unpacking must visit the
 * same fields in the same order, since nothing in the bytes marks where a field starts except the
 * counts and the human flag. Unpacking fills the description's vectors first and sets the pointers
 * between its parts last. The constant built afterwards refers to that storage, so the description
 * has to outlive it.
 */
#include "Runtime/Animation/AvatarDescription.h"

#include <cstring>

#include "Runtime/Core/StringFormat.h"
#include "Runtime/Logging/LogAssert.h"

namespace avatar_description_detail
{
class DescriptionWriter
{
public:
    // Values are appended back to back without padding, so they can land on unaligned offsets; the
    // reader copies with memcpy for that reason.
    explicit DescriptionWriter(std::vector<uint8_t>& out) : m_Out(out) {}
    template<class T>
    void Put(const T& value)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        m_Out.insert(m_Out.end(), p, p + sizeof(T));
    }
    // With n = 3 the fourth component is not stored, and the reader supplies it instead.
    void PutFloats(const stridel::float4& v, int n)
    {
        const float f[4] = {v.x, v.y, v.z, v.w};
        for (int i = 0; i < n; ++i)
            Put(f[i]);
    }

private:
    std::vector<uint8_t>& m_Out;
};

class DescriptionReader
{
public:
    // m_Offset never passes m_Size, because Get advances only after checking the room left. The
    // subtraction m_Size - m_Offset therefore cannot wrap round.
    DescriptionReader(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Size(size) {}
    template<class T>
    bool Get(T& value)
    {
        if (m_Size - m_Offset < sizeof(T))
            return false;
        std::memcpy(&value, m_Bytes + m_Offset, sizeof(T));
        m_Offset += sizeof(T);
        return true;
    }
    // The vector is assigned only when all n floats were read. For n = 3 the caller's fourth value
    // becomes w: 0 for a translation, 1 for a scale.
    bool GetFloats(stridel::float4& v, int n, float fourth)
    {
        float f[4] = {0.0f, 0.0f, 0.0f, fourth};
        for (int i = 0; i < n; ++i)
            if (!Get(f[i]))
                return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    // Whether count records of the given size can still follow.
    bool Holds(uint32_t count, size_t recordSize) const { return count <= (m_Size - m_Offset) / recordSize; }
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};

// Parent, axes index, identifier, then translation, rotation and scale.
constexpr size_t kStoredNodeBytes = 3 * 4 + 10 * 4;
// Five four-float vectors, the length and the kind.
constexpr size_t kStoredAxesBytes = 20 * 4 + 4 + 4;

// Returns false so that a failed check can log its reason and leave in one statement.
bool Refuse(const char* reason)
{
    ErrorString(FormatString("Avatar data refused: %s.", reason).c_str());
    return false;
}
}

// Layout: version, node count, node records, axes count, axes records, human flag, then the human
// data if there is any. One node without axes or human takes 4 + 4 + 52 + 4 + 4 = 68 bytes.
std::vector<uint8_t> PackAvatarDescription(const stridel::Skeleton& skeleton, const stridel::SkeletonPose& pose, const stridel::Human* human)
{
    using namespace avatar_description_detail;
    std::vector<uint8_t> out;
    DescriptionWriter w(out);
    w.Put(kAvatarDescriptionVersion);
    w.Put(skeleton.nodeCount);
    for (uint32_t i = 0; i < skeleton.nodeCount; ++i)
    {
        w.Put(skeleton.nodes[i].parentIndex);
        w.Put(skeleton.nodes[i].axesIndex);
        w.Put(skeleton.ids[i]);
        // A pose shorter than the skeleton is filled up with identity, so each node record keeps
        // its fixed size.
        const stridel::xform x = i < pose.count ? pose.elements[i] : stridel::XformIdentity();
        w.PutFloats(x.t, 3);
        w.PutFloats(x.q, 4);
        w.PutFloats(x.s, 3);
    }
    w.Put(skeleton.axesCount);
    for (uint32_t i = 0; i < skeleton.axesCount; ++i)
    {
        const stridel::SkeletonAxes& a = skeleton.axes[i];
        w.PutFloats(a.preRotation, 4);
        w.PutFloats(a.postRotation, 4);
        w.PutFloats(a.sign, 4);
        w.PutFloats(a.limitMin, 4);
        w.PutFloats(a.limitMax, 4);
        w.Put(a.length);
        w.Put(a.kind);
    }
    w.Put(static_cast<uint32_t>(human != nullptr ? 1 : 0));
    if (human != nullptr)
    {
        // All indices come before all masses; the reader relies on these two blocks rather than on
        // index and mass pairs.
        for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
            w.Put(human->boneIndex[b]);
        for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
            w.Put(human->boneMass[b]);
        w.Put(human->scale);
    }
    return out;
}

// A refusal can leave the description partly filled and its pointers unset, so the caller must
// discard it, as RebuildConstant does with its local one.
bool UnpackAvatarDescription(const uint8_t* bytes, size_t size, AvatarDescription& d)
{
    using namespace avatar_description_detail;
    DescriptionReader r(bytes, size);
    uint32_t version = 0;
    uint32_t nodeCount = 0;
    if (!r.Get(version) || version != kAvatarDescriptionVersion)
        return Refuse("unknown version");
    // The count is checked before the vectors are resized, so a damaged count cannot ask for more
    // records than the bytes hold. Holds divides instead of multiplying, which avoids overflow:
    // with 104 bytes left and 52 per node, 2 passes and 3 is refused.
    if (!r.Get(nodeCount) || !r.Holds(nodeCount, kStoredNodeBytes))
        return Refuse("the nodes run past the end");
    d.nodes.resize(nodeCount);
    d.ids.resize(nodeCount);
    d.defaultPose.resize(nodeCount);
    // The results of these reads are ignored because Holds has already shown that every record
    // fits.
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        stridel::xform& x = d.defaultPose[i];
        r.Get(d.nodes[i].parentIndex);
        r.Get(d.nodes[i].axesIndex);
        r.Get(d.ids[i]);
        r.GetFloats(x.t, 3, 0.0f);
        r.GetFloats(x.q, 4, 0.0f);
        r.GetFloats(x.s, 3, 1.0f);
    }
    uint32_t axesCount = 0;
    if (!r.Get(axesCount) || !r.Holds(axesCount, kStoredAxesBytes))
        return Refuse("the axes run past the end");
    d.axes.resize(axesCount);
    for (stridel::SkeletonAxes& a : d.axes)
    {
        r.GetFloats(a.preRotation, 4, 0.0f);
        r.GetFloats(a.postRotation, 4, 0.0f);
        r.GetFloats(a.sign, 4, 0.0f);
        r.GetFloats(a.limitMin, 4, 0.0f);
        r.GetFloats(a.limitMax, 4, 0.0f);
        r.Get(a.length);
        r.Get(a.kind);
        if (a.kind < stridel::kAxesHalfAngle || a.kind > stridel::kAxesEuler)
            return Refuse("an axes record of unknown kind");
    }
    // This check waits until here because the axes count is stored after the nodes. An index of -1
    // means no axes record; with two records -1, 0 and 1 pass and 2 is refused.
    for (const stridel::SkeletonNode& node : d.nodes)
        if (node.axesIndex < -1 || node.axesIndex >= static_cast<int32_t>(axesCount))
            return Refuse("a node names an axes record that is not there");
    uint32_t human = 0;
    if (!r.Get(human) || human > 1)
        return Refuse("the human flag is damaged");
    d.human = human == 1;
    if (d.human)
    {
        // A body bone may be -1, meaning that no node carries it.
        for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
            if (!r.Get(d.humanRecord.boneIndex[b]) || d.humanRecord.boneIndex[b] < -1 ||
                d.humanRecord.boneIndex[b] >= static_cast<int32_t>(nodeCount))
                return Refuse("a body bone names a node that is not there");
        for (int b = 0; b < stridel::kHumanBodyBoneCount; ++b)
            if (!r.Get(d.humanRecord.boneMass[b]))
                return Refuse("the bone masses run past the end");
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // values.
        if (!r.Get(d.humanRecord.scale) || !(d.humanRecord.scale > 0.0f))
            return Refuse("the human scale is missing or not positive");
    }
    if (!r.AtEnd())
        return Refuse("bytes follow the description");
    // The pointers are taken only now, when the vectors have their final size; a later resize
    // could move the storage under them. Empty arrays are given as null.
    d.skeleton.nodeCount = nodeCount;
    d.skeleton.nodes = nodeCount != 0 ? d.nodes.data() : nullptr;
    d.skeleton.ids = nodeCount != 0 ? d.ids.data() : nullptr;
    d.skeleton.axesCount = axesCount;
    d.skeleton.axes = axesCount != 0 ? d.axes.data() : nullptr;
    d.pose.count = nodeCount;
    d.pose.elements = nodeCount != 0 ? d.defaultPose.data() : nullptr;
    if (d.human)
    {
        // These point at members of the description itself, so it must stay at its address while
        // they are in use.
        d.humanRecord.skeleton = &d.skeleton;
        d.humanRecord.skeletonPose = &d.pose;
    }
    return true;
}

stridel::AvatarConstant* BuildAvatarConstantFromDescription(AvatarDescription& d, RuntimeBaseAllocator& alloc)
{
    const bool hasSkeleton = d.skeleton.nodeCount != 0;
    stridel::AvatarConstant* constant = stridel::BuildAvatarConstant(hasSkeleton ? &d.skeleton : nullptr,
        hasSkeleton ? &d.pose : nullptr, hasSkeleton ? &d.pose : nullptr, d.human ? &d.humanRecord : nullptr, nullptr, -1,
        stridel::XformIdentity(), alloc);
    if (constant != nullptr && hasSkeleton)
    {
        // The constant borrows the description's identifier array rather than getting a copy, so
        // the constant must be freed before the description.
        constant->m_NodeIdCount = d.skeleton.nodeCount;
        constant->m_NodeIdArray = d.ids.data();
    }
    return constant;
}
