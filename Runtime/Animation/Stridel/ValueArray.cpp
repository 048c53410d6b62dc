/*
 * Builds, copies and frees the typed value storage of the animation runtime, along with the masks
 * and weights that run parallel to it. A list of records gives each value an id, a type and an
 * index inside its type's group; counting those records sizes the groups, so arrays, masks and
 * weights made from one list line up index by index. The masked copies and the whole-mask
 * combinations rely on that shared layout and take their counts from the destination. The
 * map-based copies go through the records instead and work between different layouts.
 */
#include "Runtime/Animation/Stridel/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace stridel
{
namespace
{
constexpr float4 kPositionDefault = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float4 kQuaternionDefault = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float4 kScaleDefault = {1.0f, 1.0f, 1.0f, 0.0f};

// Places count elements of T at the cursor (aligned to T), pointing the field at them (null for none).
template<class T>
void PlaceGroup(uint8_t*& cursor, OffsetPtr<T>& field, uint32_t count, const T& fill)
{
    // An empty group leaves the cursor alone, so a caller may pass a null cursor when there is
    // nothing at all to place.
    if (count == 0)
    {
        field.Set(nullptr);
        return;
    }
    cursor = reinterpret_cast<uint8_t*>(AlignAddress(reinterpret_cast<uintptr_t>(cursor), alignof(T)));
    T* first = reinterpret_cast<T*>(cursor);
    for (uint32_t i = 0; i < count; ++i)
        new (first + i) T(fill);
    field.Set(first);
    cursor += sizeof(T) * count;
}

template<class T>
void CopyGroup(const OffsetPtr<T>& source, uint32_t sourceCount, const OffsetPtr<T>& destination, uint32_t destinationCount)
{
    // Only the shared prefix is copied: 5 source values into 3 destination slots copy 3, and 3
    // into 5 leave the last two as they were. The zero test also keeps the null pointers of empty
    // groups away from memcpy, and the two groups must not overlap.
    const uint32_t count = std::min(sourceCount, destinationCount);
    if (count != 0)
        std::memcpy(destination.Get(), source.Get(), sizeof(T) * count);
}

// The count is the destination's and nothing is clamped here, unlike in CopyGroup: source and mask
// need at least that many elements.
template<class T>
void CopyGroupMasked(const OffsetPtr<T>& source, const OffsetPtr<T>& destination, uint32_t count, const OffsetPtr<uint8_t>& mask)
{
    const T* from = source.Get();
    T* to = destination.Get();
    const uint8_t* flags = mask.Get();
    for (uint32_t i = 0; i < count; ++i)
        if (flags[i] != 0)
            to[i] = from[i];
}

// The five flag groups of a mask as (pointer, count) pairs.
template<class TMask, class Visit>
void ForEachMaskGroup(TMask* mask, Visit&& visit)
{
    // Also used for weights, whose groups carry the same field names with float elements. Visitors
    // get the pointer field by reference.
    visit(mask->m_PositionValues, mask->m_PositionCount);
    visit(mask->m_QuaternionValues, mask->m_QuaternionCount);
    visit(mask->m_ScaleValues, mask->m_ScaleCount);
    visit(mask->m_FloatValues, mask->m_FloatCount);
    visit(mask->m_IntValues, mask->m_IntCount);
}

// The destination's count drives each loop, so source needs at least as many flags per group.
// combine takes the destination flag first, which matters to a caller that ignores one of the two.
template<class Combine>
void CombineMasks(const ValueArrayMask* source, ValueArrayMask* destination, Combine&& combine)
{
    auto group = [&](const OffsetPtr<uint8_t>& from, OffsetPtr<uint8_t>& to, uint32_t count) {
        const uint8_t* s = from.Get();
        uint8_t* d = to.Get();
        for (uint32_t i = 0; i < count; ++i)
            d[i] = combine(d[i], s[i]);
    };
    group(source->m_PositionValues, destination->m_PositionValues, destination->m_PositionCount);
    group(source->m_QuaternionValues, destination->m_QuaternionValues, destination->m_QuaternionCount);
    group(source->m_ScaleValues, destination->m_ScaleValues, destination->m_ScaleCount);
    group(source->m_FloatValues, destination->m_FloatValues, destination->m_FloatCount);
    group(source->m_IntValues, destination->m_IntValues, destination->m_IntCount);
}

uint8_t* AllocateBlock(RuntimeBaseAllocator& alloc, size_t size, size_t alignment)
{
    return static_cast<uint8_t*>(alloc.Allocate(size, alignment));
}

// The address of a value of the record's type at its group index; null when the type has no group
// or the index lies beyond the group. size receives the value's byte size.
template<class TArray>
auto ValueAddress(TArray* values, const ValueConstant& record, size_t& size)
{
    using Byte = std::conditional_t<std::is_const_v<TArray>, const uint8_t, uint8_t>;
    Byte* base = nullptr;
    uint32_t count = 0;
    switch (record.m_Type)
    {
    case kPositionType: base = reinterpret_cast<Byte*>(values->m_PositionValues.Get()), count = values->m_PositionCount, size = 16; break;
    case kQuaternionType: base = reinterpret_cast<Byte*>(values->m_QuaternionValues.Get()), count = values->m_QuaternionCount, size = 16; break;
    case kScaleType: base = reinterpret_cast<Byte*>(values->m_ScaleValues.Get()), count = values->m_ScaleCount, size = 16; break;
    case kFloatType: base = reinterpret_cast<Byte*>(values->m_FloatValues.Get()), count = values->m_FloatCount, size = 4; break;
    case kIntType: base = reinterpret_cast<Byte*>(values->m_IntValues.Get()), count = values->m_IntCount, size = 4; break;
    // Bools and triggers share one byte group, so their indices count through the same range.
    case kBoolType:
    case kTriggerType: base = reinterpret_cast<Byte*>(values->m_BoolValues.Get()), count = values->m_BoolCount, size = 1; break;
    default: return static_cast<Byte*>(nullptr);
    }
    // An empty group has a null pointer and a count of 0, so either test catches it. An index
    // equal to the count is already outside: with 3 floats, index 2 gives byte offset 8 and index
    // 3 gives null.
    if (base == nullptr || record.m_Index >= count)
        return static_cast<Byte*>(nullptr);
    return base + static_cast<size_t>(record.m_Index) * size;
}

void CopyMappedValue(const ValueConstant& from, const ValueArray* source, const ValueConstant& to, ValueArray* destination)
{
    // Equal types mean that both lookups below set the same size. A bool record does not copy to a
    // trigger record, though both live in the bool group.
    if (from.m_Type != to.m_Type)
        return;
    size_t size = 0;
    const uint8_t* read = ValueAddress(source, from, size);
    uint8_t* write = ValueAddress(destination, to, size);
    if (read != nullptr && write != nullptr)
        std::memcpy(write, read, size);
}
}

ValueGroupCounts CountValueGroups(const ValueArrayConstant& constant)
{
    ValueGroupCounts counts;
    const ValueConstant* records = constant.m_ValueArray.Get();
    // Only types are looked at, not indices. A record whose index is not below its group's count
    // therefore has no storage, and one of an unlisted type takes up no room; ValueAddress answers
    // null for both.
    for (uint32_t i = 0; i < constant.m_Count; ++i)
        switch (records[i].m_Type)
        {
        case kPositionType: ++counts.positions; break;
        case kQuaternionType: ++counts.quaternions; break;
        case kScaleType: ++counts.scales; break;
        case kFloatType: ++counts.floats; break;
        case kIntType: ++counts.ints; break;
        case kBoolType:
        case kTriggerType: ++counts.bools; break;
        default: break;
        }
    return counts;
}

ValueArray* CreateValueArray(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc)
{
    const ValueGroupCounts counts = constant != nullptr ? CountValueGroups(*constant) : ValueGroupCounts{};
    // Groups go from 16-byte to 4-byte to 1-byte elements, so no gap arises between them and the
    // size counts none; the header's size has to leave the first group aligned. 2 positions, 1
    // quaternion, 3 floats and 1 bool need 48 + 12 + 1 = 61 bytes after the header.
    const size_t size = sizeof(ValueArray) + 16 * (size_t(counts.positions) + counts.quaternions + counts.scales) +
                        4 * (size_t(counts.floats) + counts.ints) + counts.bools;
    // Header and groups live in this one block, which is why DestroyValueArray frees only the
    // header's address.
    uint8_t* block = AllocateBlock(alloc, size, 64);
    if (block == nullptr)
        return nullptr;
    auto* values = new (block) ValueArray();
    uint8_t* cursor = block + sizeof(ValueArray);
    values->m_PositionCount = counts.positions;
    PlaceGroup(cursor, values->m_PositionValues, counts.positions, kPositionDefault);
    values->m_QuaternionCount = counts.quaternions;
    PlaceGroup(cursor, values->m_QuaternionValues, counts.quaternions, kQuaternionDefault);
    values->m_ScaleCount = counts.scales;
    PlaceGroup(cursor, values->m_ScaleValues, counts.scales, kScaleDefault);
    values->m_FloatCount = counts.floats;
    PlaceGroup(cursor, values->m_FloatValues, counts.floats, 0.0f);
    values->m_IntCount = counts.ints;
    PlaceGroup(cursor, values->m_IntValues, counts.ints, int32_t(0));
    values->m_BoolCount = counts.bools;
    PlaceGroup(cursor, values->m_BoolValues, counts.bools, uint8_t(0));
    return values;
}

ValueArray* CreateFloatValueArray(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc)
{
    // Float indices are the same as in a full array made from the same list, so CopyFloatValues
    // works between the two. The other groups stay as the header's constructor sets them.
    const uint32_t floats = constant != nullptr ? CountValueGroups(*constant).floats : 0;
    uint8_t* block = AllocateBlock(alloc, sizeof(ValueArray) + 4 * size_t(floats), 64);
    if (block == nullptr)
        return nullptr;
    auto* values = new (block) ValueArray();
    uint8_t* cursor = block + sizeof(ValueArray);
    values->m_FloatCount = floats;
    PlaceGroup(cursor, values->m_FloatValues, floats, 0.0f);
    return values;
}

void DestroyValueArray(ValueArray* values, RuntimeBaseAllocator& alloc)
{
    if (values != nullptr)
        alloc.Deallocate(values);
}

namespace
{
// Masks and weights: a header, then one block of the five groups (positions, quaternions, scales, floats, ints).
template<class TStructure, class TElement>
TStructure* CreateGroupedElements(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc)
{
    const ValueGroupCounts counts = constant != nullptr ? CountValueGroups(*constant) : ValueGroupCounts{};
    auto* header = static_cast<TStructure*>(alloc.Allocate(sizeof(TStructure), alignof(TStructure)));
    if (header == nullptr)
        return nullptr;
    auto* structure = new (header) TStructure();
    // Bools have no group here and add nothing: 2 positions, 3 floats and 1 bool give 5 elements.
    // All elements have the same type, so the groups follow each other without gaps.
    const size_t count = size_t(counts.positions) + counts.quaternions + counts.scales + counts.floats + counts.ints;
    uint8_t* cursor = nullptr;
    if (count != 0)
    {
        cursor = AllocateBlock(alloc, count * sizeof(TElement), alignof(TElement));
        if (cursor == nullptr)
        {
            // The header is a separate allocation, so it has to be given back before failure is
            // reported.
            alloc.Deallocate(header);
            return nullptr;
        }
    }
    structure->m_PositionCount = counts.positions;
    // The zero fill means that a new mask lets no value through the masked copies.
    PlaceGroup(cursor, structure->m_PositionValues, counts.positions, TElement(0));
    structure->m_QuaternionCount = counts.quaternions;
    PlaceGroup(cursor, structure->m_QuaternionValues, counts.quaternions, TElement(0));
    structure->m_ScaleCount = counts.scales;
    PlaceGroup(cursor, structure->m_ScaleValues, counts.scales, TElement(0));
    structure->m_FloatCount = counts.floats;
    PlaceGroup(cursor, structure->m_FloatValues, counts.floats, TElement(0));
    structure->m_IntCount = counts.ints;
    PlaceGroup(cursor, structure->m_IntValues, counts.ints, TElement(0));
    return structure;
}

// The element block starts at the first non-empty group, in the order the groups were placed.
template<class TStructure>
void DestroyGroupedElements(TStructure* structure, RuntimeBaseAllocator& alloc)
{
    if (structure == nullptr)
        return;
    // The header keeps no separate block address. Empty groups are null, so with no positions and
    // no quaternions the scale pointer is what the allocator returned; a change to the placing
    // order has to be made here too. If all five are null, there is no element block to free.
    void* block = structure->m_PositionValues.Get();
    for (void* next : {static_cast<void*>(structure->m_QuaternionValues.Get()), static_cast<void*>(structure->m_ScaleValues.Get()),
             static_cast<void*>(structure->m_FloatValues.Get()), static_cast<void*>(structure->m_IntValues.Get())})
        if (block == nullptr)
            block = next;
    if (block != nullptr)
        alloc.Deallocate(block);
    alloc.Deallocate(structure);
}
}

ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc)
{
    return CreateGroupedElements<ValueArrayMask, uint8_t>(constant, alloc);
}

