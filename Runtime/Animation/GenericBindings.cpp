/*
 * Turns a clip set's bindings into resolved targets plus an array of starting values. One creator
 * binds transform curves to scene transforms; the other keeps no transform array and maps curves
 * to avatar skeleton nodes. Both optionally trim trailing constants, carve one block, resolve the
 * other curves, build the value set, register for target destruction and then read the defaults.
 * Values are addressed by ordinal, the running count of bindings of one kind, so each pass has to
 * count the same way. Destruction unregisters from the targets before it frees anything.
 */
#include "Runtime/Animation/GenericBindings.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AvatarTransformBinding.h"
#include "Runtime/Animation/ClipSetBindings.h"
#include "Runtime/Animation/Stridel/AvatarConstant.h"
#include "Runtime/Animation/Stridel/ControllerMemory.h"
#include "Runtime/Animation/Stridel/StridelAllocators.h"
#include "Runtime/Animation/Stridel/ValueArray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMessageOnce.h"
#include "Runtime/Math/QuaternionOperations.h"
#include "Runtime/Objects/ObjectEvents.h"
#include "Runtime/Transform/Transform.h"

namespace generic_bindings_detail
{
// Largest difference per component at which a constant still counts as equal to the current value.
constexpr float kTrimTolerance = 0.00001f;
constexpr float kDegreesPerRadian = 57.2957763671875f;
constexpr RotationOrder kSceneEulerOrder = static_cast<RotationOrder>(4);
constexpr RotationOrder kAvatarEulerOrder = static_cast<RotationOrder>(0);

// Position ordinals count kind 1, rotation ordinals kinds 2 and 4, scale ordinals kind 3.
int32_t ValueSlotOfKind(int32_t kind)
{
    // The result indexes the ordinals, limits and roots arrays and a node's triple in
    // nodeValueIndices; -1 makes callers skip the binding without counting it. Rotation and Euler
    // share slot 1, so kinds 1, 2, 4 in a row get ordinals 0, 0 and 1.
    switch (kind)
    {
    case kGenericPositionBinding: return 0;
    case kGenericRotationBinding:
    case kGenericEulerBinding: return 1;
    case kGenericScaleBinding: return 2;
    default: return -1;
    }
}

size_t AlignUp8(size_t size)
{
    // Adding 7 and clearing the low three bits rounds up: 13 becomes 20, then 16, while 16 becomes
    // 23 and stays 16.
    return (size + 7) & ~size_t(7);
}

// Drops every pointer to a destroyed object so that later reads skip it. Entries are blanked in
// place, not removed, because their position decides which value slot the following entries use.
void OnBoundTargetEvent(void* userData, Object* object, int kind)
{
    if (kind != kObjectEventDestroyed)
        return;
    auto* bindings = static_cast<GenericBindings*>(userData);
    for (uint64_t i = 0; i < bindings->transformCount; ++i)
        if (bindings->transformBindings[i].transform == object)
            bindings->transformBindings[i].transform = nullptr;
    // A matching curve goes back to the default state that BindClipSetCurves gives a curve it
    // could not resolve.
    for (auto [curves, count] : {std::pair{bindings->floatCurves, bindings->floatCount}, std::pair{bindings->intCurves, bindings->intCount},
             std::pair{bindings->pptrCurves, bindings->pptrCount}})
        for (uint64_t i = 0; i < count; ++i)
            if (curves[i].targetObject == object)
                curves[i] = ResolvedBinding{};
}

// Every distinct target object the bindings point at, once each.
template<class TVisit>
void ForEachBoundTarget(GenericBindings& bindings, TVisit visit)
{
    for (uint64_t i = 0; i < bindings.transformCount; ++i)
        if (bindings.transformBindings[i].transform != nullptr)
            visit(*bindings.transformBindings[i].transform);
    for (auto [curves, count] : {std::pair{bindings.floatCurves, bindings.floatCount}, std::pair{bindings.intCurves, bindings.intCount},
             std::pair{bindings.pptrCurves, bindings.pptrCount}})
        for (uint64_t i = 0; i < count; ++i)
            if (curves[i].targetObject != nullptr)
                visit(*curves[i].targetObject);
}

void WatchBoundTargets(GenericBindings& bindings)
{
    ForEachBoundTarget(bindings, [&](Object& object) {
        // One object can be visited several times, for instance a transform with both a position
        // and a rotation binding; the check keeps a single callback per object for these bindings.
        if (!HasObjectEventCallback(object, &OnBoundTargetEvent, &bindings))
            AddObjectEventCallback(object, &OnBoundTargetEvent, &bindings);
    });
}

// Finds the objects through the bindings, so it has to run while they are still intact. A callback
// left behind would later hand OnBoundTargetEvent a pointer to freed memory.
void UnwatchBoundTargets(GenericBindings& bindings)
{
    ForEachBoundTarget(bindings, [&](Object& object) { RemoveObjectEventCallback(object, &OnBoundTargetEvent, &bindings); });
}

// The current value of a transform binding in the units the clip set stores its constants in.
void ReadSceneTransformValue(Transform& transform, int32_t kind, float* out)
{
    // Writes three floats, or four for a rotation, so `out` needs room for four. An unknown kind
    // leaves it untouched.
    switch (kind)
    {
    case kGenericPositionBinding:
    {
        const Vector3f p = transform.GetLocalPosition();
        out[0] = p.x, out[1] = p.y, out[2] = p.z;
        break;
    }
    case kGenericRotationBinding:
    {
        const Quaternionf q = transform.GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        break;
    }
    case kGenericScaleBinding:
    {
        const Vector3f s = transform.GetLocalScale();
        out[0] = s.x, out[1] = s.y, out[2] = s.z;
        break;
    }
    case kGenericEulerBinding:
    {
        // The transform gives its rotation as a quaternion, so it is converted to angles first and
        // then from radians to degrees: about 1.5708 becomes 90.
        const Vector3f e = QuaternionToEuler(transform.GetLocalRotation(), kSceneEulerOrder);
        out[0] = e.x * kDegreesPerRadian, out[1] = e.y * kDegreesPerRadian, out[2] = e.z * kDegreesPerRadian;
        break;
    }
    default: break;
    }
}

// Returns false when the avatar has no skeleton or pose, the path names no node, or the kind is
// unknown; the trim then passes over that binding.
bool ReadAvatarTransformValue(const stridel::AvatarConstant& avatar, uint32_t path, int32_t kind, float* out)
{
    if (avatar.m_AvatarSkeleton.IsNull() || avatar.m_AvatarSkeletonPose.IsNull())
        return false;
    const int32_t node = stridel::SkeletonFindNode(avatar.m_AvatarSkeleton.Get(), path);
    // The node index comes from the skeleton but is used on the pose, a separate array with its
    // own count, so it is checked against that count.
    if (node < 0 || static_cast<uint32_t>(node) >= avatar.m_AvatarSkeletonPose->count)
        return false;
    const stridel::xform& x = avatar.m_AvatarSkeletonPose->elements[node];
    switch (kind)
    {
    case kGenericPositionBinding: out[0] = x.t.x, out[1] = x.t.y, out[2] = x.t.z; break;
    case kGenericRotationBinding: out[0] = x.q.x, out[1] = x.q.y, out[2] = x.q.z, out[3] = x.q.w; break;
    case kGenericScaleBinding: out[0] = x.s.x, out[1] = x.s.y, out[2] = x.s.z; break;
    case kGenericEulerBinding:
    {
        const Vector3f e = QuaternionToEuler(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), kAvatarEulerOrder);
        out[0] = e.x, out[1] = e.y, out[2] = e.z;
        break;
    }
    default: return false;
    }
    return true;
}
}

