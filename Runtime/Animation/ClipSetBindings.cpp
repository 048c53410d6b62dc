/*
 * Merges the bindings of many clips into one list of distinct animated properties and works out
 * how each clip's curves feed it. The first pass over the clips collects the distinct bindings and
 * decides whether each transform holds one constant throughout. A sort then fixes the order in
 * which value indices are handed out, and a second pass records, per clip, which curve feeds which
 * index. Both passes must walk a clip's bindings in the same order, since a curve's number is the
 * sum of the value counts before it. The result owns its lists and the clip set.
 */
#include "Runtime/Animation/ClipSetBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Stridel/StridelRecords.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Objects/ObjectRegistry.h"

namespace clip_set_detail
{
inline bool IsRotationKind(uint32_t attribute)
{
    return attribute == 2 || attribute == 4;
}
// Both rotation forms sort as 2, so a merged rotation has one place whichever form was seen first.
inline uint32_t OrderedAttribute(uint32_t attribute)
{
    return attribute == 4 ? 2 : attribute;
}

// The numbers matter: the sort puts higher states first, and entries leave the first pass as
// constant or animated.
enum ConstantState : int
{
    kStateUnknown = 0,
    kStateConstant = 2,
    kStateAnimated = 3,
};

// One distinct property. binding is the first one seen for the key, so its attribute and
// customType can differ from those of a later clip that stores the rotation in the other form;
// constant holds the values of the first clip that had it constant.
struct Entry
{
    GenericBinding binding;
    uint32_t valueType = stridel::kUnsetType;
    int32_t valueIndex = -1;
    int state = kStateUnknown;
    float constant[4] = {};
};

struct KeyHash
{
    size_t operator()(const GenericBinding& binding) const { return ClipSetBindingKeyHash(binding); }
};
struct KeyEquals
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const { return ClipSetBindingKeyEquals(a, b); }
};

// Two script assets of one managed class animate the same fields; only the scripting layer can tell.
bool SameScript(int32_t script, int32_t otherScript)
{
    if (script == otherScript)
        return true;
    // A binding without a script does not match one that has a script.
    if (script == 0 || otherScript == 0)
        return false;
    AnimationBindingRegistry* registry = GetAnimationBindingRegistry();
    const IAnimationScriptBindings* scripts = registry != nullptr ? registry->GetScriptBindings() : nullptr;
    return scripts != nullptr && scripts->IsSameScriptClass(script, otherScript);
}

int ValueCount(const GenericBinding& binding)
{
    return IsTransformBinding(binding) ? TransformBindingValueCount(binding.attribute) : 1;
}

template<class T>
T* CopyList(const std::vector<T>& list, RuntimeBaseAllocator& alloc)
{
    if (list.empty())
        return nullptr;
    auto* copy = static_cast<T*>(alloc.Allocate(sizeof(T) * list.size(), 4));
    if (copy != nullptr)
        std::memcpy(static_cast<void*>(copy), list.data(), sizeof(T) * list.size());
    return copy;
}

template<class T>
T* FilledMap(uint32_t count, T fill, RuntimeBaseAllocator& alloc)
{
    if (count == 0)
        return nullptr;
    auto* map = static_cast<T*>(alloc.Allocate(sizeof(T) * count, 2));
    if (map != nullptr)
        std::fill(map, map + count, fill);
    return map;
}

bool HasRootCurves(const stridel::ClipMuscleConstant& constant)
{
    for (int i = 0; i < stridel::kFirstHumanMuscleCurve; ++i)
        if (constant.m_IndexArray[i] != -1)
            return true;
    return false;
}
}

bool ClipSetBindingKeyEquals(const GenericBinding& a, const GenericBinding& b)
{
    using namespace clip_set_detail;
    // customType is left out for two rotations, since an Euler binding keeps its rotation order
    // there and would otherwise split from the quaternion.
    const bool rotations = IsRotationKind(a.attribute) && IsRotationKind(b.attribute);
    return a.path == b.path && (rotations || a.attribute == b.attribute) && a.typeID == b.typeID
        && (rotations || a.customType == b.customType) && a.isPPtrCurve == b.isPPtrCurve && SameScript(a.script, b.script);
}

