/*
 * Builds the sorted per-instance layout of a pass and converts float values to the types stored in
 * it. AddInstancedProperty inserts entries by buffer and offset and recognises built-in names;
 * FindContiguousBuiltinGroups relies on that order and runs once the entries are in, marking
 * built-in groups that can be written as one block. The conversion functions then serve whoever
 * fills the buffers.
 */
#include "Runtime/GfxDevice/InstancedProperties.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/BuiltinParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceServices.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
int32_t NameOf(const char* text)
{
    int32_t (*lookup)(const char*) = GetGfxDeviceServices().lookupPropertyName;
    return lookup != nullptr ? lookup(text) : -1;
}
}

InstancedPropertyInfo* AddInstancedProperty(InstancedPropertyList& list, int32_t name, uint8_t bufferIndex, int typeCode, int rows, int columns,
    uint32_t stride, uint32_t offset)
{
    // Finds the first entry that does not sort before the new one. A duplicate, if there is one,
    // is therefore exactly at this position.
    size_t at = 0;
    while (at < list.entries.size()
        && !(list.entries[at].bufferIndex > bufferIndex || (list.entries[at].bufferIndex == bufferIndex && list.entries[at].offset >= offset)))
        ++at;

    InstancedPropertyInfo entry;
    entry.name = name;
    entry.bufferIndex = bufferIndex;
    for (int row = 0; row < kBuiltinInstancedPropertyCount; ++row)
    {
        // Unknown names are also -1 when there is no lookup service, so without the first test an
        // unnamed property would match the first built-in. A match is stored under its plain name,
        // the one property sheets are searched by.
        if (name != -1 && NameOf(kBuiltinInstancedProperties[row].arrayName) == name)
        {
            entry.name = NameOf(kBuiltinInstancedProperties[row].plainName);
            entry.builtinIndex = uint8_t(row);
            break;
        }
    }
    if (at < list.entries.size() && list.entries[at].bufferIndex == bufferIndex && list.entries[at].offset == offset)
        return nullptr;

    InstancedDataType dataType;
    switch (typeCode)
    {
    case 0: dataType = kInstancedFloat; break;
    case 1:
    case 5: dataType = kInstancedInt; break;
    case 3: dataType = kInstancedHalf; break;
    default: return nullptr;
    }
    const InstancedLookupKind kind = rows > 1 ? kInstancedLookupMatrix : columns == 1 ? kInstancedLookupFloat : kInstancedLookupVector;
    // A half vector is stored as 0x11: type 1 in the low bits, kind 1 in the high bits.
    entry.type = uint8_t(dataType | (kind << 4));
    entry.components = uint8_t(rows * columns);
    entry.offset = uint16_t(offset);
    // ElementSize reads the type set above, so the order matters. Without a given stride the
    // values are tightly packed: a half vector of 4 takes 8 bytes.
    entry.stride = uint16_t(stride != 0 ? stride : entry.ElementSize() * entry.components);

    // The append only makes room; the tail then moves up one place. The returned pointer goes into
    // the list's storage, so a later insertion can invalidate it.
    list.entries.push_back(entry);
    for (size_t i = list.entries.size() - 1; i > at; --i)
        list.entries[i] = list.entries[i - 1];
    list.entries[at] = entry;
    return &list.entries[at];
}