void DestroyValueArrayMask(ValueArrayMask* mask, RuntimeBaseAllocator& alloc)
{
    DestroyGroupedElements(mask, alloc);
}

ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc)
{
    return CreateGroupedElements<ValueArrayWeight, float>(constant, alloc);
}

void DestroyValueArrayWeight(ValueArrayWeight* weights, RuntimeBaseAllocator& alloc)
{
    DestroyGroupedElements(weights, alloc);
}

ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, RuntimeBaseAllocator& alloc)
{
    auto* header = static_cast<ValueArrayConstant*>(alloc.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant)));
    if (header == nullptr)
        return nullptr;
    auto* constant = new (header) ValueArrayConstant();
    // A count of 0 is a success: the header comes back without a records block, so a null result
    // means only that an allocation failed.
    if (count == 0)
        return constant;
    auto* records = static_cast<ValueConstant*>(alloc.Allocate(sizeof(ValueConstant) * count, alignof(ValueConstant)));
    if (records == nullptr)
    {
        alloc.Deallocate(header);
        return nullptr;
    }
    // All records share one type, so a record's position doubles as its index in the group. The
    // ids all start at 0, so FindValueIndex cannot tell the records apart yet.
    for (uint32_t i = 0; i < count; ++i)
        new (records + i) ValueConstant{0, type, i};
    constant->m_Count = count;
    constant->m_ValueArray.Set(records);
    return constant;
}

ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant* source, uint32_t count, RuntimeBaseAllocator& alloc)
{
    // A missing source gives an empty constant rather than null, and a count above the source's is
    // cut: asking for 10 of 6 records copies 6.
    if (source != nullptr)
        count = std::min(count, source->m_Count);
    else
        count = 0;
    // The unset type is only a filler: the memcpy below replaces id, type and index of every
    // record, so a shortened copy keeps the source's indices.
    ValueArrayConstant* constant = CreateValueArrayConstant(kUnsetType, count, alloc);
    if (constant != nullptr && count != 0)
        std::memcpy(constant->m_ValueArray.Get(), source->m_ValueArray.Get(), sizeof(ValueConstant) * count);
    return constant;
}