uint32_t ClipSetBindingKeyHash(const GenericBinding& binding)
{
    // Keys that compare equal must hash alike, so attribute 4 takes the value of 2: 2 * 65537 is
    // 0x20002. The script stays out of the hash, because two different script IDs can compare
    // equal.
    const uint32_t attribute = clip_set_detail::IsRotationKind(binding.attribute) ? 0x20002u : binding.attribute * 65537u;
    return binding.path ^ attribute;
}

bool ClipSetBindingOrder(const GenericBinding& a, const GenericBinding& b)
{
    using namespace clip_set_detail;
    const bool aTransform = IsTransformBinding(a), bTransform = IsTransformBinding(b);
    if (aTransform != bTransform)
        return aTransform;
    if (aTransform)
    {
        // Attribute before path groups the positions, then the rotations, then the scales.
        if (OrderedAttribute(a.attribute) != OrderedAttribute(b.attribute))
            return OrderedAttribute(a.attribute) < OrderedAttribute(b.attribute);
        return a.path < b.path;
    }
    if (a.typeID != b.typeID)
        return a.typeID < b.typeID;
    if (a.isPPtrCurve != b.isPPtrCurve)
        return a.isPPtrCurve < b.isPPtrCurve;
    if (a.customType != b.customType)
        return a.customType < b.customType;
    if (a.path != b.path)
        return a.path < b.path;
    if (a.script != b.script)
        return a.script < b.script;
    return OrderedAttribute(a.attribute) < OrderedAttribute(b.attribute);
}