int32_t GenericTransformComponentCount(int32_t kind)
{
    // Kind 2 has four components, kinds 1, 3 and 4 have three, and anything else has none and so
    // takes no space among the constants.
    return kind == kGenericRotationBinding ? 4 : (kind >= kGenericPositionBinding && kind <= kGenericEulerBinding ? 3 : 0);
}

// Returns how many leading transform bindings to keep. Animated bindings come first and are kept;
// after them, everything up to the last constant that differs from the current value stays. With 5
// animated bindings and constants at 5, 6 and 7 of which only 6 differs, the result is 7: binding
// 5 stays although it is equal, and 7 goes. `tableIndex` is read only when `scene` is true and may
// be null otherwise.
uint64_t GenericBindingsTrimConstantTransforms(const ClipSetBindings& set, const TransformPathTable& table, const int32_t* tableIndex,
    const stridel::AvatarConstant* avatar, bool scene)
{
    using namespace generic_bindings_detail;
    const uint64_t start = set.animatedTransformCount > 0 ? static_cast<uint64_t>(set.animatedTransformCount) : 0;
    uint64_t result = start;
    uint64_t constant = 0;
    for (uint64_t i = start; i < set.transformBindingCount; ++i)
    {
        const ClipSetTransformBinding& binding = set.transformBindings[i];
        const auto kind = static_cast<int32_t>(binding.attribute);
        const int32_t components = GenericTransformComponentCount(kind);
        // The offset moves on before any skip, so constants stay matched to their bindings: a
        // position, a rotation and a scale start at 0, 3 and 7.
        const uint64_t at = constant;
        constant += static_cast<uint64_t>(components);
        if (at + components > set.constantValueCount)
            break;
        float current[4] = {};
        if (scene)
        {
            // A binding without a transform has no current value to compare with, so it does not
            // extend the kept range.
            if (tableIndex[i] < 0)
                continue;
            ReadSceneTransformValue(*table[tableIndex[i]].transform, kind, current);
        }
        else if (avatar == nullptr || !ReadAvatarTransformValue(*avatar, binding.path, kind, current))
            continue;
        // One differing component is enough. Quaternions are compared by component too, so q and
        // -q count as different and the binding is kept.
        for (int32_t c = 0; c < components; ++c)
            if (std::fabs(current[c] - set.constantValues[at + c]) > kTrimTolerance)
            {
                // Not a count of differing constants but the end of the kept range; a later
                // difference moves it further.
                result = i + 1;
                break;
            }
    }
    return result;
}

