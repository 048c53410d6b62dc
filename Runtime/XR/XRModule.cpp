// The XR module's start-up table: the frame callbacks first (-100), then the input subsystem
// manager (-1), then everything that registers with them (0). Shutdown runs the other way: the
// listeners leave the manager before it goes, and the frame callbacks go last.
#include "Runtime/XR/XRModule.h"

#include "Runtime/Core/RuntimeInitialize.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/XR/VRDeviceDescriptorRegistry.h"
#include "Runtime/XR/VRInputSubsystem.h"
#include "Runtime/XR/XRFrameCallbacks.h"
#include "Runtime/XR/XRInputManager.h"
#include "Runtime/XR/XRInputSubsystemManager.h"
#include "Runtime/XR/XRInputToISX.h"
#include "Runtime/XR/XRInputTracking.h"
#include "Runtime/XR/XRSubsystemManager.h"

namespace
{
constexpr int32_t kFrameCallbacksOrder = -100;
constexpr int32_t kInputManagerOrder = -1;

XRSubsystemManager* s_SubsystemManager = nullptr;
IVRDeviceShim* s_DeviceShim = nullptr;
XRInputManager* s_JoystickListener = nullptr;
XRInputToISX* s_NewInputListener = nullptr;
XRInputTracking* s_TrackingListener = nullptr;
VRInputSubsystem* s_VRInput = nullptr;

template <typename T>
void Destroy(T*& object)
{
    ORVAN_DELETE(object, kMemVR);
    object = nullptr;
}

void CreateModuleObjects(void*)
{
    XRInputSubsystemManager& manager = XRInputSubsystemManager::Get();
    s_SubsystemManager = ORVAN_NEW(XRSubsystemManager, kMemVR);
    s_DeviceShim = ORVAN_NEW(IVRDeviceShim, kMemVR);
    s_JoystickListener = ORVAN_NEW(XRInputManager, kMemVR, manager);
    s_NewInputListener = ORVAN_NEW(XRInputToISX, kMemVR, manager);
    s_TrackingListener = ORVAN_NEW(XRInputTracking, kMemVR, manager);
    SubscribeXRInputTracking(*s_TrackingListener);
    // Created for a VR device plug-in; nothing here adds it to the manager's providers.
    s_VRInput = ORVAN_NEW(VRInputSubsystem, kMemVR, manager);
    CreateVRDeviceDescriptorRegistry();
    RegisterVRDevicePluginInterface();
}

void DestroyModuleObjects(void*)
{
    DestroyVRDeviceDescriptorRegistry();
    Destroy(s_VRInput);
    Destroy(s_TrackingListener);
    Destroy(s_NewInputListener);
    Destroy(s_JoystickListener);
    Destroy(s_DeviceShim);
    Destroy(s_SubsystemManager);
}

RuntimeInitRegistration s_FrameCallbacksInit([](void*) { CreateXRFrameCallbacks(); },
    [](void*) { DestroyXRFrameCallbacks(); }, kFrameCallbacksOrder);
RuntimeInitRegistration s_InputManagerInit([](void*) { CreateXRInputSubsystemManager(); },
    [](void*) { DestroyXRInputSubsystemManager(); }, kInputManagerOrder);
RuntimeInitRegistration s_ModuleObjectsInit(&CreateModuleObjects, &DestroyModuleObjects, kRuntimeInitOrderDefault);
}

XRInputTracking* GetXRInputTracking()
{
    return s_TrackingListener;
}

VRInputSubsystem* GetVRInputSubsystem()
{
    return s_VRInput;
}