// Gives null when the clip set or the result record cannot be allocated. The clip pointers are
// copied into the records, but the clips array itself is not kept.
ClipSetBindings* BuildClipSetBindings(AnimationClip* const* clips, size_t count, RuntimeBaseAllocator& alloc)
{
    using namespace clip_set_detail;
    using stridel::ClipMuscleConstant;
    stridel::ClipSet* set = stridel::CreateClipSet(static_cast<uint32_t>(count), alloc);
    if (set == nullptr)
        return nullptr;
    set->m_Reserved = 4;

    // Unique entries in first-seen order, with each transform's constancy over the set.
    std::vector<Entry> entries;
    std::unordered_map<GenericBinding, size_t, KeyHash, KeyEquals> lookup;
    bool rootMotion = false;
    for (size_t c = 0; c < count; ++c)
    {
        set->m_Clips[c].m_Clip = clips[c];
        const ClipMuscleConstant* constant = clips[c] == nullptr ? nullptr : clips[c]->GetRuntimeClip();
        if (constant == nullptr)
            continue;
        rootMotion = rootMotion || HasRootCurves(*constant);
        // Points into the clip's own mapping, so it holds only while the clip keeps that array.
        set->m_Clips[c].m_ObjectReferenceMapping = clips[c]->GetBindingConstant().pptrCurveMapping.data();
        const stridel::Clip& clip = *constant->m_Clip;
        // Curves are numbered streamed, dense, then constant. With 10 streamed and 4 dense curves,
        // offset 15 is the second constant value, constants[1].
        const uint32_t firstConstant = clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
        const float* constants = clip.m_ConstantClip.data.Get();
        uint32_t offset = 0;
        for (const GenericBinding& binding : clips[c]->GetBindingConstant().genericBindings)
        {
            // The index stored is where push_back will put the new entry, so lookup and entries
            // must grow together and entries must not be reordered later.
            auto [found, inserted] = lookup.try_emplace(binding, entries.size());
            if (inserted)
                entries.push_back(Entry{binding});
            Entry& entry = entries[found->second];
            const int values = ValueCount(binding);
            // Only transforms can be constant; other bindings count as animated even when their
            // curve is constant. Animated is final: no branch below leads out of it.
            if (!IsTransformBinding(binding) || offset < firstConstant)
                entry.state = kStateAnimated;
            else if (entry.state == kStateUnknown)
            {
                entry.state = kStateConstant;
                std::copy(constants + (offset - firstConstant), constants + (offset - firstConstant) + values, entry.constant);
            }
            else if (entry.state == kStateConstant && entry.binding.attribute != binding.attribute)
                entry.state = kStateAnimated; // Euler angles in one clip, a quaternion in another: not comparable
            else if (entry.state == kStateConstant)
            {
                // The test is a negated <= so that a NaN difference also counts as animated.
                for (int v = 0; v < values; ++v)
                    if (!(std::fabs(constants[offset - firstConstant + v] - entry.constant[v]) <= 1e-6f))
                        entry.state = kStateAnimated;
            }
            // Advances for every binding, muscles included, or the later curve numbers would be
            // wrong.
            offset += static_cast<uint32_t>(values);
        }
    }
    set->m_Flags = rootMotion ? 1u : 0u;

    // Animated before constant, transforms first, then the binding order; first seen first among equals.
    std::vector<size_t> order(entries.size());
    // Indices are sorted instead of the entries, because lookup refers to entries by position.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&entries](size_t a, size_t b) {
        // State outranks the transform test, so the order is animated transforms, animated other
        // properties, constant transforms. The animated transforms thus form a prefix of the
        // transform list.
        if (entries[a].state != entries[b].state)
            return entries[a].state > entries[b].state;
        return ClipSetBindingOrder(entries[a].binding, entries[b].binding);
    });

    // Value types and indices; ints first and object references after them, as the value layout has them.
    uint32_t intTotal = 0;
    // Counted ahead because reference indices start where the ints end: with 3 ints the first
    // reference gets index 3, whichever of the two comes first in order.
    for (const Entry& entry : entries)
        if (!IsTransformBinding(entry.binding) && entry.binding.isIntCurve)
            ++intTotal;
    uint32_t positions = 0, rotations = 0, scales = 0, floats = 0, ints = 0, references = 0;
    std::vector<GenericBinding> floatList, intList, referenceList;
    std::vector<ClipSetTransformBinding> transformList;
    std::vector<float> constantList;
    int64_t animatedTransforms = 0;
    for (size_t index : order)
    {
        Entry& entry = entries[index];
        const GenericBinding& binding = entry.binding;
        if (IsTransformBinding(binding))
        {
            switch (binding.attribute)
            {
            case 1: entry.valueType = stridel::kPositionType, entry.valueIndex = static_cast<int32_t>(positions++); break;
            case 2:
            case 4: entry.valueType = stridel::kQuaternionType, entry.valueIndex = static_cast<int32_t>(rotations++); break;
            case 3: entry.valueType = stridel::kScaleType, entry.valueIndex = static_cast<int32_t>(scales++); break;
            // Another transform attribute keeps its type unset and its index at -1, but still
            // takes a place in the transform list and the layout.
            default: break;
            }
            transformList.push_back({binding.path, binding.attribute});
            if (entry.state == kStateAnimated)
                animatedTransforms = static_cast<int64_t>(transformList.size());
            else if (entry.state == kStateConstant)
                constantList.insert(constantList.end(), entry.constant, entry.constant + ValueCount(binding));
        }
        else if (binding.isIntCurve)
        {
            entry.valueType = stridel::kIntType, entry.valueIndex = static_cast<int32_t>(ints++);
            intList.push_back(binding);
        }
        else if (binding.isPPtrCurve)
        {
            entry.valueType = stridel::kIntType, entry.valueIndex = static_cast<int32_t>(intTotal + references++);
            referenceList.push_back(binding);
        }
        else if (!IsMuscleBinding(binding))
        {
            // Muscle bindings do not get here and keep index -1; their curves reach the sample
            // count through m_IndexArray.
            entry.valueType = stridel::kFloatType, entry.valueIndex = static_cast<int32_t>(floats++);
            floatList.push_back(binding);
        }
    }

    // Per clip: the curve of each value, and how many leading curves must be sampled.
    const uint32_t intValues = ints + references;
    for (size_t c = 0; c < count; ++c)
    {
        stridel::ClipSetClipRecord& record = set->m_Clips[c];
        const ClipMuscleConstant* constant = clips[c] == nullptr ? nullptr : clips[c]->GetRuntimeClip();
        if (constant == nullptr)
            continue;
        // -1 means the clip has no curve for that value. A count of zero gives a null map, which
        // is not written because no entry then has an index of that type.
        record.m_PositionMap = FilledMap<int16_t>(positions, -1, alloc);
        record.m_RotationMap = FilledMap<int16_t>(rotations, -1, alloc);
        record.m_EulerMap = FilledMap<int16_t>(rotations, -1, alloc);
        record.m_EulerOrderMap = FilledMap<uint16_t>(rotations, 0xFFFF, alloc);
        record.m_ScaleMap = FilledMap<int16_t>(scales, -1, alloc);
        record.m_FloatMap = FilledMap<int16_t>(floats, -1, alloc);
        record.m_IntMap = FilledMap<int16_t>(intValues, -1, alloc);
        record.m_ObjectReferenceFlags = FilledMap<int16_t>(intValues, 0, alloc);
        uint32_t offset = 0, pastAnimated = 0;
        for (const GenericBinding& binding : clips[c]->GetBindingConstant().genericBindings)
        {
            // Always found: the first pass put in every binding of this same list.
            const Entry& entry = entries[lookup.find(binding)->second];
            const auto curve = static_cast<int16_t>(offset);
            const int32_t i = entry.valueIndex;
            switch (entry.valueType)
            {
            case stridel::kFloatType: record.m_FloatMap[i] = curve; break;
            case stridel::kIntType:
                record.m_IntMap[i] = curve;
                if (binding.isPPtrCurve)
                    record.m_ObjectReferenceFlags[i] = 1;
                break;
            case stridel::kPositionType: record.m_PositionMap[i] = curve; break;
            case stridel::kQuaternionType:
                // The Euler order is read from this clip's customType, not from the entry, whose
                // binding may come from a clip with quaternions.
                if (binding.attribute == 4)
                {
                    record.m_EulerMap[i] = curve;
                    record.m_EulerOrderMap[i] = binding.customType;
                }
                else
                    record.m_RotationMap[i] = curve;
                break;
            case stridel::kScaleType: record.m_ScaleMap[i] = curve; break;
            default: break;
            }
            offset += static_cast<uint32_t>(ValueCount(binding));
            // The state is that of the whole set. With an animated position at curves 0 to 2 and a
            // constant rotation at 3 to 6, pastAnimated ends as 3; if a later binding is animated,
            // the constant curves before it are sampled too.
            if (entry.state == kStateAnimated)
                pastAnimated = offset;
        }
        int32_t muscleCurves = 0;
        // Turns the highest curve index in use into a count; -1 adds nothing.
        for (int32_t index : constant->m_IndexArray)
            muscleCurves = std::max(muscleCurves, index + 1);
        record.m_CurvesToSample = std::max(static_cast<int32_t>(pastAnimated), muscleCurves);
    }

    // The value layout: floats, ints, object references, then transforms.
    const uint32_t layoutCount = floats + intValues + static_cast<uint32_t>(transformList.size());
    set->m_ValueLayout = stridel::CreateValueArrayConstant(stridel::kUnsetType, layoutCount, alloc);
    if (set->m_ValueLayout != nullptr)
    {
        stridel::ValueConstant* layout = set->m_ValueLayout->m_ValueArray.Get();
        uint32_t at = 0;
        // The first member is the attribute for floats, ints and references but the path for
        // transforms; the last is the index within the value type.
        for (uint32_t i = 0; i < floatList.size(); ++i)
            layout[at++] = {floatList[i].attribute, stridel::kFloatType, i};
        for (uint32_t i = 0; i < intList.size(); ++i)
            layout[at++] = {intList[i].attribute, stridel::kIntType, i};
        for (uint32_t i = 0; i < referenceList.size(); ++i)
            layout[at++] = {referenceList[i].attribute, stridel::kIntType, ints + i};
        for (size_t index : order)
        {
            const Entry& entry = entries[index];
            if (!IsTransformBinding(entry.binding))
                continue;
            if (entry.valueIndex >= 0)
                layout[at++] = {entry.binding.path, entry.valueType, static_cast<uint32_t>(entry.valueIndex)};
            else
                layout[at++] = {entry.binding.path, stridel::kUnsetType, 0};
        }
    }

    // "GravityWeight" among the floats only: a path hash can equal it too.
    const char kGravityWeight[] = "GravityWeight";
    // sizeof counts the terminating zero, which must stay out of the hash.
    const uint32_t gravity = CRC32End(CRC32Feed(CRC32Begin(), kGravityWeight, sizeof(kGravityWeight) - 1));
    set->m_GravityWeightIndex = -1;
    for (uint32_t i = 0; i < floatList.size(); ++i)
        if (floatList[i].attribute == gravity)
        {
            // floatList is filled in step with the float indices, so i is also the float's value
            // index.
            set->m_GravityWeightIndex = static_cast<int32_t>(i);
            break;
        }

    auto* bindings = stridel::NewStridelRecord<ClipSetBindings>(alloc);
    if (bindings == nullptr)
    {
        stridel::DestroyClipSet(set, alloc);
        return nullptr;
    }
    bindings->clipSet = set;
    bindings->floatBindingCount = floatList.size();
    bindings->floatBindings = CopyList(floatList, alloc);
    bindings->intBindingCount = intList.size();
    bindings->intBindings = CopyList(intList, alloc);
    bindings->objectReferenceBindingCount = referenceList.size();
    bindings->objectReferenceBindings = CopyList(referenceList, alloc);
    bindings->animatedTransformCount = animatedTransforms;
    bindings->transformBindingCount = transformList.size();
    bindings->transformBindings = CopyList(transformList, alloc);
    bindings->constantValueCount = constantList.size();
    bindings->constantValues = CopyList(constantList, alloc);
    return bindings;
}