void DestroyValueArrayConstant(ValueArrayConstant* constant, RuntimeBaseAllocator& alloc)
{
    if (constant == nullptr)
        return;
    if (ValueConstant* records = constant->m_ValueArray.Get())
        alloc.Deallocate(records);
    alloc.Deallocate(constant);
}

bool CreateFloatList(FloatList& list, uint32_t count, RuntimeBaseAllocator& alloc)
{
    // Emptying the list first means that a failed allocation leaves it with no values and a count
    // of 0. Whatever it pointed at before is not freed here.
    list.m_Count = 0;
    list.m_Values.Set(nullptr);
    if (count == 0)
        return true;
    auto* values = static_cast<float*>(alloc.Allocate(sizeof(float) * count, alignof(float)));
    if (values == nullptr)
        return false;
    std::memset(values, 0, sizeof(float) * count);
    list.m_Count = count;
    list.m_Values.Set(values);
    return true;
}

void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
{
    CopyGroup(source->m_PositionValues, source->m_PositionCount, destination->m_PositionValues, destination->m_PositionCount);
    CopyGroup(source->m_QuaternionValues, source->m_QuaternionCount, destination->m_QuaternionValues, destination->m_QuaternionCount);
    CopyGroup(source->m_ScaleValues, source->m_ScaleCount, destination->m_ScaleValues, destination->m_ScaleCount);
    CopyGroup(source->m_FloatValues, source->m_FloatCount, destination->m_FloatValues, destination->m_FloatCount);
    CopyGroup(source->m_IntValues, source->m_IntCount, destination->m_IntValues, destination->m_IntCount);
    // Bools are part of a full copy but not of the masked ones, because a mask has no flags for
    // them.
    CopyGroup(source->m_BoolValues, source->m_BoolCount, destination->m_BoolValues, destination->m_BoolCount);
}

