#include "Runtime/XR/XRInputTracking.h"

#include <vector>

#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/StringFormat.h"
#include "Runtime/Scripting/ManagedCall.h"
#include "Runtime/Scripting/ScriptingLookup.h"
#include "Runtime/XR/XRArrayHelpers.h"
#include "Runtime/XR/XRInputDevice.h"

namespace
{
constexpr int kUsagesPerRow = 6;

struct NodeRow
{
    int32_t deviceRole;
    const char* usages[kUsagesPerRow];
    int32_t nodeType;
};

#define ORVAN_XR_DEVICE_USAGES(prefix) \
    {prefix "Position", prefix "Rotation", prefix "Velocity", prefix "AngularVelocity", prefix "Acceleration", \
        prefix "AngularAcceleration"}

const NodeRow kNodeRows[] = {
    {1, ORVAN_XR_DEVICE_USAGES("LeftEye"), kXRNodeLeftEye},
    {1, ORVAN_XR_DEVICE_USAGES("RightEye"), kXRNodeRightEye},
    {1, ORVAN_XR_DEVICE_USAGES("CenterEye"), kXRNodeCenterEye},
    {1, ORVAN_XR_DEVICE_USAGES("Camera"), kXRNodeCenterEye},
    {1, ORVAN_XR_DEVICE_USAGES("Device"), kXRNodeHead},
    {2, ORVAN_XR_DEVICE_USAGES("Device"), 4},
    {3, ORVAN_XR_DEVICE_USAGES("Device"), 5},
    {4, ORVAN_XR_DEVICE_USAGES("Device"), 6},
    {5, ORVAN_XR_DEVICE_USAGES("Device"), 7},
    {6, ORVAN_XR_DEVICE_USAGES("Device"), 8},
};
#undef ORVAN_XR_DEVICE_USAGES

constexpr const char* kNodeTexts[] = {"Left Eye", "Right Eye", "Center Eye", "Head"};

struct NodeUsageTable
{
    std::vector<std::vector<XRUsageName>> rows;
    XRUsageName trackingState{"TrackingState"};
    XRUsageName isTracked{"IsTracked"};

    NodeUsageTable()
    {
        for (const NodeRow& row : kNodeRows)
        {
            std::vector<XRUsageName> usages;
            for (const char* usage : row.usages)
                usages.emplace_back(usage);
            rows.push_back(std::move(usages));
        }
    }
};

const NodeUsageTable s_NodeUsages;

XRInputTracking& Tracking(const void* userData)
{
    return *const_cast<XRInputTracking*>(static_cast<const XRInputTracking*>(userData));
}

void OnSceneLoaded(const void* tracking)
{
    Tracking(tracking).SetReady();
}

void OnScriptsReloaded(const void* tracking)
{
    Tracking(tracking).SetScriptsReloaded();
}
}

void SubscribeXRInputTracking(XRInputTracking& tracking)
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.scriptingManagerLoaded.Register(nullptr, &OnScriptsReloaded, &tracking);
    callbacks.levelLoaded.Register(nullptr, &OnSceneLoaded, &tracking);
    // Nothing in this player raises it; a host that starts XR without a scene load would.
    callbacks.registeredOnly38.Register(nullptr, &OnSceneLoaded, &tracking);
}

void UnsubscribeXRInputTracking(XRInputTracking& tracking)
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.scriptingManagerLoaded.Unregister(&OnScriptsReloaded, &tracking);
    callbacks.levelLoaded.Unregister(&OnSceneLoaded, &tracking);
    callbacks.registeredOnly38.Unregister(&OnSceneLoaded, &tracking);
}

XRInputTracking::XRInputTracking(XRInputSubsystemManager& manager)
    : IXRInputSubsystemListener(manager)
    , deliver(&InvokeManaged)
{
    BindConnectedDevices();
}

XRInputTracking::~XRInputTracking()
{
    UnsubscribeXRInputTracking(*this);
}

void XRInputTracking::Queue(int32_t type, int32_t nodeType, uint64_t deviceId, bool tracked)
{
    m_PendingEvents.push_back({type, nodeType, deviceId, tracked});
}