// Builds the descriptor copy, the value array made from it and, with a skeleton, the node map.
// Returns null if an allocation fails, after releasing what was already made.
ControllerValueSet* ControllerValueSetCreate(const ClipSetBindings& source, const stridel::ValueArrayConstant& descriptors, uint32_t count,
    const stridel::AvatarConstant* avatar, RuntimeBaseAllocator& alloc)
{
    void* memory = alloc.Allocate(sizeof(ControllerValueSet), alignof(ControllerValueSet));
    if (memory == nullptr)
        return nullptr;
    auto* set = new (memory) ControllerValueSet();
    // Only the address is stored, so the clip set bindings have to outlive the value set.
    set->source = &source;
    const stridel::Skeleton* skeleton = avatar != nullptr && !avatar->m_AvatarSkeleton.IsNull() ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton != nullptr && skeleton->nodeCount > 0)
    {
        set->nodeCount = skeleton->nodeCount;
        // Three entries per node for the position, rotation and scale ordinals: node 2 uses
        // entries 6, 7 and 8. -1 means that nothing animates that part of the node.
        set->nodeValueIndices = static_cast<int32_t*>(alloc.Allocate(sizeof(int32_t) * 3 * set->nodeCount, alignof(int32_t)));
        if (set->nodeValueIndices != nullptr)
            for (uint64_t i = 0; i < 3 * set->nodeCount; ++i)
                set->nodeValueIndices[i] = -1;
    }
    set->values = stridel::CopyValueArrayConstant(&descriptors, count, alloc);
    // Made from the shortened copy, not from the caller's descriptors, so trimmed bindings are
    // left out of the layout it follows.
    set->valueArray = set->values != nullptr ? stridel::CreateValueArray(set->values, alloc) : nullptr;
    // A missing node map is a failure only when there are nodes; without a skeleton it is normal.
    if (set->values == nullptr || set->valueArray == nullptr || (set->nodeCount > 0 && set->nodeValueIndices == nullptr))
    {
        ControllerValueSetDestroy(set, alloc);
        return nullptr;
    }
    return set;
}