void CopyFloatValues(const ValueArray* source, ValueArray* destination)
{
    CopyGroup(source->m_FloatValues, source->m_FloatCount, destination->m_FloatValues, destination->m_FloatCount);
}

void ValueArrayCopyMasked(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    CopyGroupMasked(source->m_PositionValues, destination->m_PositionValues, destination->m_PositionCount, mask->m_PositionValues);
    CopyGroupMasked(source->m_QuaternionValues, destination->m_QuaternionValues, destination->m_QuaternionCount, mask->m_QuaternionValues);
    CopyGroupMasked(source->m_ScaleValues, destination->m_ScaleValues, destination->m_ScaleCount, mask->m_ScaleValues);
    CopyGroupMasked(source->m_FloatValues, destination->m_FloatValues, destination->m_FloatCount, mask->m_FloatValues);
    CopyGroupMasked(source->m_IntValues, destination->m_IntValues, destination->m_IntCount, mask->m_IntValues);
}

void ValueArrayCopyFloatsMasked(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask)
{
    CopyGroupMasked(source->m_FloatValues, destination->m_FloatValues, destination->m_FloatCount, mask->m_FloatValues);
}

void CopyFloatListValues(const FloatList& list, uint32_t count, float* buffer)
{
    // A list shorter than count leaves the tail of buffer unwritten: 4 listed values for a count
    // of 6 fill the first 4.
    count = std::min(count, list.m_Count);
    if (count != 0)
        std::memcpy(buffer, list.m_Values.Get(), sizeof(float) * count);
}

