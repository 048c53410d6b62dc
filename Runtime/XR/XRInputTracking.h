#pragma once
// The listener that turns connected XR devices into tracking nodes (eyes, head, one node per
// further device role) and tells the managed side when a node is added or removed and when its
// tracking is acquired or lost. Nothing is evaluated or delivered before the first scene load.
#include <cstdint>

#include "Runtime/Core/CoreString.h"
#include "Runtime/Core/DynamicArray.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/XR/XRInputSubsystem.h"

struct XRInputDevice;

enum XRNodeType : int32_t
{
    kXRNodeLeftEye = 0,
    kXRNodeRightEye = 1,
    kXRNodeCenterEye = 2,
    kXRNodeHead = 3,
    // 4..8: the device nodes of roles 2..6.
    kXRNodeFirstDevice = 4,
};

enum XRTrackingEventType : int32_t
{
    kXRNodeAdded = 0,
    kXRNodeRemoved = 1,
    kXRTrackingAcquired = 2,
    kXRTrackingLost = 3,
};

struct XRTrackingNode
{
    core::string name;
    int32_t nodeType = 0;
    uint64_t deviceId = 0;
    XRInputDevice* device = nullptr;
    // -1 when the device has no such feature.
    int32_t position = -1;
    int32_t rotation = -1;
    int32_t velocity = -1;
    int32_t angularVelocity = -1;
    int32_t acceleration = -1;
    int32_t angularAcceleration = -1;
    int32_t trackingState = -1;
    int32_t isTracked = -1;
    bool tracked = false;
};

struct XRTrackingEvent
{
    int32_t type;
    int32_t nodeType;
    uint64_t deviceId;
    bool tracked;
};

class XRInputTracking : public IXRInputSubsystemListener
{
public:
    explicit XRInputTracking(XRInputSubsystemManager& manager);
    ~XRInputTracking() override;

    void OnReset() override {}
    void OnDeviceConnected(XRInputDevice* device) override;
    void OnDeviceDisconnected(XRInputDevice* device) override;
    // Both updates of a frame evaluate and deliver, once ready.
    void OnUpdate(bool late) override;

    // Set by the scene-loaded notification (and one further one); never cleared.
    void SetReady() { m_Ready = true; }
    void SetScriptsReloaded() { m_ScriptsReloaded = true; }

    // Where a dispatch's events go; the default calls InputTracking.InvokeTrackingEvent. A
    // replacement sees each event, in order.
    void (*deliver)(XRInputTracking& tracking, const XRTrackingEvent& event);

    const dynamic_array<XRTrackingNode>& GetNodes() const { return m_Nodes; }
    const dynamic_array<XRTrackingEvent>& GetPendingEvents() const { return m_PendingEvents; }
    ScriptingMethodPtr GetInvokeMethod() const { return m_InvokeMethod; }

private:
    void Queue(int32_t type, int32_t nodeType, uint64_t deviceId, bool tracked);
    void Dispatch();
    static void InvokeManaged(XRInputTracking& tracking, const XRTrackingEvent& event);

    ScriptingClassPtr m_TrackingClass = nullptr;
    ScriptingMethodPtr m_InvokeMethod = nullptr;
    dynamic_array<XRTrackingNode> m_Nodes{kMemVR};
    dynamic_array<XRTrackingEvent> m_PendingEvents{kMemVR};
    bool m_Ready = false;
    bool m_ScriptsReloaded = false;
};

// The process-wide listener's notifications: ready after a scene load, lookup again after the
// scripts reload.
void SubscribeXRInputTracking(XRInputTracking& tracking);
void UnsubscribeXRInputTracking(XRInputTracking& tracking);