// Accepts null and partly built sets, since the creator uses it for its own cleanup. The allocator
// has to be the one the set was created with.
void ControllerValueSetDestroy(ControllerValueSet* set, RuntimeBaseAllocator& alloc)
{
    if (set == nullptr)
        return;
    stridel::DestroyValueArrayConstant(set->values, alloc);
    // The value array is one block, like the node map.
    stridel::FreeRecordWithTwoArrays(set, set->valueArray, set->nodeValueIndices, alloc);
}

namespace
{
// The float, object-reference and integer curve arrays, in that order, from the bindings' block.
void CarveCurveArrays(stridel::memory::InPlaceAllocator& carve, const ClipSetBindings& set, GenericBindings& bindings)
{
    // Carves in the order in which the callers add up the block size. The memory is still raw
    // here; BindClipSetCurves constructs the entries.
    bindings.floatCount = set.floatBindingCount;
    bindings.floatCurves = static_cast<ResolvedBinding*>(carve.Allocate(sizeof(ResolvedBinding) * set.floatBindingCount, 8));
    bindings.pptrCount = set.objectReferenceBindingCount;
    bindings.pptrCurves = static_cast<ResolvedBinding*>(carve.Allocate(sizeof(ResolvedBinding) * set.objectReferenceBindingCount, 8));
    bindings.intCount = set.intBindingCount;
    bindings.intCurves = static_cast<ResolvedBinding*>(carve.Allocate(sizeof(ResolvedBinding) * set.intBindingCount, 8));
}

// The float, int and object-reference curves of the set, each bound to the transform its path finds (or to nothing).
template<class FindEntry>
void BindClipSetCurves(const ClipSetBindings& set, GenericBindings& bindings, AnimationBindingRegistry* registry,
    const TransformPathTable& table, FindEntry findEntry)
{
    const auto bindCurves = [&](const GenericBinding* source, uint64_t count, ResolvedBinding* curves, bool references) {
        for (uint64_t i = 0; i < count; ++i)
        {
            // Constructed before any skip, because the destruction callback and the default-value
            // pass later read every entry, resolved or not.
            new (&curves[i]) ResolvedBinding();
            const int32_t found = findEntry(source[i].path);
            if (found < 0 || registry == nullptr)
                continue;
            // Integer curves go through the same resolver as float curves; only object references
            // have their own.
            const TypeDescriptor* type = references ? registry->ResolveObjectReferenceBinding(source[i], *table[found].transform, curves[i])
                                                    : registry->ResolveFloatBinding(source[i], *table[found].transform, curves[i]);
            // The resolver was given the entry to fill, so a failed attempt is wiped back to the
            // default state.
            if (type == nullptr)
                curves[i] = ResolvedBinding{};
        }
    };
    bindCurves(set.floatBindings, set.floatBindingCount, bindings.floatCurves, false);
    bindCurves(set.intBindings, set.intBindingCount, bindings.intCurves, false);
    bindCurves(set.objectReferenceBindings, set.objectReferenceBindingCount, bindings.pptrCurves, true);
}
}