void SetValueArrayMask(ValueArrayMask* mask, bool value)
{
    ForEachMaskGroup(mask, [&](OffsetPtr<uint8_t>& flags, uint32_t count) {
        if (count != 0)
            std::memset(flags.Get(), value ? 1 : 0, count);
    });
}

void ClearValueArrayMask(ValueArrayMask* mask)
{
    // Every pass clears its output mask; most layouts have one or two groups, so the empty ones cost a test only.
    // A group is mostly a few flags, for which a library call costs more than two overlapping stores.
    auto clear = [](const OffsetPtr<uint8_t>& flags, uint32_t count) {
        uint8_t* p = flags.Get();
        // Two stores of one width, one at the front and one ending at the last byte, cover every
        // count from the width to twice the width. For 11 flags the 8-byte stores write bytes 0 to
        // 7 and 3 to 10. A count below the width would make the second store start before the
        // group, hence the falling thresholds below.
        const auto zero = [p, count](auto width) {
            std::memcpy(p, &width, sizeof width);
            std::memcpy(p + count - sizeof width, &width, sizeof width);
        };
        if (count >= 16)
            std::memset(p, 0, count);
        else if (count >= 8)
            zero(uint64_t{0});
        else if (count >= 4)
            zero(uint32_t{0});
        else if (count >= 2)
            zero(uint16_t{0});
        else if (count == 1)
            *p = 0;
    };
    clear(mask->m_PositionValues, mask->m_PositionCount);
    clear(mask->m_QuaternionValues, mask->m_QuaternionCount);
    clear(mask->m_ScaleValues, mask->m_ScaleCount);
    clear(mask->m_FloatValues, mask->m_FloatCount);
    clear(mask->m_IntValues, mask->m_IntCount);
}

void CopyValueArrayMask(const ValueArrayMask* source, ValueArrayMask* destination)
{
    // Flags are copied as bytes, so a nonzero value other than 1 survives the copy.
    CombineMasks(source, destination, [](uint8_t, uint8_t s) { return s; });
}

void OrValueArrayMask(const ValueArrayMask* source, ValueArrayMask* destination)
{
    // The result is brought to 0 or 1: flags of 2 and 0 give 1.
    CombineMasks(source, destination, [](uint8_t d, uint8_t s) { return uint8_t((d | s) != 0); });
}

void AndValueArrayMask(const ValueArrayMask* source, ValueArrayMask* destination)
{
    // The flags are tested as truth values, not bit by bit: 2 and 1 share no bits, yet both are
    // set, so the result is 1.
    CombineMasks(source, destination, [](uint8_t d, uint8_t s) { return uint8_t(d != 0 && s != 0); });
}

void InvertValueArrayMask(ValueArrayMask* mask)
{
    ForEachMaskGroup(mask, [](OffsetPtr<uint8_t>& flags, uint32_t count) {
        uint8_t* f = flags.Get();
        // Any nonzero flag counts as set, so inverting twice turns a 2 into a 1.
        for (uint32_t i = 0; i < count; ++i)
            f[i] = f[i] == 0;
    });
}

void SetFloatMask(ValueArrayMask* mask, bool value)
{
    if (mask->m_FloatCount != 0)
        std::memset(mask->m_FloatValues.Get(), value ? 1 : 0, mask->m_FloatCount);
}

void CopyFloatMask(const ValueArrayMask* source, ValueArrayMask* destination)
{
    // Reads as many flags from source as the destination has, so source must not have fewer
    // floats.
    if (destination->m_FloatCount != 0)
        std::memcpy(destination->m_FloatValues.Get(), source->m_FloatValues.Get(), destination->m_FloatCount);
}

