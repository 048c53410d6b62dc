/*
 * Looks up a device's features by usage id and reads their values out of its raw state block. A
 * caller finds an index with FindFeatureByUsage and passes it to a typed read; all three reads go
 * through FeatureValue, which does the checking.
 */
#include "Runtime/XR/XRInputDevice.h"

#include <cstring>

#include <xxhash.h>

uint32_t ComputeXRUsageId(const char* name)
{
    // Ids match only when both sides hash with this same seed.
    return XXH32(name, std::strlen(name), kXRUsageSeed);
}

int32_t FindFeatureByUsage(const XRInputDevice& device, const XRUsageName& usage)
{
    for (size_t index = 0; index < device.inputFeatures.size(); ++index)
        for (const XRUsageHint& hint : device.inputFeatures[index].usageHints)
            if (hint.id == usage.id)
                return static_cast<int32_t>(index);
    return -1;
}

int32_t GetFeatureType(const XRInputDevice& device, int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= device.inputFeatures.size())
        return -1;
    return device.inputFeatures[static_cast<size_t>(index)].featureType;
}

namespace
{
// The feature's value bytes, or null when a typed read of that type must fail.
const uint8_t* FeatureValue(const XRInputDevice& device, int32_t index, int32_t type)
{
    // An index out of range gives type -1, which equals none of the feature types, so a negative
    // index never reaches the cast below.
    if (GetFeatureType(device, index) != type)
        return nullptr;
    // The offset table has its own count, so an index valid for the features can still lie past
    // it.
    if (static_cast<uint32_t>(index) >= device.featureOffsetCount || device.featureOffsets == nullptr
        || device.state == nullptr)
        return nullptr;
    return device.state + device.featureOffsets[index];
}
}

bool TryGetFeatureBool(const XRInputDevice& device, int32_t index, bool& value)
{
    const uint8_t* bytes = FeatureValue(device, index, kXRFeatureBoolean);
    if (bytes == nullptr)
        return false;
    // Any nonzero byte counts as true.
    value = *bytes != 0;
    return true;
}

bool TryGetFeatureFloat(const XRInputDevice& device, int32_t index, float& value)
{
    const uint8_t* bytes = FeatureValue(device, index, kXRFeatureAxis1D);
    if (bytes == nullptr)
        return false;
    // Copied bytewise because the offset need not be aligned for a float.
    std::memcpy(&value, bytes, sizeof(float));
    return true;
}

bool TryGetFeatureVector2(const XRInputDevice& device, int32_t index, float& x, float& y)
{
    const uint8_t* bytes = FeatureValue(device, index, kXRFeatureAxis2D);
    if (bytes == nullptr)
        return false;
    // With an offset of 12, x is read from bytes 12 to 15 and y from 16 to 19.
    std::memcpy(&x, bytes, sizeof(float));
    std::memcpy(&y, bytes + sizeof(float), sizeof(float));
    return true;
}