// Binds against the scene hierarchy under `root`; `avatar` may be null. Returns null if the set
// has no clip set or value layout, or if memory runs out. The result belongs to the caller, who
// releases it through GenericBindingsDestroy with the same allocator.
GenericBindings* GenericBindingsCreate(const ClipSetBindings& set, Transform& root, const stridel::AvatarConstant* avatar, bool trim,
    RuntimeBaseAllocator& alloc)
{
    using namespace generic_bindings_detail;
    if (set.clipSet == nullptr || set.clipSet->m_ValueLayout == nullptr)
        return nullptr;
    TransformPathTable table(kMemTempAlloc);
    TransformPathTableCollect(root, 0xFFFFFFFFu, table, avatar, true);
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();

    const bool human = avatar != nullptr && avatar->IsHuman();
    // For each binding its entry in the path table, or -1 when it has no transform to drive. A
    // binding at -1 still keeps its place and its ordinal.
    dynamic_array<int32_t> tableIndex(set.transformBindingCount, kMemTempAlloc);
    for (uint64_t i = 0; i < set.transformBindingCount; ++i)
    {
        tableIndex[i] = -1;
        const int32_t found = TransformPathTableFind(table, set.transformBindings[i].path);
        if (found < 0)
            continue;
        // Human bones follow the human pose, not transform curves.
        const int32_t node = table[found].skeletonNode;
        // The root is exempt from this skip, so its own curves stay bound even on a human avatar.
        if (human && table[found].transform != &root && node >= 0 && static_cast<uint32_t>(node) < avatar->m_AvatarToHumanCount &&
            avatar->m_AvatarToHumanIndex[node] != -1)
            continue;
        tableIndex[i] = found;
    }
    // Has to follow the loop above, because the trim reads the scene through tableIndex.
    const uint64_t kept = trim ? GenericBindingsTrimConstantTransforms(set, table, tableIndex.data(), avatar, true) : set.transformBindingCount;

    // One block: header, transform bindings, float, object-reference and integer curves.
    const size_t size = AlignUp8(sizeof(GenericBindings)) + AlignUp8(sizeof(GenericTransformBinding) * kept) +
        AlignUp8(sizeof(ResolvedBinding) * set.floatBindingCount) + AlignUp8(sizeof(ResolvedBinding) * set.objectReferenceBindingCount) +
        AlignUp8(sizeof(ResolvedBinding) * set.intBindingCount);
    void* block = alloc.Allocate(size, 64);
    if (block == nullptr)
    {
        LogMessageOnce(kGenericBindingsBlockFailed, kError, root.GetInstanceID());
        return nullptr;
    }
    // The size rounds each part up to 8 and the parts are carved at alignment 8 in the same order,
    // so they fit the block.
    stridel::memory::InPlaceAllocator carve(block, size);
    // The header comes first, so its address is the address of the block; GenericBindingsDestroy
    // relies on this when it frees the block through the bindings pointer.
    auto* bindings = new (carve.Allocate(sizeof(GenericBindings), 8)) GenericBindings();
    bindings->transformCount = kept;
    bindings->transformBindings = static_cast<GenericTransformBinding*>(carve.Allocate(sizeof(GenericTransformBinding) * kept, 8));
    CarveCurveArrays(carve, set, *bindings);
    // Set when only the animated bindings were kept, which includes a set that had no constant
    // transforms to begin with.
    bindings->allConstantsDropped = trim && static_cast<int64_t>(kept) == set.animatedTransformCount ? 1 : 0;

    int32_t ordinals[3] = {0, 0, 0};
    int32_t* roots[3] = {&bindings->rootPositionIndex, &bindings->rootRotationIndex, &bindings->rootScaleIndex};
    for (uint64_t i = 0; i < kept; ++i)
    {
        GenericTransformBinding& binding = bindings->transformBindings[i];
        binding.type = static_cast<int32_t>(set.transformBindings[i].attribute);
        binding.transform = tableIndex[i] >= 0 ? table[tableIndex[i]].transform : nullptr;
        const int32_t slot = ValueSlotOfKind(binding.type);
        if (slot < 0)
            continue;
        // Records where the root's own value sits among the values of its kind. If the root's
        // position is the third position binding, rootPositionIndex becomes 2.
        if (binding.transform == &root)
            *roots[slot] = ordinals[slot];
        // Counted even when the transform is null, since each kept binding of a known kind takes
        // up an ordinal.
        ++ordinals[slot];
    }

    BindClipSetCurves(set, *bindings, registry, table, [&](uint32_t path) { return TransformPathTableFind(table, path); });

    const stridel::ValueArrayConstant& descriptors = *set.clipSet->m_ValueLayout;
    // Each trimmed binding takes one descriptor off the total: 14 descriptors with 10 transform
    // bindings, 7 of them kept, leave 11. Without trimming the count is unchanged.
    const uint32_t count = static_cast<uint32_t>(kept + descriptors.m_Count - set.transformBindingCount);
    bindings->valueSet = ControllerValueSetCreate(set, descriptors, count, avatar, alloc);
    if (bindings->valueSet == nullptr)
    {
        LogMessageOnce(kGenericBindingsBlockFailed, kError, root.GetInstanceID());
        // Freeing the block is enough here, because no target holds a callback to these bindings
        // yet; that is why WatchBoundTargets comes after the last point of failure.
        alloc.Deallocate(block);
        return nullptr;
    }

    // Node value indices: the avatar node of each kept binding takes its ordinal.
    if (bindings->valueSet->nodeValueIndices != nullptr)
    {
        // Repeats the count of the earlier loop with the same skip rule, so the ordinals stored
        // per node agree with the root indices.
        int32_t counted[3] = {0, 0, 0};
        for (uint64_t i = 0; i < kept; ++i)
        {
            const int32_t slot = ValueSlotOfKind(bindings->transformBindings[i].type);
            if (slot < 0)
                continue;
            const int32_t node = tableIndex[i] >= 0 ? table[tableIndex[i]].skeletonNode : -1;
            if (node >= 0 && static_cast<uint64_t>(node) < bindings->valueSet->nodeCount)
                bindings->valueSet->nodeValueIndices[node * 3 + slot] = counted[slot];
            ++counted[slot];
        }
    }
    // Hands the address of the bindings to each target as callback data, so from here on they must
    // not move.
    WatchBoundTargets(*bindings);
    GenericBindingsReadDefaultValues(*bindings, avatar, true);
    return bindings;
}