void ClearFloatMask(ValueArrayMask* mask)
{
    SetFloatMask(mask, false);
}

void OrFloatMask(const ValueArrayMask* source, ValueArrayMask* destination)
{
    const uint8_t* s = source->m_FloatValues.Get();
    uint8_t* d = destination->m_FloatValues.Get();
    for (uint32_t i = 0; i < destination->m_FloatCount; ++i)
        d[i] = (d[i] | s[i]) != 0;
}

void ClearValueArrayWeight(ValueArrayWeight* weights)
{
    ForEachMaskGroup(weights, [](OffsetPtr<float>& values, uint32_t count) {
        float* v = values.Get();
        for (uint32_t i = 0; i < count; ++i)
            v[i] = 0.0f;
    });
}

// The same index is used on both sides, so both arrays must share one layout. Only -1 is tested;
// any other index has to lie inside its group. No other values are touched, so a single node's
// transform can be moved.
void CopyTransformValues(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* source, ValueArray* destination)
{
    if (positionIndex != -1)
        destination->m_PositionValues[positionIndex] = source->m_PositionValues[positionIndex];
    if (quaternionIndex != -1)
        destination->m_QuaternionValues[quaternionIndex] = source->m_QuaternionValues[quaternionIndex];
    if (scaleIndex != -1)
        destination->m_ScaleValues[scaleIndex] = source->m_ScaleValues[scaleIndex];
}

void SetTransformMask(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, ValueArrayMask* mask, bool value)
{
    if (positionIndex != -1)
        mask->m_PositionValues[positionIndex] = value;
    if (quaternionIndex != -1)
        mask->m_QuaternionValues[quaternionIndex] = value;
    if (scaleIndex != -1)
        mask->m_ScaleValues[scaleIndex] = value;
}

void ClearTransformMask(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, ValueArrayMask* mask)
{
    SetTransformMask(positionIndex, quaternionIndex, scaleIndex, mask, false);
}

void CopyTransformMask(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArrayMask* source, ValueArrayMask* destination)
{
    if (positionIndex != -1)
        destination->m_PositionValues[positionIndex] = source->m_PositionValues[positionIndex];
    if (quaternionIndex != -1)
        destination->m_QuaternionValues[quaternionIndex] = source->m_QuaternionValues[quaternionIndex];
    if (scaleIndex != -1)
        destination->m_ScaleValues[scaleIndex] = source->m_ScaleValues[scaleIndex];
}

int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* records = constant->m_ValueArray.Get();
    // The result is the record's position in the list, not its index inside a group; the maps of
    // the two copies below hold such positions. With duplicate ids the first record wins.
    for (uint32_t i = 0; i < constant->m_Count; ++i)
        if (records[i].m_ID == id)
            return static_cast<int32_t>(i);
    return -1;
}

void CopyValuesByMap(const ValueArrayConstant* sourceConstant, const ValueArray* source, const ValueArrayConstant* destinationConstant,
    ValueArray* destination, const int32_t* map)
{
    const ValueConstant* from = sourceConstant->m_ValueArray.Get();
    const ValueConstant* to = destinationConstant->m_ValueArray.Get();
    for (uint32_t i = 0; i < destinationConstant->m_Count; ++i)
    {
        // The map has one entry per destination record, naming a source record, so one source may
        // feed several destinations. A negative or too large entry leaves the destination value as
        // it was.
        const int32_t s = map[i];
        if (s < 0 || static_cast<uint32_t>(s) >= sourceConstant->m_Count)
            continue;
        CopyMappedValue(from[s], source, to[i], destination);
    }
}

void CopyValuesBySourceMap(const ValueArrayConstant* sourceConstant, const ValueArray* source, const ValueArrayConstant* destinationConstant,
    ValueArray* destination, const int32_t* map)
{
    const ValueConstant* from = sourceConstant->m_ValueArray.Get();
    const ValueConstant* to = destinationConstant->m_ValueArray.Get();
    for (uint32_t i = 0; i < sourceConstant->m_Count; ++i)
    {
        // Here the map has one entry per source record and names the destination. If two sources
        // name the same destination and both copy, the later record's value stays.
        const int32_t d = map[i];
        if (d < 0 || static_cast<uint32_t>(d) >= destinationConstant->m_Count)
            continue;
        CopyMappedValue(from[i], source, to[d], destination);
    }
}
}
