#pragma once
// The layout of a pass's per-instance values: one entry per struct member of its instancing
// constant buffers, kept sorted by buffer and offset, and the conversions the packers store values
// with.
#include <cstdint>

#include "Runtime/Core/DynamicArray.h"

enum InstancedDataType : uint8_t
{
    kInstancedFloat = 0,
    kInstancedHalf = 1,
    kInstancedInt = 2,
};

enum InstancedLookupKind : uint8_t
{
    kInstancedLookupFloat = 0,
    kInstancedLookupVector = 1,
    kInstancedLookupMatrix = 2,
};

constexpr uint8_t kNotBuiltinInstanced = 255;

struct InstancedPropertyInfo
{
    int32_t name = -1;
    uint8_t bufferIndex = 0;
    uint8_t builtinIndex = kNotBuiltinInstanced;
    // Low 4 bits the data type, high 4 bits the lookup kind.
    uint8_t type = 0;
    uint8_t components = 0;
    uint16_t offset = 0;
    uint16_t stride = 0;

    InstancedDataType DataType() const { return InstancedDataType(type & 0xF); }
    InstancedLookupKind LookupKind() const { return InstancedLookupKind(type >> 4); }
    uint32_t ElementSize() const { return DataType() == kInstancedHalf ? 2 : 4; }
    uint32_t End() const { return offset + ElementSize() * components; }
};

struct InstancedPropertyList
{
    InstancedPropertyList() : entries(kMemTempAlloc) {}
    explicit InstancedPropertyList(MemLabelId label) : entries(label) {}
    dynamic_array<InstancedPropertyInfo> entries;
    uint32_t contiguousGroupMask = 0;

    void Clear()
    {
        entries.clear();
        contiguousGroupMask = 0;
    }
};

// Null when nothing was added (same buffer and offset as an entry, or an unsupported type code).
InstancedPropertyInfo* AddInstancedProperty(InstancedPropertyList& list, int32_t name, uint8_t bufferIndex, int typeCode, int rows, int columns,
    uint32_t stride, uint32_t offset);
void FindContiguousBuiltinGroups(InstancedPropertyList& list);

// Whether the packers can store a block of this data type and width.
bool IsSupportedInstancedWidth(InstancedDataType type, uint32_t width);
// Stores width floats as the data type: floats as they are, ints truncated toward zero, halves
// rounded to nearest with ties away from zero.
void StoreInstancedValues(void* destination, InstancedDataType type, const float* values, uint32_t width);
uint16_t FloatToHalfRounded(float value);

// Posts an instancing warning (empty file name) naming the object it concerns, 0 for none.
void PostInstancingWarning(const char* message, int32_t instanceID = 0);
// The text of a property name for messages; its number when the name service does not know it.
const char* InstancedPropertyNameText(int32_t name, char (&scratch)[64]);