ClipSetBindings* CreateClipSetBindingsFromIDs(const int32_t* clipIDs, size_t count, RuntimeBaseAllocator& alloc)
{
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    clips.resize_initialized(count, true);
    // An object of another type casts to null and so counts as a missing clip too.
    for (size_t i = 0; i < count; ++i)
        clips[i] = dynamic_object_cast<AnimationClip>(InstanceIdToObject(clipIDs[i]));
    return BuildClipSetBindings(clips.data(), count, alloc);
}

// alloc must be the one the bindings were built with.
void DestroyClipSetBindings(ClipSetBindings* bindings, RuntimeBaseAllocator& alloc)
{
    if (bindings == nullptr)
        return;
    for (void* list : {static_cast<void*>(bindings->floatBindings), static_cast<void*>(bindings->objectReferenceBindings),
             static_cast<void*>(bindings->intBindings), static_cast<void*>(bindings->transformBindings),
             static_cast<void*>(bindings->constantValues)})
        stridel::FreeStridelBlock(list, alloc);
    // The set is reached through bindings, so the record itself goes last.
    stridel::DestroyClipSet(bindings->clipSet, alloc);
    alloc.Deallocate(bindings);
}

stridel::ClipValueBinding GetClipValueBinding(const stridel::ClipSetClipRecord& record)
{
    stridel::ClipValueBinding binding;
    // The maps stay owned by the set, so the binding must not outlive it.
    binding.positionIndex = record.m_PositionMap;
    binding.quaternionIndex = record.m_RotationMap;
    binding.eulerIndex = record.m_EulerMap;
    binding.eulerOrder = record.m_EulerOrderMap;
    binding.scaleIndex = record.m_ScaleMap;
    binding.floatIndex = record.m_FloatMap;
    binding.intIndex = record.m_IntMap;
    binding.pptrFlags = record.m_ObjectReferenceFlags;
    const AnimationClip* clip = record.m_Clip;
    // Without a clip the reference table keeps the defaults of ClipValueBinding.
    if (clip != nullptr)
    {
        binding.pptrTable = clip->GetBindingConstant().pptrCurveMapping.data();
        binding.pptrTableCount = static_cast<uint32_t>(clip->GetBindingConstant().pptrCurveMapping.size());
    }
    binding.pptrStride = 4;
    return binding;
}
