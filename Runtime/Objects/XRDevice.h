#pragma once
// The optional XR device as the engine's callers ask it. Nothing in the player installs one; the slot
// (GetXRDevice) stays null and every XR branch is skipped.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Math/Vector3.h"

// An area dimension the device does not know.
inline constexpr Vector3f kXRNoValueVector(0.0f, 0.0f, 0.0f);

// What the device tells about itself; each default means the device gives no value.
struct XRDeviceInfo
{
    core::string name;
    core::string model;
    float refreshRate = 0.0f;
    Vector3f playAreaDimension = kXRNoValueVector;
    Vector3f trackedAreaDimension = kXRNoValueVector;
    dynamic_array<Vector3f> playAreaGeometry{kMemVR};
    dynamic_array<Vector3f> trackedAreaGeometry{kMemVR};
    float renderScale = 0.0f;
    float aspectRatio = -1.0f;
    float fieldOfView = 0.0f;
    float userIpd = 0.0f;
    int32_t mirrorMode = -1;
    int32_t stereoRenderingMode = -1;
};

class IXRDevice
{
public:
    virtual ~IXRDevice() = default;
    // Whether a head-mounted display is rendering: screen overlays are then not visible.
    virtual bool IsVRActive() const = 0;
    // What a VR device plug-in hands the active device through its plug-in interface.
    virtual void OnPluginNotification(void*) {}
    // Fills what the device knows; the rest keeps its no-value default.
    virtual void GetDeviceInfo(XRDeviceInfo&) const {}
    // 1 when shadow maps must take the 16-bit depth buffer on this device; 0 leaves it to the renderer.
    virtual int32_t GetShadowMapDepthFormat() const { return 0; }
};