void XRInputTracking::OnDeviceConnected(XRInputDevice* device)
{
    if (device == nullptr)
        return;
    for (size_t row = 0; row < sizeof(kNodeRows) / sizeof(kNodeRows[0]); ++row)
    {
        const std::vector<XRUsageName>& usages = s_NodeUsages.rows[row];
        if (kNodeRows[row].deviceRole != device->deviceRole || FindFeatureByUsage(*device, usages[1]) == -1)
            continue;
        XRTrackingNode node;
        node.nodeType = kNodeRows[row].nodeType;
        if (node.nodeType <= kXRNodeHead)
            node.name = FormatString("%s - %s", device->deviceName.c_str(), kNodeTexts[node.nodeType]);
        else
            node.name = device->deviceName;
        node.deviceId = device->deviceId;
        node.device = device;
        node.position = FindFeatureByUsage(*device, usages[0]);
        node.rotation = FindFeatureByUsage(*device, usages[1]);
        node.velocity = FindFeatureByUsage(*device, usages[2]);
        node.angularVelocity = FindFeatureByUsage(*device, usages[3]);
        node.acceleration = FindFeatureByUsage(*device, usages[4]);
        node.angularAcceleration = FindFeatureByUsage(*device, usages[5]);
        node.trackingState = FindFeatureByUsage(*device, s_NodeUsages.trackingState);
        node.isTracked = FindFeatureByUsage(*device, s_NodeUsages.isTracked);
        m_Nodes.push_back(node);
        Queue(kXRNodeAdded, node.nodeType, node.deviceId, false);
    }
}

void XRInputTracking::OnDeviceDisconnected(XRInputDevice* device)
{
    if (device == nullptr)
        return;
    for (size_t index = 0; index < m_Nodes.size();)
    {
        const XRTrackingNode& node = m_Nodes[index];
        if (node.deviceId != device->deviceId)
        {
            ++index;
            continue;
        }
        if (node.tracked)
            Queue(kXRTrackingLost, node.nodeType, node.deviceId, true);
        Queue(kXRNodeRemoved, node.nodeType, node.deviceId, node.tracked);
        EraseAt(m_Nodes, index);
    }
}

void XRInputTracking::OnUpdate(bool)
{
    if (!m_Ready)
        return;
    for (XRTrackingNode& node : m_Nodes)
    {
        bool tracked = true;
        if (node.isTracked != -1)
        {
            bool value = false;
            tracked = TryGetFeatureBool(*node.device, node.isTracked, value) && value;
        }
        if (tracked == node.tracked)
            continue;
        Queue(tracked ? kXRTrackingAcquired : kXRTrackingLost, node.nodeType, node.deviceId, tracked);
        node.tracked = tracked;
    }
    Dispatch();
}

void XRInputTracking::Dispatch()
{
    // Events queued while the managed method runs wait for the next dispatch.
    dynamic_array<XRTrackingEvent> events(kMemVR);
    events.swap(m_PendingEvents);
    if (events.empty())
        return;
    if (deliver != nullptr && deliver != &InvokeManaged)
    {
        for (const XRTrackingEvent& event : events)
            deliver(*this, event);
        return;
    }
    if (m_ScriptsReloaded || m_TrackingClass == nullptr)
    {
        m_TrackingClass = FindClassInAssembly("OrvanEngine.dll", "OrvanEngine.XR", "InputTracking");
        m_InvokeMethod = m_TrackingClass != nullptr ? FindScriptingMethodByName(m_TrackingClass, "InvokeTrackingEvent", 4) : nullptr;
        if (m_InvokeMethod == nullptr)
            m_TrackingClass = nullptr;
        m_ScriptsReloaded = false;
    }
    if (m_InvokeMethod == nullptr)
        return;
    for (const XRTrackingEvent& event : events)
        InvokeManaged(*this, event);
}

void XRInputTracking::InvokeManaged(XRInputTracking& tracking, const XRTrackingEvent& event)
{
    ManagedCall call;
    InitManagedCall(call, tracking.m_InvokeMethod);
    ManagedCallAddEnum(call, event.type);
    ManagedCallAddEnum(call, event.nodeType);
    ManagedCallAddId64(call, event.deviceId);
    ManagedCallAddBool(call, event.tracked);
    // A managed exception is logged by the call; the other events are still delivered.
    ScriptingExceptionPtr exception = nullptr;
    InvokeManagedCall(call, &exception);
}
