#pragma once
// The record through which an XR provider shows one device to the listeners: identity, role,
// input features with their usage hints, and the current state block the provider rewrites each
// frame. Features are found by usage id (a hash of the usage name) and read by type.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"

constexpr uint32_t kXRUsageSeed = 0x8F37154Bu;

// The usage id of a name: XXH32 of its bytes, without terminator.
uint32_t ComputeXRUsageId(const char* name);

// A usage name with its id, computed once when a listener's table is built.
struct XRUsageName
{
    const char* name;
    uint32_t id;

    explicit XRUsageName(const char* usage) : name(usage), id(ComputeXRUsageId(usage)) {}
};

struct XRUsageHint
{
    const char* content;
    uint32_t id;
};

enum XRFeatureType : int32_t
{
    kXRFeatureBoolean = 1,
    kXRFeatureAxis1D = 3,
    kXRFeatureAxis2D = 4,
};

struct XRInputFeature
{
    core::string name;
    int32_t featureType = 0;
    dynamic_array<XRUsageHint> usageHints;
    uint32_t customSize = 0;
};

struct XRInputDevice
{
    core::string deviceName;
    core::string manufacturer;
    core::string serialNumber;
    // 0 none; 1 selects the eye, camera and head tracking rows, 2..6 one device row each; 2 and 3
    // are also the two hands of the joystick mapping.
    int32_t deviceRole = 0;
    // High word: the provider's index in the manager; low word: the provider's own id.
    uint64_t deviceId = 0;
    dynamic_array<XRInputFeature> inputFeatures;
    uint32_t featureOffsetCount = 0;
    const uint32_t* featureOffsets = nullptr;
    uint8_t* state = nullptr;
    int32_t stateSize = 0;
};

// The first feature, in feature order, with a hint of this usage id; -1 when none. Only the ids
// are compared, so two names whose ids collide count as one usage.
int32_t FindFeatureByUsage(const XRInputDevice& device, const XRUsageName& usage);
// -1 when the index is past the features.
int32_t GetFeatureType(const XRInputDevice& device, int32_t index);
// False, leaving the output untouched, for a wrong type, an index past the features or the
// offsets, or a missing state.
bool TryGetFeatureBool(const XRInputDevice& device, int32_t index, bool& value);
bool TryGetFeatureFloat(const XRInputDevice& device, int32_t index, float& value);
bool TryGetFeatureVector2(const XRInputDevice& device, int32_t index, float& x, float& y);
