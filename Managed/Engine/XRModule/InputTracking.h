// OrvanEngine.XR.InputTracking and its node record, and the subsystem lists of
// OrvanEngine.Experimental: the managed side of XR input, in "OrvanEngine.XRModule.dll". The
// engine calls InvokeTrackingEvent once per tracking event; scripts subscribe to its four events.
#pragma once
#include <cstdint>

#include "Managed/Engine/CoreModule/EventActions.h"
#include "Zorbel/Corlib/Delegate.h"
#include "Zorbel/Runtime.h"

ZORBEL_IMAGE_DECL(XRModuleImage)   // "OrvanEngine.XRModule.dll"

namespace Managed::OrvanEngine::XR {

using zorbel::Ref;

// 4 to 8: the device nodes of device roles 2 to 6.
enum class XRNodeType : int32_t { LeftEye = 0, RightEye = 1, CenterEye = 2, Head = 3, DeviceOfRole2 = 4, DeviceOfRole3 = 5,
    DeviceOfRole4 = 6, DeviceOfRole5 = 7, DeviceOfRole6 = 8 };

enum class XRTrackingEventType : int32_t { NodeAdded = 0, NodeRemoved = 1, TrackingAcquired = 2, TrackingLost = 3 };

struct XRNodeState {
    ZORBEL_STRUCT(XRNodeState)
    XRNodeType m_NodeType;
    uint64_t m_DeviceId;
    int32_t m_Tracked;

    XRNodeType get_nodeType() const { return m_NodeType; }
    uint64_t get_deviceId() const { return m_DeviceId; }
    bool get_tracked() const { return m_Tracked != 0; }
};

class InputTracking final : public System::Object {
    ZORBEL_CLASS(InputTracking, System::Object)
    using NodeEvent = System::Action<XRNodeState>;

    static void add_trackingAcquired(Ref<NodeEvent> value) { Events::AddToDelegateField(trackingAcquired, value); }
    static void remove_trackingAcquired(Ref<NodeEvent> value) { Events::RemoveFromDelegateField(trackingAcquired, value); }
    static void add_trackingLost(Ref<NodeEvent> value) { Events::AddToDelegateField(trackingLost, value); }
    static void remove_trackingLost(Ref<NodeEvent> value) { Events::RemoveFromDelegateField(trackingLost, value); }
    static void add_nodeAdded(Ref<NodeEvent> value) { Events::AddToDelegateField(nodeAdded, value); }
    static void remove_nodeAdded(Ref<NodeEvent> value) { Events::RemoveFromDelegateField(nodeAdded, value); }
    static void add_nodeRemoved(Ref<NodeEvent> value) { Events::AddToDelegateField(nodeRemoved, value); }
    static void remove_nodeRemoved(Ref<NodeEvent> value) { Events::RemoveFromDelegateField(nodeRemoved, value); }

    // Raises the event of the type with the node's state; an unknown type raises nothing.
    static void InvokeTrackingEvent(XRTrackingEventType eventType, XRNodeType nodeType, uint64_t deviceId, bool tracked);

    static inline Ref<NodeEvent> trackingAcquired;
    static inline Ref<NodeEvent> trackingLost;
    static inline Ref<NodeEvent> nodeAdded;
    static inline Ref<NodeEvent> nodeRemoved;
};

}  // namespace Managed::OrvanEngine::XR

namespace Managed::OrvanEngine::Experimental {

// The managed wrappers of the native subsystem instances and descriptors; the engine clears them
// when its subsystem manager goes.
class Internal_SubsystemInstances final : public System::Object {
    ZORBEL_CLASS(Internal_SubsystemInstances, System::Object)
    static void Internal_ClearManagedInstances() { s_InstanceCount = 0; }
    static inline int32_t s_InstanceCount = 0;
};

class Internal_SubsystemDescriptors final : public System::Object {
    ZORBEL_CLASS(Internal_SubsystemDescriptors, System::Object)
    static void Internal_ClearManagedDescriptors() { s_DescriptorCount = 0; }
    static inline int32_t s_DescriptorCount = 0;
};

}  // namespace Managed::OrvanEngine::Experimental

namespace Managed::OrvanEngine {
void RegisterXRModuleImage(zorbel::ImageBuilder& b);
}

ZORBEL_ENUM_DECL(Managed::OrvanEngine::XR::XRNodeType)
ZORBEL_ENUM_DECL(Managed::OrvanEngine::XR::XRTrackingEventType)