void FindContiguousBuiltinGroups(InstancedPropertyList& list)
{
    const size_t count = list.entries.size();
    size_t e = 0;
    while (e < count)
    {
        const InstancedPropertyInfo& lead = list.entries[e];
        const uint32_t group = lead.builtinIndex != kNotBuiltinInstanced ? kBuiltinInstancedProperties[lead.builtinIndex].groupSize : 0;
        if (group == 0 || count - e < group)
        {
            ++e;
            continue;
        }
        bool contiguous = true;
        for (uint32_t k = 1; k < group && contiguous; ++k)
        {
            const InstancedPropertyInfo& previous = list.entries[e + k - 1];
            const InstancedPropertyInfo& next = list.entries[e + k];
            // Members must follow in table order without a gap: after a float vector of 4 at
            // offset 16, the next has to start at 32. Buffer, stride and type must match too,
            // because a block is written with the lead entry's values for all of them.
            contiguous = next.builtinIndex == lead.builtinIndex + k && next.bufferIndex == lead.bufferIndex && next.stride == lead.stride
                && next.DataType() == lead.DataType() && next.offset == previous.End();
        }
        if (contiguous)
        {
            list.contiguousGroupMask |= 1u << lead.builtinIndex;
            e += group;
        }
        else
            ++e;
    }
}

bool IsSupportedInstancedWidth(InstancedDataType type, uint32_t width)
{
    if (type == kInstancedInt)
        return width >= 1 && width <= 4;
    if (type != kInstancedFloat && type != kInstancedHalf)
        return false;
    switch (width)
    {
    case 1: case 2: case 3: case 4: case 6: case 8: case 12: case 16: case 32: return true;
    default: return false;
    }
}

uint16_t FloatToHalfRounded(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint16_t sign = uint16_t((bits >> 16) & 0x8000);
    const uint32_t magnitude = bits & 0x7FFFFFFF;
    if (magnitude > 0x7F800000)
        return uint16_t(sign | 0x7E00); // NaN stays NaN
    if (magnitude >= 0x477FF000) // rounds to at least 65520: infinity
        return uint16_t(sign | 0x7C00);
    if (magnitude < 0x38800000) // below the smallest normal half: a subnormal or zero
    {
        const float scaled = std::fabs(value) * 16777216.0f; // 2^24: units of the smallest subnormal
        // Rounding up to 1024 gives 0x0400, which is the smallest normal half, so the step between
        // the ranges needs no special case.
        return uint16_t(sign | uint16_t(std::floor(scaled + 0.5f)));
    }
    // Normal: rebias the exponent, keep 10 mantissa bits, round half away from zero.
    const uint32_t rebased = magnitude - 0x38000000;
    // For 1.0, 0x3F800000 rebases to 0x07800000 and shifts to 0x3C00. A mantissa that rounds over
    // carries into the exponent, as it should.
    return uint16_t(sign | ((rebased + 0x1000) >> 13));
}

void StoreInstancedValues(void* destination, InstancedDataType type, const float* values, uint32_t width)
{
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (uint32_t i = 0; i < width; ++i)
    {
        if (type == kInstancedFloat)
            std::memcpy(out + i * 4, &values[i], 4);
        else if (type == kInstancedInt)
        {
            // Out-of-range floats have no int value; clamp them (NaN becomes 0).
            const float v = std::isnan(values[i]) ? 0.0f : std::trunc(values[i]);
            // INT32_MAX has no exact float, so the upper test compares with 2^31 itself; -2^31 is
            // exact and converts normally.
            const int32_t truncated = v >= 2147483648.0f ? INT32_MAX : v < -2147483648.0f ? INT32_MIN : int32_t(v);
            std::memcpy(out + i * 4, &truncated, 4);
        }
        else
        {
            const uint16_t half = FloatToHalfRounded(values[i]);
            std::memcpy(out + i * 2, &half, 2);
        }
    }
}

void PostInstancingWarning(const char* message, int32_t instanceID)
{
    LogEntry entry;
    entry.message = message;
    entry.file = "";
    entry.mode = kAssetImportWarning;
    entry.instanceID = instanceID;
    PostLogEntry(&entry);
}

// The result may point into scratch, which therefore has to outlive its use.
const char* InstancedPropertyNameText(int32_t name, char (&scratch)[64])
{
    if (const char* (*text)(int32_t) = GetGfxDeviceServices().propertyNameText)
    {
        if (const char* found = text(name))
            return found;
    }
    std::snprintf(scratch, sizeof(scratch), "%d", int(name));
    return scratch;
}
