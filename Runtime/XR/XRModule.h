#pragma once
// The XR module's process-wide objects, created at start-up and destroyed at shutdown; null
// outside that time.
class XRInputTracking;
class VRInputSubsystem;

XRInputTracking* GetXRInputTracking();
VRInputSubsystem* GetVRInputSubsystem();