// For hierarchies whose transforms stand in for skeleton nodes. Values are reached through
// nodeValueIndices, so no transform bindings are carved or watched. A skeleton with at least one
// node is required; otherwise the result is null.
GenericBindings* GenericBindingsCreateOptimized(const ClipSetBindings& set, Transform& root, const stridel::AvatarConstant& avatar,
    const AvatarTransformBinding& exposed, bool trim, RuntimeBaseAllocator& alloc)
{
    using namespace generic_bindings_detail;
    const stridel::Skeleton* skeleton = avatar.m_AvatarSkeleton.IsNull() ? nullptr : avatar.m_AvatarSkeleton.Get();
    if (set.clipSet == nullptr || set.clipSet->m_ValueLayout == nullptr || skeleton == nullptr || skeleton->nodeCount == 0)
        return nullptr;
    TransformPathTable table(kMemTempAlloc);
    TransformPathTableCollect(root, 0xFFFFFFFFu, table, &avatar, false);
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    // The transforms stand for skeleton nodes: a path is found through its node.
    const auto entryOfPath = [&](uint32_t path) -> int32_t {
        // Path to node, then a linear search for the table entry of that node. -1 covers both an
        // unknown path and a node without a transform in the table.
        const int32_t node = stridel::SkeletonFindNode(skeleton, path);
        if (node < 0)
            return -1;
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].skeletonNode == node)
                return static_cast<int32_t>(i);
        return -1;
    };
    // Constants are compared with the avatar's pose rather than the scene, so no table index is
    // needed.
    const uint64_t kept = trim ? GenericBindingsTrimConstantTransforms(set, table, nullptr, &avatar, false) : set.transformBindingCount;

    const size_t size = AlignUp8(sizeof(GenericBindings)) + AlignUp8(sizeof(ResolvedBinding) * set.floatBindingCount) +
        AlignUp8(sizeof(ResolvedBinding) * set.objectReferenceBindingCount) + AlignUp8(sizeof(ResolvedBinding) * set.intBindingCount) +
        AlignUp8(exposed.exposedCount);
    void* block = alloc.Allocate(size, 64);
    if (block == nullptr)
    {
        LogMessageOnce(kGenericBindingsBlockFailed, kError, root.GetInstanceID());
        return nullptr;
    }
    stridel::memory::InPlaceAllocator carve(block, size);
    auto* bindings = new (carve.Allocate(sizeof(GenericBindings), 8)) GenericBindings();
    CarveCurveArrays(carve, set, *bindings);
    bindings->allConstantsDropped = trim && static_cast<int64_t>(kept) == set.animatedTransformCount ? 1 : 0;

    BindClipSetCurves(set, *bindings, registry, table, entryOfPath);

    const stridel::ValueArrayConstant& descriptors = *set.clipSet->m_ValueLayout;
    const uint32_t count = static_cast<uint32_t>(kept + descriptors.m_Count - set.transformBindingCount);
    bindings->valueSet = ControllerValueSetCreate(set, descriptors, count, &avatar, alloc);
    if (bindings->valueSet == nullptr)
    {
        LogMessageOnce(kGenericBindingsBlockFailed, kError, root.GetInstanceID());
        alloc.Deallocate(block);
        return nullptr;
    }
    // Per node, the ordinal of its binding of each kind; the root's own ordinals are the root indices.
    int32_t ordinals[3] = {0, 0, 0};
    int32_t* roots[3] = {&bindings->rootPositionIndex, &bindings->rootRotationIndex, &bindings->rootScaleIndex};
    // One flag per skeleton node, first set for nodes with a scale binding and then spread to
    // their descendants below.
    dynamic_array<uint8_t> scaled(skeleton->nodeCount, kMemTempAlloc);
    std::memset(scaled.data(), 0, scaled.size());
    for (uint64_t i = 0; i < kept; ++i)
    {
        const ClipSetTransformBinding& binding = set.transformBindings[i];
        const int32_t slot = ValueSlotOfKind(static_cast<int32_t>(binding.attribute));
        if (slot < 0)
            continue;
        // Taken before the node lookup, so a path missing from the skeleton still uses up its
        // ordinal and later bindings keep theirs.
        const int32_t ordinal = ordinals[slot]++;
        const int32_t node = stridel::SkeletonFindNode(skeleton, binding.path);
        if (node < 0 || static_cast<uint64_t>(node) >= bindings->valueSet->nodeCount)
            continue;
        bindings->valueSet->nodeValueIndices[node * 3 + slot] = ordinal;
        // Node 0 is taken as the root of the skeleton.
        if (node == 0)
            *roots[slot] = ordinal;
        if (slot == 2)
            scaled[static_cast<size_t>(node)] = 1;
    }
    // An animated scale reaches the exposed transforms below it, up to the next human bone.
    for (uint32_t node = 1; node < skeleton->nodeCount; ++node)
    {
        // A human bone clears its flag, even one set by its own scale binding, and so shields what
        // lies below it. In a chain 0-1-2-3 with node 0 scaled and node 2 human, the flags become
        // 1, 1, 0, 0. The single pass relies on parents having lower indices than their children.
        const bool humanBone = node < avatar.m_AvatarToHumanCount && avatar.m_AvatarToHumanIndex[node] != -1;
        const int32_t parent = skeleton->nodes[node].parentIndex;
        if (humanBone)
            scaled[node] = 0;
        else if (parent >= 0 && scaled[static_cast<size_t>(parent)] != 0)
            scaled[node] = 1;
    }
    if (exposed.exposedCount > 0)
    {
        // Carved last, as in the size sum; being bytes, the flags need no alignment and cannot
        // push another array out of place.
        bindings->exposedScaleFlags = static_cast<uint8_t*>(carve.Allocate(exposed.exposedCount, 1));
        for (uint64_t i = 0; i < exposed.exposedCount; ++i)
        {
            const int32_t node = exposed.exposed[i].skeletonNode;
            // An exposed transform whose node lies outside the skeleton counts as not scaled.
            bindings->exposedScaleFlags[i] = node >= 0 && static_cast<uint32_t>(node) < skeleton->nodeCount ? scaled[static_cast<size_t>(node)] : 0;
        }
    }
    WatchBoundTargets(*bindings);
    GenericBindingsReadDefaultValues(*bindings, &avatar, false);
    return bindings;
}

