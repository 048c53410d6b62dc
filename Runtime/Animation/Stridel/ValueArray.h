#pragma once
// Every animated quantity travels in a ValueArray: one typed group per kind of value (positions,
// quaternions, scales, floats, ints, bools). A ValueArrayConstant says which value sits where, by
// identifier; a ValueArrayMask says which values are present, a ValueArrayWeight how much weight
// each has received. All four are relocatable (their arrays are OffsetPtrs) and are made with one
// or two allocations, so they can be made per playable or per layer and copied as bytes.
#include <cstddef>
#include <cstdint>

#include "Runtime/Animation/Stridel/Float4.h"
#include "Runtime/Animation/Stridel/OffsetPtr.h"
#include "Runtime/Memory/RuntimeBaseAllocator.h"

namespace stridel
{
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,
    kUnsetType = 10,
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_Type = kUnsetType;
    uint32_t m_Index = 0;
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;
};

struct ValueArray
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float4> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_BoolCount = 0;
    OffsetPtr<uint8_t> m_BoolValues;
};
static_assert(sizeof(ValueArray) % 16 == 0, "the groups follow the header without a gap");

struct ValueArrayMask
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<uint8_t> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<uint8_t> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<uint8_t> m_ScaleValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<uint8_t> m_FloatValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<uint8_t> m_IntValues;
};

// Ints come before floats here; in the weight block the float weights come first.
struct ValueArrayWeight
{
    uint32_t m_PositionCount = 0;
    OffsetPtr<float> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<float> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<float> m_ScaleValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<float> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
};

// A counted list of floats.
struct FloatList
{
    uint32_t m_Count = 0;
    OffsetPtr<float> m_Values;
};

// Values per group of a constant; codes outside the groups count nowhere.
struct ValueGroupCounts
{
    uint32_t positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};
ValueGroupCounts CountValueGroups(const ValueArrayConstant& constant);

ValueArray* CreateValueArray(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc);
ValueArray* CreateFloatValueArray(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc);
void DestroyValueArray(ValueArray* values, RuntimeBaseAllocator& alloc);
ValueArrayMask* CreateValueArrayMask(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc);
void DestroyValueArrayMask(ValueArrayMask* mask, RuntimeBaseAllocator& alloc);
ValueArrayWeight* CreateValueArrayWeight(const ValueArrayConstant* constant, RuntimeBaseAllocator& alloc);
void DestroyValueArrayWeight(ValueArrayWeight* weights, RuntimeBaseAllocator& alloc);
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, RuntimeBaseAllocator& alloc);
ValueArrayConstant* CopyValueArrayConstant(const ValueArrayConstant* constant, uint32_t count, RuntimeBaseAllocator& alloc);
void DestroyValueArrayConstant(ValueArrayConstant* constant, RuntimeBaseAllocator& alloc);
// False when the allocation failed (the list is then empty).
bool CreateFloatList(FloatList& list, uint32_t count, RuntimeBaseAllocator& alloc);

// Copies: source first, destination second.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination);
void CopyFloatValues(const ValueArray* source, ValueArray* destination);
void ValueArrayCopyMasked(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);
void ValueArrayCopyFloatsMasked(const ValueArray* source, ValueArray* destination, const ValueArrayMask* mask);
void CopyFloatListValues(const FloatList& list, uint32_t count, float* buffer);

void SetValueArrayMask(ValueArrayMask* mask, bool value);
void ClearValueArrayMask(ValueArrayMask* mask);
void CopyValueArrayMask(const ValueArrayMask* source, ValueArrayMask* destination);
void OrValueArrayMask(const ValueArrayMask* source, ValueArrayMask* destination);
void AndValueArrayMask(const ValueArrayMask* source, ValueArrayMask* destination);
void InvertValueArrayMask(ValueArrayMask* mask);
void SetFloatMask(ValueArrayMask* mask, bool value);
void CopyFloatMask(const ValueArrayMask* source, ValueArrayMask* destination);
void ClearFloatMask(ValueArrayMask* mask);
void OrFloatMask(const ValueArrayMask* source, ValueArrayMask* destination);
void ClearValueArrayWeight(ValueArrayWeight* weights);

// Per skeleton node: its position, quaternion and scale index, -1 for none.
void CopyTransformValues(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArray* source, ValueArray* destination);
void SetTransformMask(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, ValueArrayMask* mask, bool value);
void ClearTransformMask(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, ValueArrayMask* mask);
void CopyTransformMask(int32_t positionIndex, int32_t quaternionIndex, int32_t scaleIndex, const ValueArrayMask* source, ValueArrayMask* destination);

// The position in the constant of the first value with the identifier; -1 for none.
int32_t FindValueIndex(const ValueArrayConstant* constant, uint32_t id);
// map[i] is, for destination position i, a source position or -1 (skip). Values of differing
// types, and positions or group indices out of range, are skipped.
void CopyValuesByMap(const ValueArrayConstant* sourceConstant, const ValueArray* source, const ValueArrayConstant* destinationConstant,
    ValueArray* destination, const int32_t* map);
// The same with the map indexed by source position (map[i] a destination position or -1).
void CopyValuesBySourceMap(const ValueArrayConstant* sourceConstant, const ValueArray* source, const ValueArrayConstant* destinationConstant,
    ValueArray* destination, const int32_t* map);
}
