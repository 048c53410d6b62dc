#pragma once
// The optional XR device as the engine's callers ask it. Nothing in the player installs one; the slot
// (GetXRDevice) stays null and every XR branch is skipped.
class IXRDevice
{
public:
    virtual ~IXRDevice() = default;
    // Whether a head-mounted display is rendering: screen overlays are then not visible.
    virtual bool IsVRActive() const = 0;
    // What a VR device plug-in hands the active device through its plug-in interface.
    virtual void OnPluginNotification(void*) {}
};