void GenericBindingsDestroy(GenericBindings* bindings, RuntimeBaseAllocator& alloc)
{
    using namespace generic_bindings_detail;
    if (bindings == nullptr)
        return;
    // Comes first because it needs the target pointers, which live in the block freed last.
    UnwatchBoundTargets(*bindings);
    ControllerValueSetDestroy(bindings->valueSet, alloc);
    alloc.Deallocate(bindings);
}

// Fills the value array with the state before any animation: transforms from the scene or from the
// avatar's pose, other curves from their bound targets. Slots without a source keep what the array
// already holds.
void GenericBindingsReadDefaultValues(GenericBindings& bindings, const stridel::AvatarConstant* avatar, bool scene)
{
    using namespace generic_bindings_detail;
    if (bindings.valueSet == nullptr)
        return;
    stridel::ValueArray& values = *bindings.valueSet->valueArray;
    if (scene)
    {
        uint32_t ordinals[3] = {0, 0, 0};
        const uint32_t limits[3] = {values.m_PositionCount, values.m_QuaternionCount, values.m_ScaleCount};
        for (uint64_t i = 0; i < bindings.transformCount; ++i)
        {
            const GenericTransformBinding& binding = bindings.transformBindings[i];
            const int32_t slot = ValueSlotOfKind(binding.type);
            if (slot < 0)
                continue;
            // Advanced before the null check, so a missing transform leaves a gap instead of
            // shifting the rest: with three positions and the second one null, slots 0 and 2 are
            // written.
            const uint32_t ordinal = ordinals[slot]++;
            if (binding.transform == nullptr || ordinal >= limits[slot])
                continue;
            if (slot == 0)
            {
                const Vector3f p = binding.transform->GetLocalPosition();
                values.m_PositionValues[ordinal] = stridel::float4{p.x, p.y, p.z, 0.0f};
            }
            else if (slot == 1)
            {
                // Euler bindings come through here too, so their starting value is stored as a
                // quaternion.
                const Quaternionf q = binding.transform->GetLocalRotation();
                values.m_QuaternionValues[ordinal] = stridel::float4{q.x, q.y, q.z, q.w};
            }
            else
            {
                const Vector3f s = binding.transform->GetLocalScale();
                values.m_ScaleValues[ordinal] = stridel::float4{s.x, s.y, s.z, 0.0f};
            }
        }
    }
    else if (avatar != nullptr && !avatar->m_AvatarSkeletonPose.IsNull() && bindings.valueSet->nodeValueIndices != nullptr)
    {
        const stridel::SkeletonPose& pose = *avatar->m_AvatarSkeletonPose;
        // The node map and the pose have separate lengths, so the walk stops at the shorter one.
        for (uint64_t node = 0; node < bindings.valueSet->nodeCount && node < pose.count; ++node)
        {
            // The node's position, rotation and scale ordinals; each is checked for -1 and against
            // the size of its array before the write.
            const int32_t* index = &bindings.valueSet->nodeValueIndices[node * 3];
            const stridel::xform& x = pose.elements[node];
            if (index[0] >= 0 && static_cast<uint32_t>(index[0]) < values.m_PositionCount)
                values.m_PositionValues[index[0]] = x.t;
            if (index[1] >= 0 && static_cast<uint32_t>(index[1]) < values.m_QuaternionCount)
                values.m_QuaternionValues[index[1]] = x.q;
            if (index[2] >= 0 && static_cast<uint32_t>(index[2]) < values.m_ScaleCount)
                values.m_ScaleValues[index[2]] = x.s;
        }
    }
    // Curve i and value i correspond, so an unbound curve leaves its slot alone instead of closing
    // the gap.
    for (uint64_t i = 0; i < bindings.floatCount && i < values.m_FloatCount; ++i)
        if (bindings.floatCurves[i].kind != kUnbound)
            values.m_FloatValues[i] = GetBoundFloatValue(bindings.floatCurves[i]);
    // Integer curves are read as floats, and the cast drops the fraction toward zero: 2.9 is
    // stored as 2.
    for (uint64_t i = 0; i < bindings.intCount && i < values.m_IntCount; ++i)
        if (bindings.intCurves[i].kind != kUnbound)
            values.m_IntValues[i] = static_cast<int32_t>(GetBoundFloatValue(bindings.intCurves[i]));
    // Object references share the integer array and follow the integer curves: with 3 integer
    // curves, reference 0 goes to slot 3. This differs from the block, where the reference curves
    // lie before the integer ones.
    for (uint64_t i = 0; i < bindings.pptrCount && bindings.intCount + i < values.m_IntCount; ++i)
        if (bindings.pptrCurves[i].kind != kUnbound)
            values.m_IntValues[bindings.intCount + i] = GetBoundObjectReference(bindings.pptrCurves[i]);
}
